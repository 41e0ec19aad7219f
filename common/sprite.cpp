/*
 * Parses sprite files in two stages. parseSprite reads the header, the sequence table and the
 * collection table with one ByteReader and, on request, every image block. loadCollectionImages
 * loads one collection's block later from the same file bytes: it finds the block's end from the
 * next collection's offset, unpacks it in readBlock and parses palettes and ZAR entries in
 * readImageList. spriteImageIndex and spriteImageLayer map between (frame, direction, layer) and
 * positions in images, whose order depends on the block type. chooseDefaultSequence picks an
 * entity's sequence, start frame and direction, and a file-wide flag and name set record which
 * sequences were asked to draw.
 */
#include "common/sprite.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <set>

#include "common/bytereader.h"
#include "common/compress.h"
#include "common/fail.h"

namespace {

// Upper bound on each layer palette's colour count; a larger count is treated as a damaged file.
constexpr uint32_t kMaxLayerColours = 256;
// Type bytes of the image list: an empty slot, an image, and the marker after which every
// remaining slot stays empty.
constexpr uint8_t kEntryEmpty = 0, kEntryImage = 1, kEntryEnd = 60;

// Shared by setSequenceRecording and loadCollectionImages; names collect in recorded(), which
// nothing here clears.
bool recording = false;
std::set<std::string>& recorded()
{
    static std::set<std::string> names;
    return names;
}

} // namespace

int frameArgumentWords(uint16_t word)
{
    // Only the low byte, read as int8, is switched on: 0xFFD5 and 0x00D5 both give 0xD5 = -43 and
    // take three argument words.
    switch (int8_t(word & 0xff)) {
    case -5:
    case -3:
    case -2:
        return 1;
    case -43:
        return 3;
    default:
        return 0;
    }
}

