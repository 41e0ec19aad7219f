#include "common/jpeg.h"

#include <algorithm>
#include <climits>
#include <stb/stb_image.h>

#include "common/fail.h"

namespace {

// stb_image's reads past the end of its input give 0; the walk below reads
// the same way so that it sees what the decoder will see.
uint8_t byteAt(const uint8_t* p, uint64_t size, uint64_t at)
{
    return at < size ? p[at] : 0;
}

// The tables of one DHT segment as stb_image reads them: while the segment
// has length left, a class-and-slot byte, 16 code counts and as many values
// as the counts add up to, read on past the segment if they say so. It builds
// each table from the counts before checking them, and a sum above 256
// writes past the table; such a segment is refused here first.
bool dhtCountsFit(const uint8_t* p, uint64_t size, uint64_t at, int64_t left)
{
    while (left > 0) {
        uint8_t q = byteAt(p, size, at);
        if ((q >> 4) > 1 || (q & 15) > 3)
            return true; // the decoder refuses this header itself
        uint64_t values = 0;
        for (uint64_t i = 1; i <= 16; i++)
            values += byteAt(p, size, at + i);
        if (values > 256)
            return false;
        at += 17 + values;
        left -= int64_t(17 + values);
    }
    return true;
}

// Where the entropy-coded data after a scan header end: the FF of the first
// marker that is neither a stuffed zero nor a restart, or the end of input.
uint64_t endOfScan(const uint8_t* p, uint64_t size, uint64_t at)
{
    for (; at < size; at++) {
        if (p[at] != 0xFF)
            continue;
        uint64_t code = at + 1;
        while (code < size && p[code] == 0xFF)
            code++;
        if (code < size && p[code] != 0 && (p[code] < 0xD0 || p[code] > 0xD7))
            return at;
        at = code;
    }
    return size;
}

// Walks every marker segment the decoder may read, skipping stray bytes as
// it does before the frame header (after it, it stops at them; going on
// costs nothing but a refusal of a file it would refuse anyway).
bool huffmanTablesFit(const uint8_t* p, uint64_t size)
{
    uint64_t at = 0;
    while (at < size) {
        if (p[at] != 0xFF) {
            at++;
            continue;
        }
        while (at < size && p[at] == 0xFF)
            at++;
        if (at >= size || p[at] == 0xD9) // end of image
            return true;
        uint8_t marker = p[at++];
        if (marker == 0 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) // no length: restarts, image start
            continue;
        uint64_t length = uint64_t(byteAt(p, size, at)) << 8 | byteAt(p, size, at + 1);
        if (marker == 0xC4 && !dhtCountsFit(p, size, at + 2, int64_t(length) - 2))
            return false;
        at = marker == 0xDA ? endOfScan(p, size, at + length) : at + std::max<uint64_t>(length, 2);
    }
    return true;
}

bool decodeFailed(std::string& err)
{
    const char* reason = stbi_failure_reason();
    return fail(err, std::string("jpeg decode failed: ") + (reason && *reason ? reason : "?"));
}

} // namespace

bool jpegSize(const uint8_t* bytes, uint64_t size, int32_t& width, int32_t& height, std::string& err)
{
    width = height = 0;
    if (!bytes || size == 0)
        return fail(err, "empty jpeg buffer");
    if (size > uint64_t(INT_MAX))
        return fail(err, "jpeg too large");
    if (!huffmanTablesFit(bytes, size))
        return fail(err, "jpeg decode failed: corrupt huffman table");
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &channels))
        return decodeFailed(err);
    if (w > kMaxImageSide || h > kMaxImageSide)
        return fail(err, "jpeg too large");
    width = w;
    height = h;
    return true;
}

bool decodeJpeg(const uint8_t* bytes, uint64_t size, Image& image, std::string& err)
{
    image = Image{};
    int32_t announcedWidth = 0, announcedHeight = 0;
    if (!jpegSize(bytes, size, announcedWidth, announcedHeight, err))
        return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes, int(size), &width, &height, &channels, 4);
    if (!pixels)
        return decodeFailed(err);
    if (width <= 0 || height <= 0) {
        stbi_image_free(pixels);
        return fail(err, "jpeg has zero-sized image");
    }
    uint64_t count = uint64_t(width) * uint64_t(height) * 4;
    image.pixels.assign(pixels, pixels + count);
    stbi_image_free(pixels);
    image.width = width;
    image.height = height;
    image.valid = true;
    return true;
}
