// The drawing order over arbitrary boxes, rectangles and keys: it must end,
// keep every item exactly once and unchanged, and not depend on what `mark`
// held before.
//
// Input: one mode byte, then 14 bytes per item (at most kMaxItems):
//   box 6 x int8, rect 4 x int8, keyBack and keyFront offsets 2 x int8,
//   kind (bit 0 tile, the rest a small id so equal ids happen), stale mark.
// Mode bit 0: keys taken from the box plus the offsets, else raw offsets;
// bit 1: rectangles projected from the box, else raw; bit 2: coordinates
// scaled by 2^24, near the ends of int32, for the 64-bit key arithmetic.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/drawsort.h"

namespace {

constexpr size_t kItemBytes = 14;
constexpr size_t kMaxItems = 300;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

SortItem readItem(const uint8_t* p, uint8_t mode, int32_t index)
{
    SortItem s;
    const int32_t scale = (mode & 4) ? int32_t(1) << 24 : 1;
    for (int k = 0; k < 6; k++)
        s.box[k] = int32_t(int8_t(p[k])) * scale;
    if (mode & 2) {
        const int64_t minX = s.box[0], minY = s.box[1], minZ = s.box[2];
        const int64_t maxX = s.box[3], maxY = s.box[4], maxZ = s.box[5];
        s.rect[0] = 6 * (minX - maxZ);
        s.rect[1] = -3 * (maxX + maxZ) - 7 * maxY;
        s.rect[2] = 6 * (maxX - minZ);
        s.rect[3] = -3 * (minX + minZ) - 7 * minY;
    } else {
        for (int k = 0; k < 4; k++)
            s.rect[k] = int8_t(p[6 + k]);
    }
    const int64_t back = int8_t(p[10]), front = int8_t(p[11]);
    if (mode & 1) {
        setSortKeys(s);
        s.keyBack += back;
        s.keyFront += front;
    } else {
        s.keyBack = back;
        s.keyFront = front;
    }
    s.isTile = p[12] & 1;
    s.id = (p[12] >> 1) + (s.isTile ? 0 : kEntitySortIdBase);
    s.mark = p[13];
    s.index = index;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    size_t n = (size - 1) / kItemBytes;
    if (n > kMaxItems)
        n = kMaxItems;
    std::vector<SortItem> items;
    items.reserve(n);
    for (size_t i = 0; i < n; i++)
        items.push_back(readItem(data + 1 + i * kItemBytes, mode, int32_t(i)));

    const std::vector<SortItem> input = items;
    std::vector<SortItem> again = items;
    for (size_t i = 0; i < again.size(); i++)
        again[i].mark = uint32_t(i) * 2654435761u;

    orderSortItems(items);
    std::vector<uint8_t> seen(n, 0);
    for (const SortItem& s : items) {
        check(s.index >= 0 && size_t(s.index) < n && !seen[size_t(s.index)]);
        seen[size_t(s.index)] = 1;
        const SortItem& was = input[size_t(s.index)];
        for (int k = 0; k < 6; k++)
            check(s.box[k] == was.box[k]);
        for (int k = 0; k < 4; k++)
            check(s.rect[k] == was.rect[k]);
        check(s.keyBack == was.keyBack && s.keyFront == was.keyFront && s.isTile == was.isTile && s.id == was.id);
    }

    orderSortItems(again);
    for (size_t i = 0; i < n; i++)
        check(again[i].index == items[i].index);
    return 0;
}