namespace {

std::vector<FrameOp> decodeProgram(const std::vector<uint16_t>& words)
{
    std::vector<FrameOp> program;
    // Each operation word consumes its own argument words: [0xFFFB, 7, 3] decodes to op 0xFFFB
    // with args {7, 0, 0}, followed by frame op 3.
    for (size_t i = 0; i < words.size();) {
        FrameOp& op = program.emplace_back();
        op.op = words[i++];
        int n = frameArgumentWords(op.op);
        // Argument words cut short by the end of the program are not read and stay 0.
        for (int k = 0; k < n && i < words.size(); k++)
            op.args[k] = words[i++];
    }
    return program;
}

// A count read from the file must fit in the file at all.
bool tableCountOk(const ByteReader& r, uint32_t count)
{
    // Every entry takes at least one byte, so a count above the reader's size, or one with bit 31
    // set, cannot be genuine.
    return !r.failed() && !(count & 0x80000000u) && count <= r.size();
}

bool readSequence(ByteReader& r, Sequence& q, std::string& err)
{
    // Bit 15 is refused below, which keeps W under 32768 and both per-word vectors small.
    uint16_t count = r.readU16();
    r.readU16();
    if (r.failed() || (count & 0x8000))
        return fail(err, "bad frame count");
    q.wordCount = count;
    std::vector<uint16_t> words(count);
    for (uint16_t& w : words)
        w = r.readU16();
    q.stepTable.resize(count);
    for (float& step : q.stepTable)
        step = r.readF32();
    q.name = r.readLenString();
    q.collectionId = int16_t(r.readU16());
    // One failure check covers every read of the entry, and the program is decoded only from a
    // complete table.
    if (r.failed())
        return fail(err, "truncated sequence table: " + r.error());
    q.program = decodeProgram(words);
    return true;
}

bool readSequences(ByteReader& r, Sprite& sprite, std::string& err)
{
    uint32_t count = r.readU32();
    if (!tableCountOk(r, count))
        return fail(err, "bad sequence count");
    // Each sequence takes at least its two words, a name length and an id.
    if (countFits(count, 10, r.remaining()))
        sprite.sequences.reserve(count);
    // Sequences are appended one at a time, so a failing entry leaves the earlier ones in
    // sprite.sequences.
    for (uint32_t i = 0; i < count; i++)
        if (!readSequence(r, sprite.sequences.emplace_back(), err))
            return false;
    return true;
}

bool readRects(ByteReader& r, SpriteCollection& c, std::string& err)
{
    // F x D is formed in 64 bits: with both near 2^31 the product still fits, where 32 bits would
    // wrap.
    uint64_t count = uint64_t(c.frameCount) * c.directionCount;
    // Each rect takes 16 bytes, so a 100-byte file allows at most 6; a larger count is refused
    // before anything is allocated.
    if (count > r.size() / 16)
        return fail(err, "implausible <spranim> rect count");
    c.rects.resize(count);
    for (SpriteRect& rect : c.rects) {
        rect.x0 = r.readI32();
        rect.y0 = r.readI32();
        rect.x1 = r.readI32();
        rect.y1 = r.readI32();
        // A failed read stops the loop, so no warning is printed for a rect built from missing
        // bytes.
        if (r.failed())
            break;
        if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
            std::fprintf(stderr, "warning: %s: sprite with bad screen extents\n", c.name.c_str());
    }
    if (r.failed())
        return fail(err, "truncated <spranim> rects");
    return true;
}

bool readCollection(ByteReader& r, SpriteCollection& c, std::string& err)
{
    std::string tag;
    uint32_t version = 0;
    if (!r.readTagVersion(tag, version) || tag != "<spranim>" || version != 1)
        return fail(err, "bad <spranim> block (tag='" + tag + "')");
    c.blockOffset = r.readU32();
    c.name = r.readLenString();
    c.frameCount = r.readI32();
    if (r.failed())
        return fail(err, "truncated <spranim>: " + r.error());
    // F = 0 ends the entry before D is read; D stays 0, so no rects are read and the collection is
    // never drawn.
    if (c.frameCount == 0)
        return true;
    c.directionCount = r.readU32();
    // A negative F is refused only here, after D has been read.
    if (r.failed() || c.frameCount < 0 || (c.directionCount & 0x80000000u))
        return fail(err, "bad <spranim> counts");
    return readRects(r, c, err);
}

bool readCollections(ByteReader& r, Sprite& sprite, std::string& err)
{
    uint32_t count = r.readU32();
    if (!tableCountOk(r, count))
        return fail(err, "bad collection count");
    sprite.tableEnd = r.tell();
    // A collection entry takes at least its header, offset, name length and F.
    if (countFits(count, 24, r.remaining()))
        sprite.collections.reserve(count);
    for (uint32_t i = 0; i < count; i++)
        if (!readCollection(r, sprite.collections.emplace_back(), err))
            return false;
    return true;
}

bool readLayerPalettes(ByteReader& r, SpriteCollection& c, std::string& err)
{
    for (auto& palette : c.layerPalettes) {
        uint32_t count = r.readU32();
        // The colour count must also fit as 4-byte values in what remains of the list.
        if (r.failed() || count > kMaxLayerColours || !countFits(count, 4, r.remaining()))
            return fail(err, "bad layer palette size");
        palette.resize(count);
        for (uint32_t& colour : palette)
            colour = r.readU32();
    }
    return true;
}

bool readImageList(std::span<const uint8_t> list, SpriteCollection& c, std::string& err)
{
    ByteReader r(list);
    if (!readLayerPalettes(r, c, err))
        return false;
    c.images.clear();
    // Every slot starts as a default SpriteImage that is not present; the list is always F x D x
    // 4, and the block type decides later how positions map to frames and layers.
    c.images.resize(size_t(c.frameCount) * c.directionCount * 4);
    for (size_t j = 0; j < c.images.size(); j++) {
        uint8_t type = r.readU8();
        if (r.failed())
            return fail(err, "truncated image list at " + std::to_string(j));
        if (type == kEntryEmpty)
            continue;
        // The end marker leaves every later slot empty, and nothing after it is read.
        if (type == kEntryEnd)
            break;
        if (type != kEntryImage)
            return fail(err, "unknown image entry type " + std::to_string(type) + " at " + std::to_string(j));
        SpriteImage& image = c.images[j];
        image.x = r.readI32();
        image.y = r.readI32();
        std::string why;
        if (!parseZar(r, image.zar, why)) {
            // The damaged slot is reset to empty; slots filled before it stay present.
            image = SpriteImage();
            return fail(err, "image " + std::to_string(j) + ": " + why);
        }
        // present is set only after the ZAR has parsed, so a slot is never marked present with a
        // half-read image.
        image.present = true;
    }
    return true;
}

// The block's image list, inflated when the block is compressed. `list`
// points either into `bytes` or into `inflated`.
bool readBlock(std::span<const uint8_t> bytes, SpriteCollection& c, uint64_t blockEnd,
               std::vector<uint8_t>& inflated, std::span<const uint8_t>& list, std::string& err)
{
    ByteReader r(bytes);
    // The block is read from its own offset, whatever position the table parse ended at.
    r.seek(c.blockOffset);
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (tag != "<spranim_img>")
        return fail(err, "bad <spranim_img> tag '" + tag + "'");
    if (r.failed() || (version != 1 && version != 2))
        return fail(err, "unknown spranim_img type " + std::to_string(version));
    // blockType is set as soon as the version is known, before the checks on the block's extent.
    c.blockType = char('0' + version);
    if (version == 1) {
        if (r.tell() > blockEnd || blockEnd > bytes.size())
            return fail(err, "truncated plain image block");
        // A plain block's list is a view of the file bytes up to blockEnd, not a copy.
        list = bytes.subspan(r.tell(), blockEnd - r.tell());
        return true;
    }
    uint32_t expected = r.readU32();
    // The next block's offset may lie past the end of a damaged file.
    if (r.failed() || r.tell() > blockEnd || blockEnd > bytes.size())
        return fail(err, "truncated gzip image block");
    std::string why;
    // The compressed input is bounded by blockEnd and gets the declared size; a result of any
    // other length is refused below.
    if (!inflateGzip(bytes.subspan(r.tell(), blockEnd - r.tell()), expected, inflated, why))
        return fail(err, "gzip: " + why);
    if (inflated.size() != expected)
        return fail(err, "gzip size mismatch (" + std::to_string(inflated.size()) + " vs " +
                             std::to_string(expected) + ")");
    // list now points into inflated, so it is valid only while the caller's vector lives.
    list = inflated;
    return true;
}

void recordSequencesOf(const Sprite& sprite, size_t index)
{
    // Every sequence whose collection id equals the index is recorded; negative ids never match.
    for (const Sequence& q : sprite.sequences)
        if (q.collectionId >= 0 && size_t(q.collectionId) == index)
            recorded().insert(q.name);
}

} // namespace

