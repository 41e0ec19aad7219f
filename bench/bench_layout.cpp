// Map layouts beside the simplest peer that touches the same bytes:
//   BM_ReadMapLayout (300,000 elements) vs BM_MemcpyLayout   (target: 1/8 of its rate or better)
//   BM_PlaceTiles (300,000 elements, floor index included)    (target: 150 ns per element or less)
//   BM_LoadPrototypes (1,000 one-frame tiles) vs BM_DecodeFramesOnly (target: within 1.5x)
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/assetdir.h"
#include "common/bytereader.h"
#include "common/resources.h"
#include "common/zar.h"
#include "data/maplayout.h"
#include "data/placing.h"
#include "data/tilefile.h"
#include "kit/map_writer.h"
#include "kit/tile_writer.h"
#include "kit/tree.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes& bigMap()
{
    // Built once: 300,000 elements whose prototype alternates between 1 and 2, the "floor" and
    // "wall" names; name 0 is empty.
    static const Bytes bytes = [] {
        kit::MapSpec map;
        map.names = {"", "floor", "wall"};
        map.records.resize(2);
        map.records[0].surface = 1;
        kit::MapRegionSpec region;
        for (int i = 0; i < 300000; i++) {
            kit::MapElementSpec e;
            e.prototype = int16_t(1 + i % 2);
            // A grid 600 cells wide of 4-unit cells: i = 601 gives x = 4, z = 4; i / 360000 is 0
            // for every i below 300,000, so every element has y = 0.
            e.min[0] = (i % 600) * 4, e.min[1] = (i / 360000) * 3, e.min[2] = (i / 600) * 4;
            // max y equals min y, so every box is flat.
            e.max[0] = e.min[0] + 4, e.max[1] = e.min[1], e.max[2] = e.min[2] + 4;
            region.elements.push_back(e);
        }
        map.regions = {region};
        return kit::mapManagerBytes(map);
    }();
    return bytes;
}

void BM_ReadMapLayout(benchmark::State& state)
{
    const Bytes& map = bigMap();
    for (auto _ : state) {
        // A fresh layout each iteration, so building its vectors is part of the time.
        MapLayout layout;
        std::string err;
        readMapLayout(map, layout, err);
        benchmark::DoNotOptimize(layout.elements.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size()));
}

// Copies the same bytes BM_ReadMapLayout reads; the bytes-per-second rates of the two are the
// ratio to watch.
void BM_MemcpyLayout(benchmark::State& state)
{
    const Bytes& map = bigMap();
    Bytes copy(map.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), map.data(), map.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(map.size()));
}

void BM_PlaceTiles(benchmark::State& state)
{
    MapLayout layout;
    std::string err;
    // The map is read once outside the loop so only placement is timed.
    readMapLayout(bigMap(), layout, err);
    std::vector<TilePrototype> protos(layout.names.size());
    // Entry 0 stays default because name 0 is empty; every other prototype is marked loaded with
    // one 48x24 frame.
    for (size_t j = 1; j < protos.size(); j++) {
        protos[j].loaded = true;
        protos[j].first.width = 48, protos[j].first.height = 24;
        protos[j].frameCount = 1;
    }
    for (auto _ : state) {
        ScreenBounds bounds;
        PlaceCounts counts;
        benchmark::DoNotOptimize(placeTiles(layout, protos, RoofRule{}, bounds, counts).data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(layout.elements.size()));
}

// files keeps each tile's bytes so BM_DecodeFramesOnly parses exactly what was written to the
// directory.
struct TileSet {
    kit::TempDir dir;
    ResourceIndex index;
    MapLayout layout;
    AssetDirectory tiles;
    std::vector<Bytes> files;
};

void fill(TileSet& s)
{
    std::vector<kit::TreeEntry> entries;
    kit::MapSpec map;
    kit::MapRegionSpec region;
    for (int i = 0; i < 1000; i++) {
        kit::TileSpec t;
        // One 48x24 frame per tile, using colour index 1, 2 or 3 in turn, with an offset of -24,
        // -24.
        t.frames = {{kit::tileFrameZar(48, 24, uint8_t(1 + i % 3)), -24, -24}};
        t.palette = {0, 0x00FF0000, 0x0000FF00, 0x000000FF};
        std::string name = "t" + std::to_string(i);
        map.names.push_back(name);
        kit::MapElementSpec e;
        e.prototype = int16_t(i + 1);
        region.elements.push_back(e);
        s.files.push_back(kit::tileBytes(t));
        // The tiles/ prefix and .til suffix are what buildAssetDirectory filters on below.
        entries.push_back({.path = "tiles/" + name + ".til", .data = s.files.back()});
    }
    map.regions = {region};
    // The files must be on disk before the root is mounted, and mounted before the asset directory
    // is built from the index.
    kit::writeTree(s.dir.path(), entries);
    std::string errors;
    s.index.mountRoot(s.dir.path(), errors);
    std::string err;
    readMapLayout(kit::mapManagerBytes(map), s.layout, err);
    s.tiles = buildAssetDirectory(s.index, s.dir.path(), "tiles/", ".til");
}

TileSet& tileSet()
{
    static TileSet set;
    // Initialising a function-local static runs fill exactly once, on first call, whichever
    // benchmark comes first.
    static bool filled = (fill(set), true);
    (void)filled;
    return set;
}

void BM_LoadPrototypes(benchmark::State& state)
{
    TileSet& s = tileSet();
    for (auto _ : state) {
        PrototypeCounts counts;
        benchmark::DoNotOptimize(loadTilePrototypes(s.layout, s.tiles, s.index, counts, false).data());
    }
    // One item per tile, 1,000 per iteration, matching BM_DecodeFramesOnly.
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

void BM_DecodeFramesOnly(benchmark::State& state)
{
    TileSet& s = tileSet();
    // Every file is parsed up front, so the loop times only frame decoding, the part loading
    // shares with it.
    std::vector<TileFile> parsed(s.files.size());
    for (size_t i = 0; i < s.files.size(); i++) {
        std::string err;
        parseTileFile(s.files[i], parsed[i], err);
    }
    for (auto _ : state) {
        for (TileFile& t : parsed) {
            std::vector<uint8_t> pixels;
            int32_t w = 0, h = 0;
            std::string err;
            decodeTileFrame(t, 0, pixels, w, h, err);
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}

} // namespace

BENCHMARK(BM_ReadMapLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaceTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPrototypes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFramesOnly)->Unit(benchmark::kMillisecond);
