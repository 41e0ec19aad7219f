// Picture decoding and writing beside the references they are held to:
//   BM_DecodeZar  vs BM_ReadPngSprite, same picture   (pixels per second; ZAR at 3x or more)
//   BM_WritePng   vs BM_Compress2Rows                  (time per 1024x768 picture; within 1.2x)
//   BM_ReadPng    vs BM_UncompressIdat                 (time per 1024x768 picture; within 2x)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "common/bytereader.h"
#include "common/png.h"
#include "common/zar.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A sprite-like picture: a transparent margin, a soft alpha edge, an opaque
// body of varied indices and a few key-coloured pixels.
kit::ZarFile spriteZar(uint32_t w, uint32_t h)
{
    std::vector<kit::ZarPixel> pixels(size_t(w) * h);
    // The circle is centred with a radius of two fifths of the shorter side: for 64x128, cx = 32,
    // cy = 64 and r = 64 * 2 / 5 = 25.
    const int cx = int(w) / 2, cy = int(h) / 2, r = int(std::min(w, h)) * 2 / 5;
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            int dx = int(x) - cx, dy = int(y) - cy, d2 = dx * dx + dy * dy;
            kit::ZarPixel& p = pixels[size_t(y) * w + x];
            // Pixels are split by squared distance: outside r² they are transparent, in the
            // two-unit ring inside it they get alpha 128, then every pixel with (x + y) divisible
            // by 17 gets index 255 at alpha 200, and the rest are opaque with varied indices.
            if (d2 > r * r)
                p = {0, 0};
            else if (d2 > (r - 2) * (r - 2))
                p = {uint8_t(1 + x % 200), 128};
            else if ((x + y) % 17 == 0)
                p = {255, 200};
            else
                p = {uint8_t(1 + (x / 3 + y / 5) % 250), 255};
        }
    }
    // keyIndex 255 matches both the key-coloured pixels above and the 255 passed to
    // zarPayloadFromPicture.
    kit::ZarFile zar{.version = 4, .width = w, .height = h, .hasPalette = true, .keyIndex = 255};
    // A full 256-entry palette, so every index the picture uses, 0 through 255, has a colour.
    for (uint32_t i = 0; i < 256; i++)
        zar.palette.push_back(i * 0x010305u);
    zar.payload = kit::zarPayloadFromPicture(w, h, pixels, 255);
    return zar;
}

// Serialises the spec and parses it back, aborting on failure so no benchmark ever times a broken
// picture.
ZarImage parsed(const kit::ZarFile& file)
{
    Bytes bytes = kit::zarBytes(file);
    ByteReader reader(bytes);
    ZarImage zar;
    std::string err;
    if (!parseZar(reader, zar, err))
        std::abort();
    return zar;
}

// Decodes with default options; BM_ReadPngSprite feeds the result to pngOf as RGBA, so both
// readers see the same picture.
Bytes decoded(ZarImage zar)
{
    Bytes pixels;
    std::string err;
    if (!decodeZar(zar, {}, pixels, err))
        std::abort();
    return pixels;
}

Bytes pngOf(int32_t w, int32_t h, const Bytes& rgba)
{
    Bytes png;
    std::string err;
    if (!encodePng(w, h, rgba, png, err))
        std::abort();
    return png;
}

// Parsing happens once, outside the loop, so only decodeZar is timed; the same pixels buffer and
// error string are passed every iteration.
void BM_DecodeZar(benchmark::State& state)
{
    const uint32_t w = uint32_t(state.range(0)), h = uint32_t(state.range(1));
    ZarImage zar = parsed(spriteZar(w, h));
    Bytes pixels;
    std::string err;
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeZar(zar, {}, pixels, err));
        benchmark::ClobberMemory();
    }
    // Items are pixels, e.g. 800 x 600 = 480,000 per iteration, so the rate compares directly with
    // BM_ReadPngSprite.
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_DecodeZar)->Args({64, 128})->Args({800, 600});

