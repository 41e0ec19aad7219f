#pragma once
// The back-to-front order of the walls, objects and entities of one frame.
//
// Keys and boxes only say which of two overlapping things is farther, and
// that relation is not transitive (three boxes can each hide the next), so
// no comparison sort can settle it. orderSortItems sorts by keyFront, larger
// (farther) first, and then settles the list position by position, pulling
// forward any later item that must be drawn before the current one. For an
// item A after the current item B whose key ranges overlap, the first of
// these that applies decides:
//   - one on top of the other: an entity whose bottom is at or above the
//     other's top is drawn after it (a tile on top gets no such shortcut and
//     falls through to the tests below);
//   - screen rectangles that do not overlap, or A entirely nearer on x or z,
//     or entirely above B: B stays first;
//   - B entirely nearer on x or z, or A entirely below B: A comes first;
//   - boxes that interpenetrate: larger maxY later, then larger keyBack
//     first, then tiles before entities, then smaller id first.
// When pulling items forward runs in a circle, the current position is
// rescanned with only the strict box tests (no height shortcut, no
// tie-break); a second circle leaves that position as it stands.
//
// Every call is deterministic: equal keyFronts keep their input order, and
// the result depends only on the items' fields other than `mark`. Nothing is
// allocated: the first sort orders by keyFront and input position in place,
// which is exactly the stable order without std::stable_sort's buffer. The
// result is a permutation of the input. The walk always ends; adversarial
// input can cost up to about (2/3) n^3 pair tests, a map about n times the
// number of items whose key ranges overlap one item's (some 100 on a busy
// frame of 2,000).
#include <cstdint>
#include <span>

// An entity's id: entity ids sort after every tile prototype index.
inline constexpr int64_t kEntitySortIdBase = int64_t(1) << 30;

struct SortItem {
    int32_t box[6] = {0, 0, 0, 0, 0, 0}; // min x, y, z, max x, y, z (world units)
    int64_t rect[4] = {0, 0, 0, 0};      // left, top, right, bottom (screen pixels, right and bottom exclusive)
    int64_t keyBack = 0, keyFront = 0;   // larger is farther from the viewer
    bool isTile = false;                 // a placed tile; false for an entity
    int64_t id = 0;                      // tile prototype index, or kEntitySortIdBase + entity index
    uint32_t mark = 0;                   // scratch for orderSortItems; any value on entry, unspecified after
    int32_t index = 0;                   // placed-tile or entity index, for the caller
};

// The depth of a box's nearest bottom corner and of its farthest top corner.
// Computed in 64 bits: 7 x (2 x 2^31) does not fit in 32.
inline int64_t boxKeyFront(const int32_t (&box)[6])
{
    return 7 * (int64_t(box[3]) + box[5]) - 6 * int64_t(box[1]);
}
inline int64_t boxKeyBack(const int32_t (&box)[6])
{
    return 7 * (int64_t(box[0]) + box[2]) - 6 * int64_t(box[4]);
}

// Fills keyFront and keyBack from the box.
inline void setSortKeys(SortItem& item)
{
    item.keyFront = boxKeyFront(item.box);
    item.keyBack = boxKeyBack(item.box);
}

// Puts `items` in drawing order, first drawn first. Lists of fewer than two
// items are left untouched.
void orderSortItems(std::span<SortItem> items);
