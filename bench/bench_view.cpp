// Drawing order of one frame's walls, objects and entities:
//   BM_SortItems (2,000 items of a map: walls, crates, people)
//                                                (target: 10x BM_StableSortKeyFront or less)
//   BM_StableSortKeyFront (only std::stable_sort by keyFront of the same items)
// Both copy the unsorted items into a reused buffer first, so the copy
// cancels out of the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "view/drawsort.h"

namespace {

// A fixed pseudo-random sequence, so every run measures the same map.
struct Sequence {
    uint32_t state = 12345;
    int32_t below(int32_t n)
    {
        state = state * 1664525u + 1013904223u;
        return int32_t((state >> 8) % uint32_t(n));
    }
};

SortItem make(int32_t minX, int32_t minY, int32_t minZ, int32_t maxX, int32_t maxY, int32_t maxZ, bool tile,
              int64_t id, int32_t index)
{
    SortItem s;
    const int32_t box[6] = {minX, minY, minZ, maxX, maxY, maxZ};
    std::copy(box, box + 6, s.box);
    // the box's projected corners, as the sprite of a well-made tile covers them
    s.rect[0] = 6 * int64_t(minX - maxZ);
    s.rect[1] = -3 * int64_t(maxX + maxZ) - 7 * int64_t(maxY);
    s.rect[2] = 6 * int64_t(maxX - minZ);
    s.rect[3] = -3 * int64_t(minX + minZ) - 7 * int64_t(minY);
    setSortKeys(s);
    s.isTile = tile;
    s.id = tile ? id : kEntitySortIdBase + id;
    s.index = index;
    return s;
}

// A frame's sort items as a map gives them: flat floors go to the floor
// list and never reach the sort, so the items are the walls (every fifth
// cell edge of 40 x 40 cells of 8 units), 1,200 crates and other objects
// on the floor and 160 people, 2,000 in all, in the order a frame collects
// them (placed tiles, then entities).
std::vector<SortItem> mapItems()
{
    constexpr int32_t kCells = 40, kCell = 8;
    std::vector<SortItem> items;
    Sequence s;
    int32_t index = 0;
    for (int32_t cx = 0; cx < kCells; cx++)
        for (int32_t cz = 0; cz < kCells; cz++) {
            const int32_t x = cx * kCell, z = cz * kCell;
            if (cx % 5 == 0)
                items.push_back(make(x, 0, z, x + 1, 12, z + kCell, true, 2, index++));
            if (cz % 5 == 0)
                items.push_back(make(x, 0, z, x + kCell, 12, z + 1, true, 3, index++));
        }
    for (int32_t i = 0; i < 1200; i++) {
        const int32_t x = s.below(kCells * kCell - 4), z = s.below(kCells * kCell - 4);
        const int32_t h = 1 + s.below(4);
        items.push_back(make(x, 0, z, x + 4, h, z + 4, true, 4 + s.below(6), index++));
    }
    for (int32_t i = 0; i < 160; i++) {
        const int32_t x = s.below(kCells * kCell - 2), z = s.below(kCells * kCell - 2);
        items.push_back(make(x, 0, z, x + 2, 8, z + 2, false, i, int32_t(i)));
    }
    return items;
}

void BM_SortItems(benchmark::State& state)
{
    const std::vector<SortItem> items = mapItems();
    std::vector<SortItem> work(items.size());
    for (auto _ : state) {
        std::copy(items.begin(), items.end(), work.begin());
        orderSortItems(work);
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(items.size()));
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_SortItems);

void BM_StableSortKeyFront(benchmark::State& state)
{
    const std::vector<SortItem> items = mapItems();
    std::vector<SortItem> work(items.size());
    for (auto _ : state) {
        std::copy(items.begin(), items.end(), work.begin());
        std::stable_sort(work.begin(), work.end(),
                         [](const SortItem& a, const SortItem& b) { return a.keyFront > b.keyFront; });
        benchmark::DoNotOptimize(work.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(items.size()));
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_StableSortKeyFront);

} // namespace
