#include "common/png.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "common/fail.h"

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const char* const kUnsupported = "unsupported png (8-bit non-interlaced only)";
const char* const kInflateFailed = "png inflate failed";

uint32_t be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct PngHeader {
    uint32_t width = 0, height = 0;
    uint8_t depth = 0, colourType = 0, interlace = 0;
};

struct PngChunks {
    PngHeader header;
    std::span<const uint8_t> palette, transparency;
    std::vector<uint8_t> idat;
};

// The walk stops at IEND, at a chunk that does not fit entirely, or when too
// little is left for another chunk header.
void walkChunks(std::span<const uint8_t> bytes, PngChunks& chunks)
{
    uint64_t pos = 8;
    while (bytes.size() - pos >= 8) {
        uint64_t left = bytes.size() - pos;
        uint64_t length = be32(&bytes[pos]);
        if (left < 12 || length > left - 12)
            return;
        const uint8_t* type = &bytes[pos + 4];
        std::span<const uint8_t> data = bytes.subspan(pos + 8, length);
        if (std::memcmp(type, "IHDR", 4) == 0 && length > 12) {
            chunks.header = {be32(&data[0]), be32(&data[4]), data[8], data[9], data[12]};
        } else if (std::memcmp(type, "PLTE", 4) == 0) {
            chunks.palette = data;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            chunks.transparency = data;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            chunks.idat.insert(chunks.idat.end(), data.begin(), data.end());
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return;
        }
        pos += 12 + length;
    }
}

// The colour type is not checked: every value that is not grey, palette,
// RGB or grey + alpha is read as four channels.
unsigned channelsOf(uint8_t colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 2:
        return 3;
    case 4:
        return 2;
    default:
        return 4;
    }
}

// Paeth's predictor: left unless it is further than both others, then up
// unless it is further than upper-left.
uint8_t paeth(int a, int b, int c)
{
    int p = a + b - c;
    int pa = p > a ? p - a : a - p;
    int pb = p > b ? p - b : b - p;
    int pc = p > c ? p - c : c - p;
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return pb <= pc ? uint8_t(b) : uint8_t(c);
}

// One row in place; `prior` is null for the first row, which then sees zeros
// above it. A filter type above 4 is taken as no filter.
void unfilterRow(uint8_t filter, uint8_t* x, const uint8_t* prior, uint64_t stride, unsigned bpp)
{
    switch (filter) {
    case 1:
        for (uint64_t i = bpp; i < stride; i++)
            x[i] = uint8_t(x[i] + x[i - bpp]);
        break;
    case 2:
        for (uint64_t i = 0; prior && i < stride; i++)
            x[i] = uint8_t(x[i] + prior[i]);
        break;
    case 3:
        for (uint64_t i = 0; i < stride; i++) {
            int left = i >= bpp ? x[i - bpp] : 0;
            int up = prior ? prior[i] : 0;
            x[i] = uint8_t(x[i] + ((left + up) >> 1));
        }
        break;
    case 4:
        for (uint64_t i = 0; i < stride; i++) {
            int left = i >= bpp ? x[i - bpp] : 0;
            int up = prior ? prior[i] : 0;
            int upLeft = prior && i >= bpp ? prior[i - bpp] : 0;
            x[i] = uint8_t(x[i] + paeth(left, up, upLeft));
        }
        break;
    default:
        break;
    }
}

// RGBA of each palette index; transparency only for palette images.
void paletteTable(const PngChunks& chunks, uint8_t table[256][4])
{
    for (uint64_t i = 0; i < 256; i++) {
        bool inPalette = i * 3 + 2 < chunks.palette.size();
        for (uint64_t c = 0; c < 3; c++)
            table[i][c] = inPalette ? chunks.palette[i * 3 + c] : 0;
        table[i][3] = i < chunks.transparency.size() ? chunks.transparency[i] : 255;
    }
}

void convertRow(uint8_t colourType, const uint8_t* src, uint64_t width, const uint8_t (*palette)[4], uint8_t* dst)
{
    for (uint64_t x = 0; x < width; x++, dst += 4) {
        switch (colourType) {
        case 0:
            dst[0] = dst[1] = dst[2] = src[x];
            dst[3] = 255;
            break;
        case 2:
            std::memcpy(dst, src + 3 * x, 3);
            dst[3] = 255;
            break;
        case 3:
            std::memcpy(dst, palette[src[x]], 4);
            break;
        case 4:
            dst[0] = dst[1] = dst[2] = src[2 * x];
            dst[3] = src[2 * x + 1];
            break;
        default:
            std::memcpy(dst, src + 4 * x, 4);
            break;
        }
    }
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

uint32_t chunkCrc(const uint8_t* typeAndData, uint64_t n)
{
    return uint32_t(crc32_z(crc32(0L, Z_NULL, 0), typeAndData, size_t(n)));
}

void putChunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, uint32_t length)
{
    putBigEndian(out, length);
    size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    if (length)
        out.insert(out.end(), data, data + length);
    putBigEndian(out, chunkCrc(out.data() + typeAt, 4 + uint64_t(length)));
}

// A deflate stream written straight onto the end of `out`, which grows a
// slice at a time inside the room reserved for it: no copy of the rows and
// no second buffer, which on a screenshot-sized picture is a fifth of the
// time, most of it spent faulting in fresh memory.
struct RowDeflater {
    z_stream zs{};
    std::vector<uint8_t>& out;
    size_t used; // bytes of `out` in use; the rest is room for deflate
};