bool parseSprite(std::span<const uint8_t> bytes, Sprite& sprite, bool loadImages, std::string& err)
{
    // Reset first, so a failed parse never leaves data from an earlier sprite.
    sprite = Sprite();
    ByteReader r(bytes);
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    if (r.failed() || tag != "<sprite>" || version != 4)
        return fail(err, "not a <sprite> v4 stream (tag='" + tag + "', version=" + std::to_string(version) + ")");
    SpriteHeader& h = sprite.header;
    for (uint8_t& b : h.a)
        b = r.readU8();
    for (int32_t& v : h.b)
        v = r.readI32();
    for (uint8_t& b : h.c)
        b = r.readU8();
    if (!readSequences(r, sprite, err) || !readCollections(r, sprite, err))
        return false;
    if (loadImages)
        for (size_t i = 0; i < sprite.collections.size(); i++)
            loadCollectionImages(sprite, bytes, i);
    return true;
}

bool loadCollectionImages(Sprite& sprite, std::span<const uint8_t> bytes, size_t index)
{
    // Recording comes before the range check, so every call is noted, whatever its index.
    if (recording)
        recordSequencesOf(sprite, index);
    if (index >= sprite.collections.size())
        return false;
    SpriteCollection& c = sprite.collections[index];
    if (c.loaded)
        return true;
    if (c.frameCount <= 0 || c.directionCount == 0 || !c.error.empty())
        return false;
    uint64_t blockEnd = bytes.size();
    // The block ends at the next collection's offset only when that lies further on: offsets 100
    // then 50 make the first block run to the end of the file.
    if (index + 1 < sprite.collections.size() && sprite.collections[index + 1].blockOffset > c.blockOffset)
        blockEnd = sprite.collections[index + 1].blockOffset;
    if (c.blockOffset >= blockEnd) {
        c.error = "collection offset out of range";
        return false;
    }
    std::vector<uint8_t> inflated;
    std::span<const uint8_t> list;
    // c.error doubles as the error output, so any failure is stored in the collection and the
    // check above stops retries.
    if (!readBlock(bytes, c, blockEnd, inflated, list, c.error) || !readImageList(list, c, c.error))
        return false;
    c.loaded = true;
    return true;
}

size_t spriteImageIndex(const SpriteCollection& c, int frame, int direction, int layer)
{
    // An empty images vector means the collection is not loaded, so it gives SIZE_MAX just like an
    // argument out of range.
    if (frame < 0 || frame >= c.frameCount || direction < 0 || uint32_t(direction) >= c.directionCount ||
        layer < 0 || layer > 3 || c.images.empty())
        return SIZE_MAX;
    size_t f = size_t(frame), d = size_t(direction), l = size_t(layer);
    // Type 2 orders the list layer-major, type 1 frame-major with the layer innermost. With F = 3,
    // D = 2 and (frame 1, direction 1, layer 2), type 2 gives (2 x 2 + 1) x 3 + 1 = 16 and type 1
    // gives (1 x 2 + 1) x 4 + 2 = 14.
    if (c.blockType == '2')
        return ((l * c.directionCount) + d) * size_t(c.frameCount) + f;
    return ((f * c.directionCount) + d) * 4 + l;
}

