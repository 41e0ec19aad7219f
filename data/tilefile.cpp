/*
 * Parses a tile file in three stages that share one ByteReader: the header (tag and version
 * checked, then the fixed fields and the version-dependent flags), the "<tiledata>" frame list,
 * and the trailing palette. parseTileFile builds into a local TileFile and moves it out only when
 * every stage succeeds. decodeTileFrame turns one parsed frame into pixels through decodeZar,
 * passing the trailing palette.
 */
#include "data/tilefile.h"

#include "common/bytereader.h"
#include "common/fail.h"

namespace {

// Checked before countFits, so an oversized palette is refused without any sizing.
constexpr uint32_t kMaxTrailingColours = 256;

// The least a frame can take on disk: "<zar>\0" "2\0", width, height, the
// has-palette byte, the payload length, then the two offsets.
constexpr uint64_t kMinFrameBytes = 6 + 2 + 8 + 1 + 4 + 8;

uint16_t readFlags(ByteReader& r, uint32_t version)
{
    // Each branch reads exactly the bytes its version lays out, so the next field starts in the
    // right place. The default branch serves version 6, the only version left after
    // parseTileHeader's range check.
    switch (version) {
    case 10:
        return r.readU16();
    case 9:
        return r.readU8();
    case 8:
        r.readU8();
        return r.readU8();
    case 7: {
        r.readU8();
        uint8_t a = r.readU8();
        uint8_t b = r.readU8();
        // Example: a = 3 and b = 2 give 1 | (0 << 1) = 1; only the low bit of each byte counts.
        return uint16_t((a & 1) | (b & 1) << 1);
    }
    default: {
        r.readU8();
        uint8_t a = r.readU8();
        r.readU8();
        uint8_t b = r.readU8();
        return uint16_t((a & 1) | (b & 1) << 1);
    }
    }
}

bool readFrames(ByteReader& r, uint32_t count, TileFile& tile, std::string& err)
{
    // Reserves space only when count frames of the minimum 29 bytes could fit in what remains; for
    // example, 100 frames need 2900 bytes. This keeps an inflated count from forcing a large
    // allocation, and otherwise the vector grows as frames parse.
    if (countFits(count, kMinFrameBytes, r.remaining()))
        tile.frames.reserve(count);
    for (uint32_t i = 0; i < count; i++) {
        // The frame is appended before it is parsed; a failure leaves a partial vector, which
        // parseTileFile discards.
        TileFrame& frame = tile.frames.emplace_back();
        std::string why;
        if (!parseZar(r, frame.zar, why))
            return fail(err, "frame " + std::to_string(i) + ": " + why);
        frame.offsetX = r.readI32();
        frame.offsetY = r.readI32();
        if (r.failed())
            return fail(err, "frame " + std::to_string(i) + ": truncated offsets");
    }
    return true;
}

bool readTrailingPalette(ByteReader& r, TileFile& tile, std::string& err)
{
    uint32_t count = r.readU32();
    // The cap is checked first, then countFits against the remaining bytes, before the palette is
    // resized.
    if (r.failed() || count > kMaxTrailingColours)
        return fail(err, "bad trailing palette");
    if (!countFits(count, 4, r.remaining()))
        return fail(err, "truncated trailing palette");
    tile.palette.resize(count);
    for (uint32_t& colour : tile.palette)
        colour = r.readU32();
    if (r.failed())
        return fail(err, "truncated trailing palette");
    return true;
}

bool readTile(ByteReader& r, TileFile& tile, std::string& err)
{
    if (!parseTileHeader(r, tile.header, err))
        return false;
    std::string tag;
    uint32_t version = 0;
    r.readTagVersion(tag, version);
    // Only version 1 of the frame list is accepted; a reader that failed earlier also ends here.
    if (r.failed() || tag != "<tiledata>" || version != 1)
        return fail(err, "Unknown tiledata file type: tag='" + tag + "'");
    uint32_t count = r.readU32();
    if (r.failed())
        return fail(err, "truncated <tiledata>");
    if (count == 0)
        return true; // a tile without frames ends here, without a palette
    if (count > kMaxTileFrames)
        return fail(err, "implausible tiledata frame count " + std::to_string(count));
    // Short-circuits, so the palette is read only after every frame has parsed.
    return readFrames(r, count, tile, err) && readTrailingPalette(r, tile, err);
}

} // namespace

bool parseTileHeader(ByteReader& reader, TileHeader& header, std::string& err)
{
    header = TileHeader{};
    std::string tag;
    uint32_t version = 0;
    reader.readTagVersion(tag, version);
    // A reader that already failed returns an empty tag, which is reported as an unknown type.
    if (tag != "<tile>" || version < 6 || version > 10) {
        std::string message = "Unknown tile file type: tag='" + tag + "' version=" + std::to_string(version);
        // A container reading further must stop here too.
        reader.fail(message.c_str());
        return fail(err, message);
    }
    header.version = int32_t(version);
    header.sizeX = reader.readU8();
    header.sizeY = reader.readU8();
    header.sizeZ = reader.readU8();
    for (uint32_t& word : header.words)
        word = reader.readU32();
    header.surface = reader.readU8();
    header.material = reader.readU8();
    header.flags = readFlags(reader, version);
    if (reader.failed())
        return fail(err, "truncated <tile> header");
    return true;
}

bool parseTileFile(std::span<const uint8_t> bytes, TileFile& tile, std::string& err)
{
    ByteReader r(bytes);
    TileFile parsed;
    tile = TileFile{};
    if (!readTile(r, parsed, err))
        return false;
    tile = std::move(parsed);
    return true;
}

bool decodeTileFrame(TileFile& tile, size_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
                     std::string& err)
{
    pixels.clear();
    width = height = 0;
    if (index >= tile.frames.size())
        return fail(err, "frame index out of range");
    ZarImage& zar = tile.frames[index].zar;
    // Width and height are set before decoding and stay set even if decodeZar fails.
    width = zar.width;
    height = zar.height;
    return decodeZar(zar, tile.palette, pixels, err);
}
