// Sprite loading and trimming beside the references they are held to, each
// pair over the same kit-made file:
//   BM_LoadCollection4MiB  vs BM_InflateGzip4MiB    (time per block; within 1.25x)
//   BM_TrimSprite20MiB     vs BM_Memcpy20MiB        (time per file; within 3x)
//   BM_VerifyTrim          vs BM_DecodeKeptImages   (time per file; within 2.5x, 2x is the floor:
//                                                    the proof decodes both files)
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/bytereader.h"
#include "common/compress.h"
#include "common/sprite.h"
#include "kit/sprite_writer.h"
#include "kit/zar_writer.h"
#include "tools/seqprune/trim.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kMiB = 1u << 20;

// A fixed-seed generator so every run measures the same bytes.
struct Lcg {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

// A character-like picture: transparent around an ellipse, a soft edge, an
// opaque body of varied indices. `noise` adds index noise, which makes the
// block compress about as badly as the game's larger sprites do.
std::vector<uint8_t> figure(uint32_t w, uint32_t h, Lcg& lcg, bool noise)
{
    std::vector<kit::ZarPixel> pixels(size_t(w) * h);
    const int cx = int(w) / 2, cy = int(h) / 2, rx = int(w) * 2 / 5, ry = int(h) * 9 / 20;
    for (uint32_t y = 0; y < h; y++) {
        for (uint32_t x = 0; x < w; x++) {
            int dx = int(x) - cx, dy = int(y) - cy;
            int64_t d = int64_t(dx) * dx * ry * ry + int64_t(dy) * dy * rx * rx, r = int64_t(rx) * rx * ry * ry;
            uint8_t index = uint8_t(1 + (x / 3 + y / 4) % 200 + (noise ? lcg.next() % 40 : 0));
            kit::ZarPixel& p = pixels[size_t(y) * w + x];
            if (d > r)
                p = {0, 0};
            else if (d > r * 8 / 10)
                p = {index, uint8_t(96 + lcg.next() % 64)};
            else
                p = {index, 255};
        }
    }
    kit::ZarFile zar{.version = 4, .width = w, .height = h};
    zar.payload = kit::zarPayloadFromPicture(w, h, pixels, 255);
    return kit::zarBytes(zar);
}

std::array<std::vector<uint32_t>, 4> palettes()
{
    std::array<std::vector<uint32_t>, 4> p;
    for (uint32_t layer = 0; layer < 4; layer++)
        for (uint32_t i = 0; i < 256; i++)
            p[layer].push_back((i * 0x010305u + layer * 0x402000u) & 0xFFFFFF);
    return p;
}

// F x D pictures on `layers` layers.
kit::SpriteCollectionSpec animation(const std::string& name, int32_t frames, uint32_t directions, int layers,
                                    uint32_t w, uint32_t h, bool noise, Lcg& lcg)
{
    kit::SpriteCollectionSpec c{.name = name, .frames = frames, .directions = directions, .blockVersion = 2};
    c.palettes = palettes();
    for (int f = 0; f < frames; f++)
        for (int d = 0; d < int(directions); d++)
            for (int l = 0; l < layers; l++)
                c.images.push_back({.frame = f, .direction = d, .layer = l, .x = -int32_t(w) / 2,
                                    .y = -int32_t(h), .zar = figure(w, h, lcg, noise)});
    return c;
}

// ---- one 4 MiB compressed block: the loader against inflate alone ----

struct OneBlock {
    Bytes file;
    Sprite tables;
    std::span<const uint8_t> deflated; // the block's compressed list
    uint32_t listSize = 0;
};

const OneBlock& oneBlock()
{
    static const OneBlock b = [] {
        Lcg lcg;
        OneBlock made;
        kit::SpriteSpec spec{.sequences = {{.name = "walk", .words = {0, 1}}},
                             .collections = {animation("big", 16, 8, 2, 128, 216, true, lcg)}};
        made.file = kit::spriteBytes(spec);
        std::string err;
        if (!parseSprite(made.file, made.tables, false, err))
            std::abort();
        // "<spranim_img>\0" "2\0", then the list's size and the gzip stream.
        size_t at = made.tables.collections[0].blockOffset + 16;
        ByteReader r(made.file);
        r.seek(at);
        made.listSize = r.readU32();
        made.deflated = std::span<const uint8_t>(made.file).subspan(at + 4);
        return made;
    }();
    return b;
}

void BM_LoadCollection4MiB(benchmark::State& state)
{
    const OneBlock& b = oneBlock();
    for (auto _ : state) {
        Sprite sprite = b.tables;
        if (!loadCollectionImages(sprite, b.file, 0)) {
            state.SkipWithError(sprite.collections[0].error.c_str());
            break;
        }
        benchmark::DoNotOptimize(sprite.collections[0].images.data());
    }
    state.counters["block_MiB"] = double(b.deflated.size()) / kMiB;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.deflated.size()));
}
BENCHMARK(BM_LoadCollection4MiB)->Unit(benchmark::kMillisecond);