int spriteImageLayer(const SpriteCollection& c, size_t j)
{
    // Inverse of spriteImageIndex: with F x D = 6, index 16 of a type 2 block is layer 16 / 6 = 2,
    // and index 14 of a type 1 block is layer 14 % 4 = 2.
    if (c.blockType == '2') {
        size_t perLayer = size_t(c.frameCount) * c.directionCount;
        return perLayer ? int(j / perLayer) : 0;
    }
    return int(j % 4);
}

bool decodeSpriteImage(SpriteCollection& c, size_t j, std::vector<uint8_t>& pixels, std::string& err)
{
    pixels.clear();
    if (j >= c.images.size() || !c.images[j].present)
        return true;
    int layer = spriteImageLayer(c, j);
    // The layer, masked to 0..3, chooses which of the four palettes decodeZar receives.
    return decodeZar(c.images[j].zar, c.layerPalettes[size_t(layer) & 3], pixels, err);
}

DefaultSequence chooseDefaultSequence(const Sprite& sprite, const SequenceHint& entity)
{
    DefaultSequence out;
    // The loop stops at the first match, so the earliest sequence named "default" in any case
    // wins.
    for (size_t i = 0; i < sprite.sequences.size() && out.sequence < 0; i++) {
        std::string lower = sprite.sequences[i].name;
        for (char& ch : lower)
            ch = char(std::tolower(uint8_t(ch)));
        if (lower == "default")
            out.sequence = int(i);
    }
    if (out.sequence < 0) {
        // The stored index is used only when it names an existing sequence; otherwise sequence 0
        // is used, if there is one.
        if (entity.sequenceIndex >= 0 && size_t(entity.sequenceIndex) < sprite.sequences.size()) {
            out.sequence = entity.sequenceIndex;
            out.message = "no 'default' sequence; used stored sequenceIndex";
        } else if (sprite.sequences.empty()) {
            out.message = "sprite has no sequences";
            return out;
        } else {
            out.sequence = 0;
            out.message = "no 'default' sequence; used sequence 0";
        }
    }
    const Sequence& q = sprite.sequences[size_t(out.sequence)];
    out.name = q.name;
    out.collection = q.collectionId;
    if (q.collectionId < 0 || size_t(q.collectionId) >= sprite.collections.size()) {
        out.message = "sequence collection id out of range";
        return out;
    }
    const SpriteCollection& c = sprite.collections[size_t(q.collectionId)];
    if (c.frameCount <= 0 || c.directionCount == 0) {
        out.message = "empty collection";
        return out;
    }
    // Operation words (negative as i16) are skipped and only the first frame word decides; one at
    // F or beyond gives frame 0 instead of a search for the next.
    for (const FrameOp& op : q.program) {
        if (int16_t(op.op) < 0)
            continue;
        out.startFrame = int16_t(op.op) < c.frameCount ? int16_t(op.op) : 0;
        break;
    }
    int64_t count = c.directionCount, direction = 0;
    if (entity.hasDirection) {
        // A stored direction takes precedence over the facing vector, and a negative one becomes
        // 0.
        direction = entity.direction < 0 ? 0 : entity.direction;
    } else if (entity.hasFacing) {
        // atan2(x, z) measures the angle from +z towards +x; it is folded into 0..2π and rounded
        // to the nearest of D steps. With D = 8, facing (1, 0, 0) gives π/2, 8 x 0.25 + 0.5 = 2.5
        // and direction 2; facing (0, 0, -1) gives π and direction 4.
        double angle = std::atan2(double(entity.facing[0]), double(entity.facing[2]));
        if (angle < 0)
            angle += 2 * std::numbers::pi;
        double turned = std::floor(double(count) * angle / (2 * std::numbers::pi) + 0.5);
        // A NaN facing makes turned non-finite, which gives direction 0.
        direction = std::isfinite(turned) ? int64_t(turned) : 0;
    }
    // One wrap covers a facing that rounds up to D (an angle just under 2π) and stored directions
    // below 2D. With D = 8, 10 becomes 2, while 20 becomes 12 and falls to the next check, which
    // makes it 0.
    if (direction >= count)
        direction -= count;
    if (direction >= count)
        direction = 0;
    out.direction = int(direction);
    out.directionCount = int(count);
    out.ok = true;
    return out;
}

void setSequenceRecording(bool on)
{
    // Turning recording off stops new names but keeps the ones already recorded.
    recording = on;
}

std::vector<std::string> recordedSequences()
{
    // The set keeps names sorted and unique, so the copy comes out in byte order without
    // duplicates.
    return {recorded().begin(), recorded().end()};
}
