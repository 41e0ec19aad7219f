#include "view/drawsort.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace {

enum : int { kMinX, kMinY, kMinZ, kMaxX, kMaxY, kMaxZ };
enum : int { kLeft, kTop, kRight, kBottom };

bool rectsOverlap(const SortItem& a, const SortItem& b)
{
    return !(b.rect[kRight] <= a.rect[kLeft] || a.rect[kRight] <= b.rect[kLeft] ||
             b.rect[kBottom] <= a.rect[kTop] || a.rect[kBottom] <= b.rect[kTop]);
}

// Whether `a`, now after `b` and with overlapping keys, has to be drawn
// before it. Relaxed mode keeps only the strict separations: it is used
// after a circle, which the height shortcut or the tie-break closed.
bool drawnBefore(const SortItem& a, const SortItem& b, bool relaxed)
{
    const int32_t* ab = a.box;
    const int32_t* bb = b.box;
    if (!relaxed) {
        // An entity's bounds may poke out past the far edges of what it
        // stands on, which the x and z tests below would read as "behind".
        if (bb[kMaxY] <= ab[kMinY] && !a.isTile)
            return false;
        if (ab[kMaxY] <= bb[kMinY] && !b.isTile)
            return true;
    }
    if (!rectsOverlap(a, b) || ab[kMaxX] <= bb[kMinX] || bb[kMaxY] <= ab[kMinY] || ab[kMaxZ] <= bb[kMinZ])
        return false;
    if (bb[kMaxX] <= ab[kMinX] || ab[kMaxY] <= bb[kMinY] || bb[kMaxZ] <= ab[kMinZ])
        return true;
    if (relaxed)
        return false;
    // The boxes interpenetrate: any fixed answer is as good as another, as
    // long as it does not depend on where the items happen to lie.
    if (bb[kMaxY] != ab[kMaxY])
        return bb[kMaxY] > ab[kMaxY];
    if (a.keyBack != b.keyBack)
        return a.keyBack > b.keyBack;
    if (a.isTile != b.isTile)
        return a.isTile;
    return b.id >= a.id;
}

// keyFront descending, ties in input order. `mark` carries the input
// position so an in-place sort gives exactly the stable order without the
// buffer std::stable_sort would allocate on every frame (positions fit:
// a frame holds far fewer than 2^32 items).
void sortByKeyFront(std::span<SortItem> items)
{
    for (size_t i = 0; i < items.size(); i++)
        items[i].mark = uint32_t(i);
    std::sort(items.begin(), items.end(), [](const SortItem& x, const SortItem& y) {
        return x.keyFront != y.keyFront ? x.keyFront > y.keyFront : x.mark < y.mark;
    });
}

// What the scan compares every later item against: the current item's keys
// and rectangle, and its bottom, at or below which a later item is
// something it stands on (INT32_MIN when that shortcut is off; a box whose
// top is INT32_MIN then merely gets the full rules for nothing).
struct Probe {
    int64_t keyBack, keyFront;
    int64_t left, top, right, bottom;
    int32_t standsOn;
};

Probe probeOf(const SortItem& b, bool relaxed)
{
    const bool shortcut = !relaxed && !b.isTile;
    return {b.keyBack,      b.keyFront,      b.rect[kLeft], b.rect[kTop],
            b.rect[kRight], b.rect[kBottom], shortcut ? b.box[kMinY] : INT32_MIN};
}

// The first position from `j` on that the full rules must look at, or
// items.size() when the scan ends first. Most items near in depth are far
// apart on screen, and only the height shortcut can pull such an item
// forward, so this cheap test passes over them without changing the
// result. The non-short-circuit operators are deliberate: each comparison
// alone is a coin toss, their combination almost always false.
size_t nextCandidate(std::span<const SortItem> items, size_t j, const Probe& p, size_t limit)
{
    for (; j < items.size(); j++) {
        const SortItem& a = items[j];
        if (!(a.keyBack < p.keyFront && p.keyBack < a.keyFront)) {
            if (j >= limit) // so always once the limit is at or before the current item
                break;
            continue;
        }
        const bool overlap = (a.rect[kLeft] < p.right) & (p.left < a.rect[kRight]) & (a.rect[kTop] < p.bottom) &
                             (p.top < a.rect[kBottom]);
        if (overlap | (a.box[kMaxY] <= p.standsOn))
            return j;
    }
    return items.size();
}

} // namespace

// Why the walk ends. Each position is scanned in at most two modes, and the
// stamp changes only between modes. Within a mode every item that leaves
// position i is stamped, so the items brought to i are all different until
// one repeats, which ends the mode; there are only n - i of them. Every
// swap restarts a scan of at most n - i items, hence the cubic bound.
//
// The stamp starts over on every call and grows by at most three per
// position, so below 2^30 items it cannot wrap into a value some item still
// carries; marks left by an earlier frame are cleared first for the same
// reason.
void orderSortItems(std::span<SortItem> items)
{
    const size_t n = items.size();
    if (n < 2)
        return;
    sortByKeyFront(items);
    for (SortItem& item : items)
        item.mark = 0;
    uint32_t stamp = 1;
    // Every position before `limit` may hold an item a swap brought there out
    // of key order, so a key gap there does not mean that all later items
    // are nearer as well.
    size_t limit = 0;
    for (size_t i = 0; i + 1 < n; i++, stamp++) {
        bool relaxed = false;
        size_t j = i + 1;
        while ((j = nextCandidate(items, j, probeOf(items[i], relaxed), limit)) < n) {
            if (!drawnBefore(items[j], items[i], relaxed)) {
                j++;
                continue;
            }
            limit = std::max(limit, j);
            items[i].mark = stamp;
            std::swap(items[i], items[j]);
            if (items[i].mark == stamp) {
                stamp++;
                if (relaxed)
                    break;
                relaxed = true;
            }
            j = i + 1;
        }
    }
}
