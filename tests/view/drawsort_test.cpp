// Drawing order of walls, objects and entities. Every expected order here was
// worked out by hand from the ordering rules; none is computed by test code.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <vector>

#include "view/drawsort.h"

namespace {

struct Box {
    int32_t minX, minY, minZ, maxX, maxY, maxZ;
};

struct Rect {
    int64_t left, top, right, bottom;
};

// An item whose keys are given, so a case can steer where the scan looks
// independently of the box it tests.
SortItem item(int32_t index, Box b, int64_t keyBack, int64_t keyFront, bool tile = false, Rect r = {0, 0, 10, 10},
              int64_t id = -1)
{
    SortItem s;
    int32_t box[6] = {b.minX, b.minY, b.minZ, b.maxX, b.maxY, b.maxZ};
    std::copy(box, box + 6, s.box);
    s.rect[0] = r.left, s.rect[1] = r.top, s.rect[2] = r.right, s.rect[3] = r.bottom;
    s.keyBack = keyBack;
    s.keyFront = keyFront;
    s.isTile = tile;
    s.id = id >= 0 ? id : (tile ? index : kEntitySortIdBase + index);
    s.index = index;
    return s;
}

std::vector<int32_t> order(std::vector<SortItem> items)
{
    orderSortItems(items);
    std::vector<int32_t> out;
    for (const SortItem& s : items)
        out.push_back(s.index);
    return out;
}

TEST(DrawSort, KeysOfABox)
{
    struct Case {
        Box box;
        int64_t front, back;
    };
    const Case cases[] = {
        {{0, 0, 0, 4, 2, 4}, 56, -12},
        {{-3, 5, 2, 1, 9, 6}, 19, -61},
        // 7 x (2^31 - 1) x 2 overflows 32 bits
        {{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX}, 42949672946, -42949672954},
    };
    for (const Case& c : cases) {
        SortItem s = item(0, c.box, 0, 0);
        EXPECT_EQ(boxKeyFront(s.box), c.front);
        EXPECT_EQ(boxKeyBack(s.box), c.back);
        setSortKeys(s);
        EXPECT_EQ(s.keyFront, c.front);
        EXPECT_EQ(s.keyBack, c.back);
    }
}

TEST(DrawSort, FewerThanTwoItemsAreUntouched)
{
    std::vector<SortItem> none;
    orderSortItems(none);
    EXPECT_TRUE(none.empty());

    std::vector<SortItem> one = {item(5, {1, 2, 3, 4, 5, 6}, 9, 8, true, {1, 2, 3, 4}, 77)};
    one[0].mark = 12345;
    orderSortItems(one);
    EXPECT_EQ(one[0].index, 5);
    EXPECT_EQ(one[0].mark, 12345u);
    EXPECT_EQ(one[0].keyBack, 9);
    EXPECT_EQ(one[0].id, 77);
}

// The smaller an item's keys, the farther it lies on x, so each would have
// to be drawn before all items with larger keys, but no two key ranges
// overlap: the result is plain keyFront order, larger first.
TEST(DrawSort, DisjointKeysAreNeverReordered)
{
    std::vector<SortItem> items;
    const int64_t fronts[] = {30, 70, 10, 50, 20, 60, 40};
    for (int32_t i = 0; i < 7; i++) {
        const int64_t f = fronts[i];
        const int32_t x = int32_t(1000 - 10 * f);
        items.push_back(item(i, {x, 0, 0, x + 10, 4, 4}, f - 9, f));
    }
    EXPECT_EQ(order(items), (std::vector<int32_t>{1, 5, 3, 6, 0, 4, 2}));
}

// Equal keyFronts keep their input order when nothing else separates them:
// neither the index nor the id, both out of input order here, may decide.
TEST(DrawSort, EqualKeysKeepInputOrder)
{
    std::vector<SortItem> items;
    const int64_t fronts[] = {5, 9, 5, 9, 5, 9};
    const int32_t indices[] = {0, 5, 4, 3, 2, 1};
    for (int32_t i = 0; i < 6; i++) {
        const Rect apart = {100 * i, 0, 100 * i + 50, 50};
        items.push_back(item(indices[i], {0, 0, 0, 4, 4, 4}, 0, fronts[i], i % 2 == 0, apart));
    }
    EXPECT_EQ(order(items), (std::vector<int32_t>{5, 3, 1, 0, 4, 2}));
}

// Two items: `first` has the larger keyFront and so is where the scan
// starts; `swapped` tells whether the second ends up drawn first.
TEST(DrawSort, PairRules)
{
    struct Case {
        const char* what;
        SortItem first, second;
        bool swapped;
    };
    const Box cube = {0, 0, 0, 4, 4, 4};
    const Case cases[] = {
        // the key gate
        {"second farther on x, keys overlapping", item(0, {0, 0, 0, 4, 4, 4}, 10, 100),
         item(1, {4, 0, 0, 8, 4, 4}, 0, 90), true},
        {"second farther on x, keys disjoint", item(0, {0, 0, 0, 4, 4, 4}, 95, 100), item(1, {4, 0, 0, 8, 4, 4}, 0, 90),
         false},
        {"keys only touching", item(0, {0, 0, 0, 4, 4, 4}, 90, 100), item(1, {4, 0, 0, 8, 4, 4}, 0, 90), false},
        // the screen rectangles
        {"rectangles side by side", item(0, {0, 0, 0, 4, 4, 4}, 0, 100, false, {0, 0, 10, 10}),
         item(1, {4, 0, 0, 8, 4, 4}, 0, 90, false, {10, 0, 20, 10}), false},
        {"rectangles one above the other", item(0, {0, 0, 0, 4, 4, 4}, 0, 100, false, {0, 10, 10, 20}),
         item(1, {4, 0, 0, 8, 4, 4}, 0, 90, false, {0, 0, 10, 10}), false},
        {"rectangles sharing one pixel, down right", item(0, {0, 0, 0, 4, 4, 4}, 0, 100, false, {0, 0, 10, 10}),
         item(1, {4, 0, 0, 8, 4, 4}, 0, 90, false, {9, 9, 20, 20}), true},
        {"rectangles sharing one pixel, up left", item(0, {0, 0, 0, 4, 4, 4}, 0, 100, false, {10, 10, 20, 20}),
         item(1, {4, 0, 0, 8, 4, 4}, 0, 90, false, {0, 0, 11, 11}), true},
        // Separation on one axis. The keyBacks are set so that the
        // tie-break, were it reached, would answer the other way.
        {"second nearer on x", item(0, {4, 0, 0, 8, 4, 4}, 0, 100), item(1, {0, 0, 0, 4, 4, 4}, 10, 90), false},
        {"second farther on z", item(0, {0, 0, 0, 4, 4, 4}, 10, 100), item(1, {0, 0, 4, 4, 4, 8}, 0, 90), true},
        {"second nearer on z", item(0, {0, 0, 4, 4, 4, 8}, 0, 100), item(1, {0, 0, 0, 4, 4, 4}, 10, 90), false},
        {"flat tile on a tile, listed first", item(0, {0, 4, 0, 4, 4, 4}, 10, 100, true),
         item(1, {0, 0, 0, 4, 4, 4}, 0, 90, true), true},
        {"flat tile on a tile, listed second", item(0, {0, 0, 0, 4, 4, 4}, 0, 100, true),
         item(1, {0, 4, 0, 4, 4, 4}, 10, 90, true), false},
        // Flat things level with each other count as each on top of the
        // other: an entity goes after a tile, two entities stay put.
        {"flat entity level with a flat tile", item(0, {0, 4, 0, 4, 4, 4}, 0, 100),
         item(1, {0, 4, 0, 4, 4, 4}, 0, 90, true), true},
        {"flat entities level", item(0, {0, 4, 0, 4, 4, 4}, 0, 100), item(1, {0, 4, 0, 4, 4, 4}, 10, 90), false},
        // An entity above a tile and also beyond its far x edge: for an
        // entity on top height wins; a tile on top goes by the x test.
        {"entity above and beyond a tile", item(0, {10, 4, 0, 12, 12, 2}, 0, 100),
         item(1, {0, 0, 0, 8, 4, 8}, 0, 90, true), true},
        {"tile above and beyond a tile", item(0, {10, 4, 0, 12, 12, 2}, 0, 100, true),
         item(1, {0, 0, 0, 8, 4, 8}, 0, 90, true), false},
        {"tile above and beyond an entity", item(0, {10, 4, 0, 12, 12, 2}, 0, 100, true),
         item(1, {0, 0, 0, 8, 4, 8}, 0, 90), false},
        // the height shortcut comes before the rectangles
        {"entity above a tile, rectangles apart", item(0, {10, 4, 0, 12, 12, 2}, 0, 100, false, {0, 0, 10, 10}),
         item(1, {0, 0, 0, 8, 4, 8}, 0, 90, true, {50, 50, 60, 60}), true},
        // interpenetrating boxes: the tie-break
        {"second reaches higher", item(0, cube, 0, 100), item(1, {1, 1, 1, 3, 5, 3}, 0, 90), false},
        {"second lower", item(0, cube, 0, 100), item(1, {1, 1, 1, 3, 3, 3}, 0, 90), true},
        {"same top, second's keyBack smaller", item(0, cube, 20, 100), item(1, cube, 10, 90), false},
        {"same top, second's keyBack larger", item(0, cube, 10, 100), item(1, cube, 20, 90), true},
        {"entity then tile", item(0, cube, 10, 100), item(1, cube, 10, 90, true), true},
        {"tile then entity", item(0, cube, 10, 100, true), item(1, cube, 10, 90), false},
        {"tiles, second id smaller", item(0, cube, 10, 100, true, {0, 0, 10, 10}, 7),
         item(1, cube, 10, 90, true, {0, 0, 10, 10}, 3), true},
        {"entities, second id larger", item(0, cube, 10, 100), item(1, cube, 10, 90), false},
        // Equal ids swap, swap back, see the circle and rescan without the
        // tie-break, which leaves them as they were.
        {"tiles, same id", item(0, cube, 10, 100, true, {0, 0, 10, 10}, 3),
         item(1, cube, 10, 90, true, {0, 0, 10, 10}, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // input order reversed, so the first sort has to put them right
        const std::vector<int32_t> want = c.swapped ? std::vector<int32_t>{1, 0} : std::vector<int32_t>{0, 1};
        EXPECT_EQ(order({c.second, c.first}), want);
    }
}

// Screen rectangle of a box: the extremes of its projected corners,
// sx = 6 (x - z), sy = -3 (x + z) - 7 y.
Rect projected(Box b)
{
    return {6 * int64_t(b.minX - b.maxZ), -3 * int64_t(b.maxX + b.maxZ) - 7 * int64_t(b.maxY),
            6 * int64_t(b.maxX - b.minZ), -3 * int64_t(b.minX + b.minZ) - 7 * int64_t(b.minY)};
}

// Three things with real keys and projected rectangles, each where one rule
// decides, or where a circle changes which rules apply.
TEST(DrawSort, ThreeThingScenes)
{
    struct Thing {
        Box box;
        bool tile;
        int64_t id; // -1: the default for the index
    };
    struct Case {
        const char* what;
        Thing things[3];
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        // 0 and 1 the same tile placed twice, 2 a tile inside them.
        // Keys 0, 1 [-24, 56], 2 [-4, 36]. Position 0: 1 before 0 on equal
        // ids, then 0 before 1 likewise: a circle, so 0's position is
        // rescanned without tie-breaks and 2 stays behind it. Position 1:
        // 2's lower top puts it before 1.
        {"same tile twice",
         {{{0, 0, 0, 4, 4, 4}, true, 5}, {{0, 0, 0, 4, 4, 4}, true, 5}, {{1, 1, 1, 3, 3, 3}, true, 9}},
         {0, 2, 1}},
        // Keys 0 [27, 71], 1 [39, 100], 2 [23, 70]; sorted 1 0 2. 1 stands
        // exactly on 2's top, so 2 goes first; 0 is farther on x than 2;
        // 0 and 1 interpenetrate and 1's lower top puts it first. Position 0:
        // 2 0 1, 0 2 1, 1 2 0 and 1 is back. Rescanned without the height
        // shortcut, 2 is nearer on x than 1 and stays, and 0 meets no strict
        // separation. Position 1: 0 before 2.
        {"circle through the height shortcut",
         {{{6, 1, 3, 7, 6, 4}, false, -1}, {{6, 2, 3, 8, 4, 8}, false, -1}, {{4, 0, 1, 5, 2, 5}, false, -1}},
         {1, 0, 2}},
        // Keys 0 [-34, 45], 1 [-12, 39], 2 [-18, 40]; sorted 0 2 1. 2 is
        // farther on z than 0, 1 farther on x than 2, and 0, interpenetrating
        // 1, goes before it by its lower top. Position 0: 2 0 1, 1 0 2,
        // 0 1 2 and 0 is back. Rescanned without the tie-break: 2 before 0
        // (2 1 0), 1 before 2 (1 2 0), and 1 stays. Position 1: 2 stays.
        {"circle through the tie-break",
         {{{0, 3, 2, 5, 8, 4}, true, -1}, {{3, 4, 3, 4, 9, 5}, false, -1}, {{2, 5, 4, 3, 10, 7}, false, -1}},
         {1, 2, 0}},
        // Keys 0 [6, 78], 1 [18, 58], 2 [11, 51]. 2 is nearer on z than 0
        // though its top is lower, and z decides; 0 and 1 are apart on
        // screen; 1 and 2 interpenetrate with equal tops and 1's larger
        // keyBack keeps it first. Nothing moves.
        {"nearer on z beats a lower top",
         {{{1, 1, 5, 4, 6, 8}, true, -1}, {{4, 2, 2, 5, 4, 5}, true, -1}, {{2, 2, 3, 5, 4, 4}, false, -1}},
         {0, 1, 2}},
        // Keys 0 [5, 56], 1 [16, 75], 2 [46, 79]; sorted 2 1 0. 2 lies
        // below 1 and is also nearer on z: below is tested first, so 2
        // stays first. 0 is apart on screen from both. Nothing moves.
        {"below beats nearer on z",
         {{{2, 0, 3, 3, 5, 5}, false, -1}, {{6, 5, 4, 8, 9, 7}, true, -1}, {{7, 2, 3, 9, 4, 4}, false, -1}},
         {2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SortItem> items;
        for (int32_t i = 0; i < 3; i++) {
            const Thing& t = c.things[i];
            items.push_back(item(i, t.box, 0, 0, t.tile, projected(t.box), t.id));
            setSortKeys(items.back());
        }
        EXPECT_EQ(order(items), c.want);
    }
}

// A swap brings a nearer item forward, so the items after it are no longer
// in key order; up to the farthest swap partner, a key gap must not end the
// scan. Keys are set apart from the boxes to build exactly that: D must be
// drawn before A, C before D, and everything else is apart on screen.
//   sorted: A [50, 100], B [80, 90], C [0, 70], D [0, 60]
//   i = 0: A and D overlap, D first: D B C A, limit 3
//          D and B: keys apart, but below the limit, so on to C
//          C first: C B D A; nothing else moves.
TEST(DrawSort, KeyGapBeforeTheLimitDoesNotEndTheScan)
{
    const std::vector<SortItem> items = {
        item(0, {0, 0, 0, 10, 4, 4}, 50, 100, false, {0, 0, 10, 10}),
        item(1, {0, 0, 0, 10, 4, 4}, 80, 90, false, {100, 0, 110, 10}),
        item(2, {20, 0, 0, 30, 4, 4}, 0, 70, false, {12, 0, 20, 10}),
        item(3, {10, 0, 0, 20, 4, 4}, 0, 60, false, {5, 0, 15, 10}),
    };
    EXPECT_EQ(order(items), (std::vector<int32_t>{2, 1, 3, 0}));
}

// A scene with its real keys and projected rectangles:
//   0: a long wall along x, nearest the viewer   box (0,0,0)-(40,12,2)
//      keys [-72, 294], rect (-12, -210, 240, 0)
//   1: a person on open ground behind it         box (4,0,6)-(6,8,8)
//      keys [22, 98], rect (-24, -98, 0, -30)
//   2: a crate behind the wall, to the right     box (20,0,6)-(24,4,10)
//      keys [158, 238], rect (60, -130, 108, -78)
//   3: a person standing on the crate            box (21,4,7)-(23,12,9)
//      keys [124, 200], rect (72, -180, 96, -112)
// Sorted: wall, crate, person on crate, person. The wall is nearer on z than
// each of the others and goes last, one swap at a time; the person on the
// crate stays after the crate by height; the person on the ground, nearer
// on x and apart on screen from both, stays after them.
TEST(DrawSort, WallCrateAndPeople)
{
    const Box boxes[] = {{0, 0, 0, 40, 12, 2}, {4, 0, 6, 6, 8, 8}, {20, 0, 6, 24, 4, 10}, {21, 4, 7, 23, 12, 9}};
    const Rect rects[] = {{-12, -210, 240, 0}, {-24, -98, 0, -30}, {60, -130, 108, -78}, {72, -180, 96, -112}};
    const int64_t backs[] = {-72, 22, 158, 124}, fronts[] = {294, 98, 238, 200};
    const bool tiles[] = {true, false, true, false};
    std::vector<SortItem> items;
    for (int32_t i = 0; i < 4; i++) {
        items.push_back(item(i, boxes[i], backs[i], fronts[i], tiles[i], rects[i]));
        SortItem check = items.back();
        setSortKeys(check);
        ASSERT_EQ(check.keyBack, backs[i]);
        ASSERT_EQ(check.keyFront, fronts[i]);
    }
    EXPECT_EQ(order(items), (std::vector<int32_t>{2, 3, 1, 0}));
}

// Three boxes that each must be drawn before the next, in a circle:
//   P (10,5,0)-(20,10,10)  keys [10, 180]   before Q: Q is nearer on x
//   Q (0,0,5)-(10,10,25)   keys [-25, 245]  before R: R is nearer on z
//   R (5,0,-5)-(15,5,5)    keys [-30, 140]  before P: R is below P
// Sorted Q P R. Position 0: P before Q (P Q R), R before P (R Q P), Q
// before R (Q R P) and Q came back: a circle. Relaxed, the same three
// separations still hold: P Q R, R P Q, Q P R, and Q is back again, so
// position 0 keeps Q. Position 1: R before P (Q R P), and nothing moves
// after that.
TEST(DrawSort, CircleOfThreeEnds)
{
    const std::vector<SortItem> items = {
        item(0, {10, 5, 0, 20, 10, 10}, 10, 180),
        item(1, {0, 0, 5, 10, 10, 25}, -25, 245),
        item(2, {5, 0, -5, 15, 5, 5}, -30, 140),
    };
    for (const SortItem& s : items) {
        SortItem check = s;
        setSortKeys(check);
        ASSERT_EQ(check.keyBack, s.keyBack);
        ASSERT_EQ(check.keyFront, s.keyFront);
    }
    const std::vector<int32_t> want = {1, 2, 0};
    // marks left from an earlier frame must not look like part of a circle
    for (uint32_t stale : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(stale);
        std::vector<SortItem> marked = items;
        for (SortItem& s : marked)
            s.mark = stale;
        EXPECT_EQ(order(marked), want);
    }
    // the same boxes given in every input order
    const int32_t perms[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& p : perms)
        EXPECT_EQ(order({items[p[0]], items[p[1]], items[p[2]]}), want);
}

} // namespace