bool feed(RowDeflater& d, const uint8_t* in, uInt n, int flush)
{
    constexpr size_t kSlice = 256 << 10;
    d.zs.next_in = const_cast<Bytef*>(in);
    d.zs.avail_in = n;
    for (;;) {
        if (d.used == d.out.size())
            d.out.resize(d.used + kSlice);
        d.zs.next_out = d.out.data() + d.used;
        d.zs.avail_out = uInt(d.out.size() - d.used);
        int rc = deflate(&d.zs, flush);
        d.used = d.out.size() - d.zs.avail_out;
        if (rc == Z_STREAM_END)
            return true;
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            return false;
        if (flush != Z_FINISH && d.zs.avail_in == 0)
            return true;
    }
}

// zlib counts input in 32-bit uInt; a longer row goes in slices.
bool feedRow(RowDeflater& d, const uint8_t* row, uint64_t n)
{
    static const uint8_t kFilterNone = 0;
    bool ok = feed(d, &kFilterNone, 1, Z_NO_FLUSH);
    for (uint64_t done = 0; ok && done < n;) {
        uInt piece = uInt(std::min<uint64_t>(n - done, 1u << 30));
        ok = feed(d, row + done, piece, Z_NO_FLUSH);
        done += piece;
    }
    return ok;
}

// Each row after its filter byte 0, at zlib level 6.
bool deflateRows(std::span<const uint8_t> rgba, uint64_t rowBytes, std::vector<uint8_t>& out)
{
    RowDeflater d{{}, out, out.size()};
    if (deflateInit(&d.zs, 6) != Z_OK)
        return false;
    out.reserve(out.size() + compressBound(uLong(rgba.size() + rgba.size() / rowBytes)) + (256 << 10) + 12);
    bool ok = true;
    for (uint64_t at = 0; ok && at < rgba.size(); at += rowBytes)
        ok = feedRow(d, rgba.data() + at, rowBytes);
    ok = ok && feed(d, nullptr, 0, Z_FINISH);
    deflateEnd(&d.zs);
    out.resize(d.used);
    return ok;
}

} // namespace

bool readPng(std::span<const uint8_t> bytes, Image& image, std::string& err, uint64_t cap)
{
    image = Image{};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
        return fail(err, "not a png");
    if (bytes.size() < 16)
        return fail(err, kUnsupported);
    PngChunks chunks;
    walkChunks(bytes, chunks);
    const PngHeader& h = chunks.header;
    int32_t width = int32_t(h.width), height = int32_t(h.height);
    if (width <= 0 || height <= 0 || h.depth != 8 || h.interlace != 0)
        return fail(err, kUnsupported);
    if (width > kMaxImageSide || height > kMaxImageSide)
        return fail(err, "implausible png dimensions");

    const unsigned channels = channelsOf(h.colourType);
    const uint64_t stride = uint64_t(width) * channels;
    const uint64_t expected = uint64_t(height) * (1 + stride);
    if (expected > inflateBound(chunks.idat.size(), cap))
        return fail(err, kInflateFailed);
    std::vector<uint8_t> raw(expected);
    uLongf produced = uLongf(expected);
    if (uncompress(raw.data(), &produced, chunks.idat.data(), uLong(chunks.idat.size())) != Z_OK ||
        produced != expected)
        return fail(err, kInflateFailed);

    uint8_t palette[256][4];
    paletteTable(chunks, palette);
    std::vector<uint8_t> pixels(uint64_t(width) * uint64_t(height) * 4);
    const uint8_t* prior = nullptr;
    for (uint64_t y = 0; y < uint64_t(height); y++) {
        uint8_t* row = raw.data() + y * (1 + stride);
        unfilterRow(row[0] > 4 ? 0 : row[0], row + 1, prior, stride, channels);
        convertRow(h.colourType, row + 1, uint64_t(width), palette, pixels.data() + y * uint64_t(width) * 4);
        prior = row + 1;
    }
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    image.valid = true;
    return true;
}

bool encodePng(int32_t width, int32_t height, std::span<const uint8_t> rgba, std::vector<uint8_t>& png,
               std::string& err)
{
    if (width < 1 || height < 1)
        return fail(err, "zero-sized image");
    const uint64_t rowBytes = uint64_t(width) * 4;
    if (rgba.size() != rowBytes * uint64_t(height))
        return fail(err, "pixel buffer size mismatch");
    uint8_t ihdr[13] = {};
    for (int i = 0; i < 4; i++) {
        ihdr[i] = uint8_t(uint32_t(width) >> (24 - 8 * i));
        ihdr[4 + i] = uint8_t(uint32_t(height) >> (24 - 8 * i));
    }
    ihdr[8] = 8; // bit depth
    ihdr[9] = 6; // RGBA
    png.assign(kSignature, kSignature + 8);
    putChunk(png, "IHDR", ihdr, sizeof ihdr);
    const size_t idatAt = png.size();
    putBigEndian(png, 0);
    png.insert(png.end(), {'I', 'D', 'A', 'T'});
    if (!deflateRows(rgba, rowBytes, png))
        return fail(err, "zlib compress2 failed");
    const uint64_t length = png.size() - idatAt - 8;
    // A chunk's length field has 31 bits; a longer stream would make a file
    // every reader refuses.
    if (length > 0x7FFFFFFFu)
        return fail(err, "png data too large");
    for (int i = 0; i < 4; i++)
        png[idatAt + size_t(i)] = uint8_t(length >> (24 - 8 * i));
    putBigEndian(png, chunkCrc(png.data() + idatAt + 4, 4 + length));
    putChunk(png, "IEND", nullptr, 0);
    return true;
}

bool writePng(const std::string& path, int32_t width, int32_t height, std::span<const uint8_t> rgba,
              std::string& err)
{
    std::vector<uint8_t> png;
    if (!encodePng(width, height, rgba, png, err))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return fail(err, "cannot open " + path + " for writing");
    bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    bool closed = std::fclose(f) == 0;
    if (!written || !closed)
        return fail(err, "short write on " + path);
    return true;
}
