/*
 * Builds a walkability grid with one cell per world unit over the x and z extent of the placed
 * tile boxes. axisRange sizes each axis and, when the span is too wide, keeps only the busiest
 * window of box starts. Floors are laid in a first pass so that the obstacle pass compares against
 * final floor heights; obstacles then set blocked, obstacle height and cover. markOccupied applies
 * the same "more than 3 above the floor" test to actors.
 */
#include "sim/navgrid.h"

#include <algorithm>

#include "common/strformat.h"

namespace {

bool isFloorKind(uint8_t kind)
{
    return kind == 1 || kind == 3 || kind == 4;
}

int16_t clampHeight(int64_t y)
{
    // The clamp stops at -32767 because -32768 is kNoHeight.
    return int16_t(std::clamp<int64_t>(y, -32767, 32767));
}

uint8_t coverOf(uint16_t flags)
{
    // For example flags 0 give 3, flags 1 give 1, and flags 9 give 2.
    if (!(flags & 1) && !(flags & 4))
        return 3;
    return (flags & 8) ? 2 : 1;
}

// The start of the kMaxNavCells-wide window holding the most of `starts`,
// the lowest such start on a tie.
int64_t busiestWindow(std::vector<int64_t> starts)
{
    // Runs two pointers over the sorted starts; hi only moves forward. For each distinct start, hi
    // - lo counts the starts in [start, start + kMaxNavCells). For starts {0, 10, 5000}, the
    // window at 0 holds 2 and the one at 5000 holds 1, so 0 is chosen. The strict > keeps the
    // lowest start on a tie.
    std::sort(starts.begin(), starts.end());
    size_t best = 0, bestCount = 0, hi = 0;
    for (size_t lo = 0; lo < starts.size(); lo++) {
        if (lo > 0 && starts[lo] == starts[lo - 1])
            continue;
        while (hi < starts.size() && starts[hi] < starts[lo] + kMaxNavCells)
            hi++;
        if (hi - lo > bestCount)
            best = lo, bestCount = hi - lo;
    }
    return starts.empty() ? 0 : starts[best];
}

// The axis [lo, hi] of the placed boxes, cut to the busiest window when wider
// than the grid may be.
void axisRange(const MapLayout& layout, const std::vector<PlacedTile>& placed, int axis, int64_t& origin,
               int64_t& cells, int64_t& span)
{
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    std::vector<int64_t> starts;
    starts.reserve(placed.size());
    for (const PlacedTile& t : placed) {
        const MapElement& e = layout.elements[t.element];
        lo = std::min<int64_t>(lo, e.min[axis]);
        hi = std::max<int64_t>(hi, e.max[axis]);
        starts.push_back(e.min[axis]);
    }
    // Here max is counted inclusively: boxes 10..19 and 30..39 give origin 10 and span 30. A
    // windowed axis is positioned by box starts alone, and forCells cuts any box that reaches past
    // the window.
    span = std::max<int64_t>(hi - lo + 1, 1); // boxes stored upside down leave hi below lo
    origin = lo;
    cells = span;
    if (span > kMaxNavCells) {
        origin = busiestWindow(std::move(starts));
        cells = kMaxNavCells;
    }
}

// Calls f(cell) for each cell of the box [x0, x1) x [z0, z1) inside the grid.
template <class F>
void forCells(const NavGrid& g, int64_t x0, int64_t x1, int64_t z0, int64_t z1, F f)
{
    // The box is clipped to the grid with max exclusive. A box entirely outside gives empty
    // ranges, so f is never called.
    x0 = std::max<int64_t>(x0, g.originX), z0 = std::max<int64_t>(z0, g.originZ);
    x1 = std::min<int64_t>(x1, int64_t(g.originX) + g.width);
    z1 = std::min<int64_t>(z1, int64_t(g.originZ) + g.depth);
    for (int64_t z = z0; z < z1; z++)
        for (int64_t x = x0; x < x1; x++)
            f(size_t(z - g.originZ) * size_t(g.width) + size_t(x - g.originX));
}

void addFloor(NavGrid& g, const MapElement& e, const TileHeader& proto)
{
    int16_t top = clampHeight(e.max[1]);
    forCells(g, e.min[0], e.max[0], e.min[2], e.max[2], [&](size_t c) {
        // The highest floor wins, and the material always follows the floor that won.
        if (g.floorHeight[c] == kNoHeight || g.floorHeight[c] < top) {
            g.floorHeight[c] = top;
            g.floorMaterial[c] = proto.material;
        }
    });
}

void addObstacle(NavGrid& g, const MapElement& e, const TileHeader& proto)
{
    int16_t top = clampHeight(e.max[1]);
    forCells(g, e.min[0], e.max[0], e.min[2], e.max[2], [&](size_t c) {
        // A cell with no floor is never blocked by an obstacle.
        if (g.floorHeight[c] != kNoHeight && g.floorHeight[c] < top - 3)
            g.blocked[c] = 1;
        if (g.obstacleHeight[c] == kNoHeight || g.obstacleHeight[c] < top)
            g.obstacleHeight[c] = top;
        if (top >= g.obstacleHeight[c])
            g.coverCode[c] = coverOf(proto.flags);
    });
}

} // namespace