void BM_InflateGzip4MiB(benchmark::State& state)
{
    const OneBlock& b = oneBlock();
    std::string err;
    for (auto _ : state) {
        Bytes list;
        if (!inflateGzip(b.deflated, b.listSize, list, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        benchmark::DoNotOptimize(list.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.deflated.size()));
}
BENCHMARK(BM_InflateGzip4MiB)->Unit(benchmark::kMillisecond);

// ---- a 20 MiB file repacked: the trim against one memcpy ----

const Bytes& twentyMiB()
{
    static const Bytes file = [] {
        // The trim never looks inside a block, so the blocks are raw bytes.
        Lcg lcg;
        kit::SpriteSpec spec;
        for (int i = 0; i < 20; i++) {
            std::string name = "anim" + std::to_string(i);
            spec.sequences.push_back({.name = name, .words = {0, 1}, .collection = int16_t(i)});
            kit::SpriteCollectionSpec c{.name = name, .frames = 8, .directions = 8};
            c.list.resize(kMiB);
            for (uint8_t& byte : c.list)
                byte = uint8_t(lcg.next());
            spec.collections.push_back(std::move(c));
        }
        return kit::spriteBytes(spec);
    }();
    return file;
}

void BM_TrimSprite20MiB(benchmark::State& state)
{
    const Bytes& in = twentyMiB();
    std::string err;
    for (auto _ : state) {
        Bytes out;
        TrimStats stats;
        if (!trimSprite(in, KeepSet(), out, stats, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_TrimSprite20MiB)->Unit(benchmark::kMillisecond);

void BM_Memcpy20MiB(benchmark::State& state)
{
    const Bytes& in = twentyMiB();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(in.size()));
}
BENCHMARK(BM_Memcpy20MiB)->Unit(benchmark::kMillisecond);

// ---- verifying a trim against decoding what it kept once ----

struct Trimmed {
    Bytes in, out;
};

// Eight walking-figure animations, half of them named in the keep set.
const Trimmed& trimmed()
{
    static const Trimmed t = [] {
        Lcg lcg;
        kit::SpriteSpec spec;
        KeepSet keep;
        for (int i = 0; i < 8; i++) {
            std::string name = "anim" + std::to_string(i);
            spec.sequences.push_back({.name = name, .words = {0, 1}, .collection = int16_t(i)});
            spec.collections.push_back(animation(name, 8, 8, 2, 48, 80, false, lcg));
            if (i % 2 == 0)
                keep.names.insert(name);
        }
        Trimmed made{kit::spriteBytes(spec), {}};
        TrimStats stats;
        std::string err;
        if (!trimSprite(made.in, keep, made.out, stats, err) || stats.copied != 4)
            std::abort();
        return made;
    }();
    return t;
}

void BM_VerifyTrim(benchmark::State& state)
{
    const Trimmed& t = trimmed();
    std::string err;
    for (auto _ : state) {
        if (!verifyTrim(t.in, t.out, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.in.size()));
}
BENCHMARK(BM_VerifyTrim)->Unit(benchmark::kMillisecond);

// What the game would do to show every kept animation once: read the tables,
// load the kept blocks and decode every image in them.
void BM_DecodeKeptImages(benchmark::State& state)
{
    const Trimmed& t = trimmed();
    std::string err;
    Bytes pixels;
    for (auto _ : state) {
        Sprite sprite;
        if (!parseSprite(t.in, sprite, false, err)) {
            state.SkipWithError(err.c_str());
            break;
        }
        for (size_t i = 0; i < sprite.collections.size(); i += 2) {
            SpriteCollection& c = sprite.collections[i];
            if (!loadCollectionImages(sprite, t.in, i))
                std::abort();
            for (size_t j = 0; j < c.images.size(); j++)
                if (!decodeSpriteImage(c, j, pixels, err))
                    std::abort();
            c.images = {};
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(t.in.size()));
}
BENCHMARK(BM_DecodeKeptImages)->Unit(benchmark::kMillisecond);

} // namespace
