/*
 * Picks a picture decoder from the file's leading bytes and fills an Image. sniffImage tests the
 * PNG, ZAR, JPEG and BMP signatures in that order. decodeImageFile resets the image, dispatches to
 * the decoder for the sniffed kind, and resets the image again when decoding fails. BMP is
 * recognised but has no decoder, so it fails as unsupported.
 */
#include "common/imagefile.h"

#include <cstring>

#include "common/bytereader.h"
#include "common/fail.h"
#include "common/jpeg.h"
#include "common/png.h"
#include "common/zar.h"

namespace {

bool startsWith(const uint8_t* bytes, uint64_t size, const void* head, uint64_t n)
{
    return size >= n && std::memcmp(bytes, head, n) == 0;
}

bool decodeZarFile(std::span<const uint8_t> bytes, Image& image, std::string& err)
{
    ByteReader reader(bytes);
    ZarImage zar;
    // The empty palette `{}` is the fallback used when the ZAR has no palette of its own.
    if (!parseZar(reader, zar, err) || !decodeZar(zar, {}, image.pixels, err))
        return false;
    image.width = zar.width;
    image.height = zar.height;
    // A zero-sized ZAR still returns true, but leaves the image invalid.
    image.valid = zar.width >= 1 && zar.height >= 1;
    return true;
}

} // namespace

ImageKind sniffImage(const uint8_t* bytes, uint64_t size)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const uint8_t zar[6] = {'<', 'z', 'a', 'r', '>', 0};
    static const uint8_t jpeg[3] = {0xFF, 0xD8, 0xFF};
    if (!bytes)
        return ImageKind::Unknown;
    if (startsWith(bytes, size, png, sizeof png))
        return ImageKind::Png;
    if (startsWith(bytes, size, zar, sizeof zar))
        return ImageKind::Zar;
    if (startsWith(bytes, size, jpeg, sizeof jpeg))
        return ImageKind::Jpeg;
    if (startsWith(bytes, size, "BM", 2))
        return ImageKind::Bmp;
    return ImageKind::Unknown;
}

const char* kindName(ImageKind kind)
{
    switch (kind) {
    case ImageKind::Zar:
        return "zar";
    case ImageKind::Png:
        return "png";
    case ImageKind::Jpeg:
        return "jpeg";
    case ImageKind::Bmp:
        return "bmp";
    default:
        return "unknown";
    }
}

bool decodeImageFile(std::span<const uint8_t> bytes, Image& image, std::string& err)
{
    image = Image{};
    ImageKind kind = sniffImage(bytes.data(), bytes.size());
    bool ok = false;
    switch (kind) {
    case ImageKind::Zar:
        ok = decodeZarFile(bytes, image, err);
        break;
    case ImageKind::Png:
        ok = readPng(bytes, image, err);
        break;
    case ImageKind::Jpeg:
        ok = decodeJpeg(bytes.data(), bytes.size(), image, err);
        break;
    // Bmp reaches this branch too, so its error names "bmp".
    default:
        return fail(err, std::string("unsupported image format (") + kindName(kind) + ")");
    }
    // Decoders may fill part of the image before failing; the reset hides this from the caller.
    if (!ok)
        image = Image{};
    return ok;
}