void BM_ReadPngSprite(benchmark::State& state)
{
    const int32_t w = int32_t(state.range(0)), h = int32_t(state.range(1));
    // ZAR to pixels to PNG: the same sprite the ZAR decoder reads, at the same size.
    const Bytes png = pngOf(w, h, decoded(parsed(spriteZar(uint32_t(w), uint32_t(h)))));
    Image image;
    std::string err;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPng(png, image, err));
    state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
}
BENCHMARK(BM_ReadPngSprite)->Args({64, 128})->Args({800, 600});

// ---- 1024x768, a screenshot's size ----

constexpr int32_t kShotW = 1024, kShotH = 768;

const Bytes& screenshot()
{
    // Built once on first use: 1024 x 768 x 4 = 3,145,728 bytes of opaque RGBA.
    static const Bytes pixels = [] {
        Bytes p(size_t(kShotW) * kShotH * 4);
        uint32_t noise = 12345;
        for (size_t i = 0; i < p.size(); i += 4) {
            size_t x = i / 4 % kShotW, y = i / 4 / kShotW;
            noise = noise * 1103515245u + 12345u;
            // The top three bits of the generator add 0 to 7 to the red gradient, so the rows do
            // not compress trivially.
            p[i] = uint8_t(x / 4 + (noise >> 29));
            p[i + 1] = uint8_t(y / 3);
            p[i + 2] = uint8_t((x + y) / 8);
            p[i + 3] = 255;
        }
        return p;
    }();
    return pixels;
}

// Prefixes each row with filter byte 0, PNG's "None" filter, giving h * (1 + w * 4) bytes,
// 3,146,496 for the screenshot.
Bytes rawRows(const Bytes& rgba, int32_t w, int32_t h)
{
    Bytes raw;
    for (int32_t y = 0; y < h; y++) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + long(y) * w * 4, rgba.begin() + long(y + 1) * w * 4);
    }
    return raw;
}

void BM_WritePng(benchmark::State& state)
{
    // The process id keeps concurrent runs from writing the same file; it is removed after the
    // loop.
    const std::string path = "/tmp/bench_images_" + std::to_string(getpid()) + ".png";
    std::string err;
    for (auto _ : state)
        benchmark::DoNotOptimize(writePng(path, kShotW, kShotH, screenshot(), err));
    std::remove(path.c_str());
}
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);

void BM_Compress2Rows(benchmark::State& state)
{
    const Bytes raw = rawRows(screenshot(), kShotW, kShotH);
    // compressBound is zlib's worst case, so compress2 never runs out of room; size is reset every
    // iteration because compress2 overwrites it with the written length.
    Bytes out(compressBound(uLong(raw.size())));
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        benchmark::DoNotOptimize(compress2(out.data(), &size, raw.data(), uLong(raw.size()), 6));
    }
}
BENCHMARK(BM_Compress2Rows)->Unit(benchmark::kMillisecond);

void BM_ReadPng(benchmark::State& state)
{
    const Bytes png = pngOf(kShotW, kShotH, screenshot());
    Image image;
    std::string err;
    for (auto _ : state)
        benchmark::DoNotOptimize(readPng(png, image, err));
}
BENCHMARK(BM_ReadPng)->Unit(benchmark::kMillisecond);

// The IDAT of the file BM_ReadPng reads: encodePng writes exactly one, after
// the signature and the 25 bytes of IHDR.
void BM_UncompressIdat(benchmark::State& state)
{
    const Bytes png = pngOf(kShotW, kShotH, screenshot());
    // 8 signature bytes, then IHDR as 4 length + 4 type + 13 data + 4 CRC = 25, so IDAT's length
    // field starts at byte 33.
    const size_t at = 8 + 25;
    // PNG chunk lengths are big-endian.
    const uLong length = uLong(png[at]) << 24 | uLong(png[at + 1]) << 16 | uLong(png[at + 2]) << 8 | png[at + 3];
    Bytes out(size_t(kShotH) * (1 + kShotW * 4));
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        // The compressed data starts 8 bytes past the length field, after it and the chunk type.
        benchmark::DoNotOptimize(uncompress(out.data(), &size, png.data() + at + 8, length));
    }
}
BENCHMARK(BM_UncompressIdat)->Unit(benchmark::kMillisecond);

} // namespace
