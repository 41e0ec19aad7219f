/*
 * Builds the picture corpus with kit: ZAR images from run lists or per-pixel data, PNGs with
 * chosen colour types, per-row filters, extra chunks and interlacing, and one file of each kind
 * for the image target, which receives ZAR, PNG, JPEG and a six-byte BMP header. swatch and
 * palettePng are reused between targets.
 */
#include "fuzz/seeds_images.h"

#include "kit/jpeg_writer.h"
#include "kit/png_writer.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every run kind, an index past the palette and the key colour.
kit::ZarFile swatch(unsigned version)
{
    // 4 × 2 is 8 pixels, and the run counts 1 + 2 + 1 + 1 + 3 also add up to 8, so the runs cover
    // the image exactly.
    kit::ZarFile zar{.version = version, .width = 4, .height = 2, .hasPalette = true,
                     .palette = {0x00FF0000, 0x0000FF00, 0x000000FF}, .keyIndex = 2};
    zar.payload = kit::zarPayload({
        {.kind = 1, .count = 1, .data = {0}},
        {.kind = 2, .count = 2, .data = {1, 0x80, 5, 0x40}},
        {.kind = 0, .count = 1},
        {.kind = 3, .count = 1, .data = {0x80}},
        {.kind = 0, .count = 3},
    });
    return zar;
}

kit::ZarFile picture()
{
    // 24 × 16 gives 384 pixels; pixel i takes index i % 7 and a second value of 0 at every fifth
    // pixel, 255 at other multiples of 3, else i × 13 truncated, so i = 4 gives (4, 52).
    std::vector<kit::ZarPixel> pixels(24 * 16);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = {uint8_t(i % 7), uint8_t(i % 5 == 0 ? 0 : i % 3 == 0 ? 255 : i * 13)};
    return {.version = 3, .width = 24, .height = 16, .payload = kit::zarPayloadFromPicture(24, 16, pixels, 6)};
}

Bytes rgbRows(size_t width, size_t height)
{
    Bytes b;
    // Each byte is i × 37 % 251, so 6 × 5 RGB pixels give 90 bytes.
    for (size_t i = 0; i < width * height * 3; i++)
        b.push_back(uint8_t(i * 37 % 251));
    return b;
}

kit::PngFile rgbPng()
{
    Bytes rgb = rgbRows(6, 5);
    // One filter per row and 18 bytes per row (6 pixels × 3), with the pixel data split across two
    // IDAT chunks.
    kit::PngFile png{.width = 6, .height = 5, .colourType = 2, .filters = {0, 1, 2, 3, 4}, .idatCount = 2};
    for (size_t y = 0; y < 5; y++)
        png.rows.emplace_back(rgb.begin() + long(y * 18), rgb.begin() + long(y * 18 + 18));
    return png;
}

kit::PngFile palettePng()
{
    // PLTE has four colours while the first row uses index 5, and tRNS gives alpha for the first
    // two entries only.
    return {.width = 4, .height = 2, .colourType = 3, .rows = {{0, 1, 2, 5}, {3, 2, 1, 0}}, .filters = {1, 4},
            .extra = {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9}, false}, {"tRNS", {0, 128}, false}}};
}

kit::PngFile greyAlphaPng()
{
    return {.width = 3, .height = 2, .colourType = 4, .rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}},
            .filters = {3, 2}};
}

} // namespace

std::vector<NamedSeed> zarSeeds()
{
    kit::ZarFile cut = swatch(4);
    // Declares a payload length of 30 for the same swatch.
    cut.payloadLength = 30;
    return {
        {"swatch4", kit::zarBytes(swatch(4))},
        {"swatch3", kit::zarBytes(swatch(3))},
        {"ghost", kit::zarBytes({.version = 2, .width = 3, .height = 1, .payload = {0x0B, 0x10, 0xFF, 0x04}})},
        {"picture", kit::zarBytes(picture())},
        {"empty-palette", kit::zarBytes({.version = 4, .width = 1, .height = 1, .hasPalette = true,
                                         .payload = {0x05, 0x02}})},
        {"zero-sized", kit::zarBytes({.version = 2, .width = 0, .height = 7})},
        {"past-edge", kit::zarBytes({.version = 2, .width = 4, .height = 1, .payload = {0x0C, 0x09, 0, 0}})},
        {"cut", kit::zarBytes(cut)},
    };
}

std::vector<NamedSeed> pngSeeds()
{
    kit::PngFile interlaced = greyAlphaPng();
    // Same grey-alpha image, written with interlace method 1.
    interlaced.interlace = 1;
    return {
        {"rgb-filters", kit::pngBytes(rgbPng())},
        {"palette-trns", kit::pngBytes(palettePng())},
        {"grey-alpha", kit::pngBytes(greyAlphaPng())},
        {"rgba", kit::pngBytes({.width = 2, .height = 1, .rows = {{1, 2, 3, 4, 5, 6, 7, 8}}})},
        {"interlaced", kit::pngBytes(interlaced)},
    };
}

std::vector<NamedSeed> imageSeeds()
{
    return {
        {"zar", kit::zarBytes(swatch(4))},
        {"png", kit::pngBytes(palettePng())},
        {"jpeg", kit::jpegBytes(6, 5, rgbRows(6, 5), 90)},
        {"bmp", {'B', 'M', 0x36, 0, 0, 0}},
    };
}