bool navCell(const NavGrid& g, int64_t x, int64_t z, size_t& cell)
{
    int64_t cx = x - g.originX, cz = z - g.originZ;
    // Outside the grid, false is returned and `cell` is left untouched.
    if (cx < 0 || cz < 0 || cx >= g.width || cz >= g.depth)
        return false;
    cell = size_t(cz) * size_t(g.width) + size_t(cx);
    return true;
}

NavGrid buildNavGrid(const MapLayout& layout, const std::vector<PlacedTile>& placed)
{
    NavGrid g;
    if (placed.empty())
        return g;
    int64_t ox, oz, w, d, spanX, spanZ;
    axisRange(layout, placed, 0, ox, w, spanX);
    axisRange(layout, placed, 2, oz, d, spanZ);
    if (spanX > kMaxNavCells || spanZ > kMaxNavCells)
        g.clipped = strformat("nav grid clipped to %lldx%lld (tiles span %lldx%lld)", (long long)w, (long long)d,
                              (long long)spanX, (long long)spanZ);
    // The casts fit because width and depth are at most kMaxNavCells.
    g.originX = int32_t(ox), g.originZ = int32_t(oz), g.width = int32_t(w), g.depth = int32_t(d);
    size_t n = size_t(w) * size_t(d);
    g.floorHeight.assign(n, kNoHeight);
    g.floorMaterial.assign(n, 0);
    g.blocked.assign(n, 0);
    g.obstacleHeight.assign(n, kNoHeight);
    g.coverCode.assign(n, 0);
    g.occupied.assign(n, 0);
    // Every floor must come before any obstacle; an obstacle placed before its floor would never
    // set blocked.
    for (const PlacedTile& t : placed)
        if (isFloorKind(layout.records[size_t(t.prototype)].surface))
            addFloor(g, layout.elements[t.element], layout.records[size_t(t.prototype)]);
    for (const PlacedTile& t : placed)
        if (!isFloorKind(layout.records[size_t(t.prototype)].surface))
            addObstacle(g, layout.elements[t.element], layout.records[size_t(t.prototype)]);
    return g;
}

size_t walkableCells(const NavGrid& g)
{
    size_t n = 0;
    for (size_t c = 0; c < g.floorHeight.size(); c++)
        n += g.floorHeight[c] != kNoHeight && !g.blocked[c];
    return n;
}

void markOccupied(NavGrid& g, int64_t x, int64_t z, int64_t top, const Footprint& fp)
{
    // w / 2 truncates: width 4 at x = 10 covers 8..11, and width 5 covers 8..12.
    int64_t w = std::max(fp.width, 1), d = std::max(fp.depth, 1);
    int64_t x0 = x - w / 2, z0 = z - d / 2;
    forCells(g, x0, x0 + w, z0, z0 + d, [&](size_t c) {
        // A cell with no floor is never marked occupied.
        if (g.floorHeight[c] != kNoHeight && g.floorHeight[c] < top - 3)
            g.occupied[c] = 1;
    });
}
