/*
 * Reads ZAR pictures and turns their run-length payload into RGBA pixels. parseZar copies the
 * header, palette and payload out of the reader. decodeZar then has buildRowOffsets walk every run
 * once and record where each row begins, and only after that fills a zero-cleared buffer row by
 * row through decodeRow and writeRun. The row table is stored in the ZarImage, so later decodes of
 * the same image skip the walk.
 */
#include "common/zar.h"

#include <algorithm>
#include <cstring>

#include "common/bytereader.h"
#include "common/fail.h"
#include "common/image.h"

namespace {

constexpr uint32_t kMaxPaletteColours = 256;

// Every error but a truncated payload also fails the reader with the same
// text, so the container's next read sees it.
bool failReader(ByteReader& reader, std::string& err, const std::string& message)
{
    reader.fail(message.c_str());
    return fail(err, message);
}

uint32_t runCount(uint8_t d)
{
    return d >> 2;
}

// The run byte and the data that follows it.
uint64_t runBytes(uint8_t d)
{
    // Example: d = 0x16 is count 5, kind 2, so the run takes 1 + 10 = 11 bytes; a kind 0 run takes
    // one byte whatever its count.
    switch (d & 3) {
    case 0:
        return 1;
    case 2:
        return 1 + 2 * uint64_t(runCount(d));
    default:
        return 1 + uint64_t(runCount(d));
    }
}

// RGBA for every possible index; entries past the palette stay black.
struct ColourTable {
    uint8_t rgba[256][4] = {};
};

void fillColours(ColourTable& table, const std::vector<uint32_t>& palette)
{
    // Colours past the 256th are ignored and missing ones read as 0, so every index byte selects a
    // filled entry.
    size_t n = std::min<size_t>(palette.size(), 256);
    for (size_t i = 0; i < 256; i++) {
        uint32_t c = i < n ? palette[i] : 0;
        table.rgba[i][0] = uint8_t(c >> 16);
        table.rgba[i][1] = uint8_t(c >> 8);
        table.rgba[i][2] = uint8_t(c);
        // This alpha reaches the output only through kind 1 runs; kinds 2 and 3 copy three bytes
        // and take alpha from the data.
        table.rgba[i][3] = 255;
    }
}

void writeRun(const ColourTable& colours, uint8_t key, uint8_t kind, const uint8_t* data, uint64_t n,
              uint8_t* out)
{
    switch (kind) {
    case 0:
        break; // the output starts zero-filled
    case 1:
        for (uint64_t i = 0; i < n; i++)
            std::memcpy(out + 4 * i, colours.rgba[data[i]], 4);
        break;
    case 2:
        for (uint64_t i = 0; i < n; i++) {
            std::memcpy(out + 4 * i, colours.rgba[data[2 * i]], 3);
            out[4 * i + 3] = data[2 * i + 1];
        }
        break;
    default:
        for (uint64_t i = 0; i < n; i++) {
            std::memcpy(out + 4 * i, colours.rgba[key], 3);
            out[4 * i + 3] = data[i];
        }
        break;
    }
}

// The table has checked every run already; the bounds are tested again so
// that a table that does not belong to this payload can never read past it.
bool decodeRow(const ZarImage& zar, const ColourTable& colours, uint64_t p, uint8_t* out, std::string& err)
{
    const uint64_t size = zar.payload.size();
    uint64_t remaining = uint64_t(zar.width);
    for (;;) {
        if (p >= size || runBytes(zar.payload[p]) > size - p)
            return fail(err, "ZAR row ran out of data");
        uint8_t d = zar.payload[p];
        // The last run is cut to what is left of the row, so its pixels never spill into the next
        // row.
        uint64_t n = std::min<uint64_t>(remaining, runCount(d));
        writeRun(colours, zar.keyIndex, d & 3, zar.payload.data() + p + 1, n, out);
        out += 4 * n;
        // A run of count zero leaves remaining unchanged, and the loop goes on to the next run.
        if (n == remaining)
            return true;
        remaining -= n;
        p += runBytes(d);
    }
}

} // namespace

