#pragma once
// Sprite files (.spr) built byte by byte, sound or deliberately damaged, for
// tests, the fuzz seeds, the benchmarks and the demo core.
//
// Layout written by spriteBytes:
// - "<sprite>" and its version as two NUL-terminated texts; three u8, two
//   i32, three u8 (the header bytes);
// - the u32 sequence count; per sequence: u16 word count W, u16 unused, W u16
//   program words, W f32 step values, the name as a u32-length string, the
//   i16 collection id;
// - the u32 collection count; per collection: "<spranim>" "1", the u32 block
//   offset, the name as a u32-length string, i32 frame count F and, when F is
//   not 0, u32 direction count D and F x D rects (x0, y0, x1, y1 as i32),
//   frame-major: rect index = frame x D + direction;
// - the image blocks of the collections with F and D not 0, in collection
//   order (or the reverse): "<spranim_img>" and the block version; version 1
//   is followed by the image list, version 2 by the list's u32 size and the
//   list compressed (gzip, or zlib when asked).
// The image list: four layer palettes (u32 count, u32 colours); then the
// entries in the block's order, index ((frame x D) + direction) x 4 + layer
// for version 1 and ((layer x D) + direction) x F + frame for version 2. An
// entry is a type byte: 0 empty; 1 followed by i32 x, i32 y and a ZAR; 60
// ends the list early.
//
// A collection without a block (F or D is 0) points where the next block
// begins, or at the end of the file, which is where a repacking tool puts it
// too: repacking a file made here gives the same bytes.
// Nothing is validated: tags, versions, counts and offsets may be made to lie.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SpriteImageSpec {
  int frame = 0, direction = 0, layer = 0;
  int32_t x = 0, y = 0;
  std::vector<uint8_t> zar{};  // a whole ZAR as zarBytes makes it
};

struct SpriteCollectionSpec {
  std::string name;
  int32_t frames = 0;
  uint32_t directions = 0;
  // F x D rects; when empty every rect is (-16, -48, 16, 0).
  std::vector<std::array<int32_t, 4>> rects{};
  unsigned blockVersion = 1;  // 1 plain, 2 compressed
  bool zlib = false;          // version 2 with a zlib header instead of gzip
  std::array<std::vector<uint32_t>, 4> palettes{};  // 0x00RRGGBB per layer
  std::vector<SpriteImageSpec> images{};  // any order; the rest are empty
  bool endMarker = true;  // 60 after the last image instead of empty entries
  // Damage.
  std::string blockTag = "<spranim_img>";
  int64_t storedSize = -1;       // version 2: the size written; -1: the list's
  std::vector<uint8_t> list{};   // when not empty, the image list written instead
  int64_t blockOffset = -1;      // the offset written; -1: where the block is
  int64_t rectsWritten = -1;     // how many rects follow D; -1: F x D
  bool writeBlock = true;        // false: leave the block out of the file
};

struct SpriteSequenceSpec {
  std::string name;
  std::vector<uint16_t> words{};
  std::vector<float> steps{};  // missing values are written as 0
  int16_t collection = 0;
  int64_t wordCount = -1;      // the W written; -1: words.size()
};

struct SpriteSpec {
  std::string tag = "<sprite>";
  unsigned version = 4;
  std::array<uint8_t, 3> headA{{1, 2, 3}};
  std::array<int32_t, 2> headInts{{64, -7}};
  std::array<uint8_t, 3> headB{{4, 5, 6}};
  std::vector<SpriteSequenceSpec> sequences{};
  std::vector<SpriteCollectionSpec> collections{};
  bool reverseBlocks = false;      // write the last collection's block first
  int64_t sequenceCount = -1;      // the counts written; -1: the vectors'
  int64_t collectionCount = -1;
};

// The uncompressed image list of one collection.
std::vector<uint8_t> spriteImageList(const SpriteCollectionSpec& c);

std::vector<uint8_t> spriteBytes(const SpriteSpec& sprite);

// Where each collection's block offset is stored in spriteBytes' output, for
// tests that patch offsets after writing.
std::vector<size_t> spriteOffsetFields(const SpriteSpec& sprite);

}  // namespace kit
