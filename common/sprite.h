#pragma once
// Sprite files (.spr): every animated thing in the world is drawn from one.
//
// A sprite holds named animation sequences and collections of pre-rendered
// frames: per frame and view direction a screen rectangle and up to four
// layered ZAR images with their palettes. The tables are small and parsed
// when the sprite is first needed; a collection's image block is large
// (usually gzip) and is read only when the collection is first drawn, so the
// caller keeps the file's bytes alive next to the Sprite (the sprite cache
// does).
//
// File layout (little-endian):
//   "<sprite>" version 4; 3 x u8, 2 x i32, 3 x u8 (header bytes, kept, not
//   interpreted); u32 sequence count; per sequence: u16 word count W (bit 15
//   clear), u16 unused, W u16 frame-program words, W f32 step values, name
//   (u32-length string), u16 collection id; u32 collection count; per
//   collection: "<spranim>" version 1, u32 block offset, name, i32 frame count
//   F and, when F is not 0, u32 direction count D and F x D rects of four i32,
//   frame-major (index = frame x D + direction).
//   An image block runs from its offset to the next collection's offset when
//   that is larger, else to the end of the file: "<spranim_img>" version 1
//   (the image list follows) or 2 (u32 list size, then the list gzip- or
//   zlib-compressed). The image list: four layer palettes (u32 count <= 256,
//   u32 colours), then up to F x D x 4 entries: type 0 empty, 1 = i32 x, i32 y
//   and a ZAR, 60 ('<') = the rest are empty.
//
// Ownership: a Sprite owns its tables and decoded images (each ZAR keeps its
// own copy of its payload); it never points into the file's bytes.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/zar.h"

// An operation word and up to three argument words. As i16, a word >= 0
// names a frame; negative words are operations.
struct FrameOp {
    uint16_t op = 0;
    uint16_t args[3] = {};
};

// How many argument words follow a frame-program word: one for a low byte
// of -5, -3 or -2 (as int8), three for -43, else none. The low byte decides
// whatever the high byte says: files rely on 0x00FB taking one like 0xFFFB.
int frameArgumentWords(uint16_t word);

struct Sequence {
    std::string name;             // compared case-insensitively
    int32_t wordCount = 0;        // W as stored
    std::vector<float> stepTable; // W metres walked per frame word
    std::vector<FrameOp> program; // the words decoded; the raw words are not kept
    int16_t collectionId = 0;
};

struct SpriteRect {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0; // relative to the anchor
};

struct SpriteImage {
    bool present = false;
    int32_t x = 0, y = 0;
    ZarImage zar;
};

struct SpriteCollection {
    std::string name;
    uint32_t blockOffset = 0;
    int32_t frameCount = 0;      // F; 0 = nothing to draw
    uint32_t directionCount = 0; // D
    std::vector<SpriteRect> rects; // F x D, frame-major
    char blockType = 0;          // '1' plain or '2' gzip once loaded
    std::array<std::vector<uint32_t>, 4> layerPalettes;
    std::vector<SpriteImage> images; // F x D x 4 once loaded, in the block's order
    bool loaded = false;
    std::string error; // the load error; a stored error means "do not retry"
};

struct SpriteHeader {
    uint8_t a[3] = {};
    int32_t b[2] = {};
    uint8_t c[3] = {};
    bool operator==(const SpriteHeader&) const = default;
};

struct Sprite {
    int32_t version = 4;
    SpriteHeader header;
    std::vector<Sequence> sequences;
    std::vector<SpriteCollection> collections;
    uint64_t tableEnd = 0; // offset just after the collection count; 0 = not recorded
};

// Reads the header and tables; with `loadImages` also every collection's
// images (their failures stay in the collections). Errors: "not a <sprite> v4
// stream (tag='T', version=V)", "bad sequence count", "bad frame count",
// "truncated sequence table: " + reader error, "bad collection count", "bad
// <spranim> block (tag='T')", "truncated <spranim>: " + reader error, "bad
// <spranim> counts", "implausible <spranim> rect count", "truncated <spranim>
// rects". A rect with x1 < x0 or y1 < y0 prints "warning: <collection>: sprite
// with bad screen extents" on stderr and is kept.
bool parseSprite(std::span<const uint8_t> bytes, Sprite& sprite, bool loadImages, std::string& err);

// Loads one collection's image block from the whole file's bytes. True when
// the collection is (now or already) loaded. False without an error for a
// collection with F or D 0 or an index out of range; false with
// `collection.error` set when the block is bad, in which case the images read
// before the bad entry stay and later calls return false at once. With
// sequence recording on, every call records the names of the sequences using
// the collection first, whatever happens next.
bool loadCollectionImages(Sprite& sprite, std::span<const uint8_t> bytes, size_t index);

// Where the image of (frame, direction, layer) sits in `images`, by the
// block's order; SIZE_MAX when outside the collection or not loaded.
size_t spriteImageIndex(const SpriteCollection& c, int frame, int direction, int layer);
// The layer (0..3) of images[j].
int spriteImageLayer(const SpriteCollection& c, size_t j);
// Decodes images[j] with its own palette, or its layer's when it has none.
// An absent image decodes to nothing.
bool decodeSpriteImage(SpriteCollection& c, size_t j, std::vector<uint8_t>& pixels, std::string& err);

// What an entity brings to the choice of its first animation.
struct SequenceHint {
    int32_t sequenceIndex = -1; // a stored sequence index, -1 for none
    bool hasDirection = false;
    int32_t direction = 0;
    bool hasFacing = false;
    float facing[3] = {};
};

struct DefaultSequence {
    bool ok = false;
    std::string message; // the note on success, the error on failure
    int sequence = -1;
    std::string name;
    int collection = -1;
    int startFrame = 0;
    int direction = 0;
    int directionCount = 0;
};

// The sequence named "default" (any case), else the stored index when it is
// in range (note "no 'default' sequence; used stored sequenceIndex"), else
// sequence 0 (note "no 'default' sequence; used sequence 0"). Errors: "sprite
// has no sequences", "sequence collection id out of range", "empty
// collection". The start frame is the first program word >= 0 as i16 (0 when
// none or >= F); the direction the stored one, else the facing rounded to the
// nearest of D, else 0.
DefaultSequence chooseDefaultSequence(const Sprite& sprite, const SequenceHint& entity);

// The sprite manifest: with recording on, loadCollectionImages remembers the
// sequence names it was asked to draw. Process-wide, main thread only.
void setSequenceRecording(bool on);
// Every recorded name once, in byte order.
std::vector<std::string> recordedSequences();