bool parseZar(ByteReader& reader, ZarImage& zar, std::string& err)
{
    // The image is reset first, so no field from an earlier parse survives into this one.
    zar = ZarImage{};
    std::string tag;
    uint32_t version = 0;
    if (!reader.readTagVersion(tag, version) || tag != "<zar>" || version < 2 || version > 4)
        return failReader(reader, err, "Unknown zar file type: tag='" + tag + "'");
    uint32_t width = reader.readU32();
    uint32_t height = reader.readU32();
    if (width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide))
        return failReader(reader, err, "implausible zar dimensions");
    zar.version = int32_t(version);
    zar.width = int32_t(width);
    zar.height = int32_t(height);
    if (reader.readU8() != 0) {
        uint32_t count = reader.readU32();
        if (count > kMaxPaletteColours)
            return failReader(reader, err, "implausible zar palette size");
        zar.palette.resize(count);
        for (uint32_t& colour : zar.palette)
            colour = reader.readU32();
        if (version == 4)
            zar.keyIndex = reader.readU8();
    }
    uint32_t length = reader.readU32();
    // failed() also catches any earlier read that ran out during the dimensions or palette; that
    // is then reported as a truncated payload.
    if (reader.failed() || length > reader.remaining()) {
        reader.fail("read past end");
        return fail(err, "zar payload truncated");
    }
    const uint8_t* payload = reader.readView(length);
    zar.payload.assign(payload, payload + length);
    return true;
}

bool buildRowOffsets(ZarImage& zar, std::string& err)
{
    // A table that is already built, or a picture with no pixels, needs no walk.
    if (!zar.rowOffsets.empty() || zar.width <= 0 || zar.height <= 0)
        return true;
    const uint64_t size = zar.payload.size();
    const uint64_t width = uint64_t(zar.width);
    std::vector<uint32_t> offsets;
    // Every row takes at least one byte, so the payload bounds the table.
    offsets.reserve(std::min<uint64_t>(uint64_t(zar.height), size) + 1);
    uint64_t p = 0;
    for (int32_t row = 0; row < zar.height; row++) {
        // Each row's start is recorded before its runs are walked, and the push after the loop
        // adds where the last row ends, giving height + 1 entries.
        offsets.push_back(uint32_t(p));
        uint64_t sum = 0;
        while (sum < width) {
            if (p >= size)
                return fail(err, "ZAR run data exhausted before the last row");
            uint8_t d = zar.payload[p];
            p += runBytes(d);
            if (p > size)
                return fail(err, "ZAR run payload past end of data");
            // Example: width 10 with runs of count 4 and 6 ends the row at sum 10; counts 4 and 7
            // reach 11 and fail below.
            sum += runCount(d);
        }
        if (sum > width)
            return fail(err, "ZAR run went past edge of image");
    }
    offsets.push_back(uint32_t(p));
    zar.rowOffsets = std::move(offsets);
    return true;
}

bool decodeZar(ZarImage& zar, const std::vector<uint32_t>& fallbackPalette, std::vector<uint8_t>& pixels,
               std::string& err)
{
    pixels.clear();
    if (!buildRowOffsets(zar, err))
        return false;
    if (zar.width <= 0 || zar.height <= 0)
        return true;
    if (zar.rowOffsets.size() < uint64_t(zar.height))
        return fail(err, "row offset table short");
    ColourTable colours;
    fillColours(colours, zar.palette.empty() ? fallbackPalette : zar.palette);
    const uint64_t rowBytes = uint64_t(zar.width) * 4;
    // The buffer is zero-filled because kind 0 runs write nothing and rely on it for transparent
    // pixels.
    pixels.assign(rowBytes * uint64_t(zar.height), 0);
    for (int32_t y = 0; y < zar.height; y++) {
        if (!decodeRow(zar, colours, zar.rowOffsets[size_t(y)], pixels.data() + rowBytes * uint64_t(y), err)) {
            // When a row fails, the partly decoded pixels are dropped, so the caller never sees
            // half an image.
            pixels.clear();
            return false;
        }
    }
    return true;
}
