/*
 * Turns a map layout into drawable tiles in two stages. loadTilePrototypes reads the tile file of
 * each prototype the layout uses, keeping frame 0 apart and, for animated ones, every frame.
 * placeTiles then projects each element whose prototype loaded onto the screen, drops hidden and
 * roof-removed ones, and records depth keys and whether the tile draws flat, using a per-cell
 * index of the lowest floor built once per call. animatedFrame and animatedRectangle are applied
 * per tick afterwards and rely on the frames vector that loadPrototype fills.
 */
#include "data/placing.h"

#include <cstdio>
#include <unordered_map>

#include "common/assetdir.h"
#include "common/resources.h"
#include "data/tilefile.h"

namespace {

// The offsets are copied before decoding, so they are set even when decoding fails; size and RGBA
// pixels come from decodeTileFrame.
bool decodeFrame(TileFile& tile, size_t i, TileFrameImage& out, std::string& err)
{
    out.offsetX = tile.frames[i].offsetX;
    out.offsetY = tile.frames[i].offsetY;
    return decodeTileFrame(tile, i, out.pixels, out.width, out.height, err);
}

// Each failure returns with loaded still false and its reason in p.error; the reader and parser
// write their message straight into p.error.
void loadPrototype(const std::string& name, const AssetDirectory& tiles, ResourceIndex& index, TilePrototype& p)
{
    std::string path;
    if (!findAsset(tiles, "tiles/" + name + ".til", path)) {
        p.error = "not found";
        return;
    }
    std::vector<uint8_t> bytes;
    if (!index.readFile(path, bytes, p.error))
        return;
    TileFile tile;
    if (!parseTileFile(bytes, tile, p.error))
        return;
    if (tile.frames.empty()) {
        p.error = "no frames";
        return;
    }
    if (!decodeFrame(tile, 0, p.first, p.error))
        return;
    p.loaded = true;
    // Only after frame 0 decodes is the prototype loaded, and a loaded prototype carries no
    // message.
    p.error.clear();
    p.frameCount = tile.frames.size();
    // Single-frame prototypes keep frames empty, so animatedFrame always answers 0 for them.
    if (p.frameCount < 2)
        return;
    // A frame that does not decode shows frame 0 instead.
    p.frames.resize(p.frameCount);
    p.frames[0] = p.first;
    for (size_t i = 1; i < p.frameCount; i++) {
        std::string ignored;
        if (!decodeFrame(tile, i, p.frames[i], ignored))
            p.frames[i] = p.first;
    }
}

struct CellKey {
    int32_t x, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    // Packs x into the high 32 bits and z into the low 32, so distinct cells give distinct words
    // before hashing: (1, 2) becomes 0x0000000100000002.
    size_t operator()(const CellKey& k) const { return std::hash<uint64_t>()(uint64_t(uint32_t(k.x)) << 32 | uint32_t(k.z)); }
};

// The lowest floor (surface 1) at each (minX, minZ), loaded or not: raised
// floor pieces just above it are depth-sorted instead of drawn flat.
std::unordered_map<CellKey, int32_t, CellHash> floorIndex(const MapLayout& layout)
{
    std::unordered_map<CellKey, int32_t, CellHash> floors;
    floors.reserve(layout.elements.size());
    for (const MapElement& e : layout.elements) {
        // Skips prototype 0, indices past the header records and anything whose surface is not 1,
        // so only floors enter the index.
        if (e.prototype <= 0 || size_t(e.prototype) >= layout.records.size() || layout.records[size_t(e.prototype)].surface != 1)
            continue;
        // The first floor at a cell inserts its y and later ones can only lower it: floors at y 3
        // and then 1 leave 1.
        auto [it, fresh] = floors.try_emplace(CellKey{e.min[0], e.min[2]}, e.min[1]);
        if (!fresh && e.min[1] < it->second)
            it->second = e.min[1];
    }
    return floors;
}

} // namespace

std::vector<TilePrototype> loadTilePrototypes(const MapLayout& layout, const AssetDirectory& tiles,
                                              ResourceIndex& index, PrototypeCounts& counts, bool reportAnimated)
{
    // One slot per prototype name, so slot indices match element prototype numbers; slot 0 and
    // unused prototypes stay unloaded and count as neither loaded nor failed.
    std::vector<TilePrototype> protos(layout.names.size());
    for (size_t j = 1; j < protos.size(); j++) {
        if (j >= layout.useCounts.size() || layout.useCounts[j] == 0)
            continue;
        loadPrototype(layout.names[j], tiles, index, protos[j]);
        if (!protos[j].loaded) {
            counts.failed++;
            continue;
        }
        counts.loaded++;
        if (protos[j].frameCount < 2)
            continue;
        counts.animated++;
        if (!reportAnimated)
            continue;
        // The report's placement is the first element in layout order using j, printed as 0,0,0
        // when there is none.
        const MapElement* first = nullptr;
        for (const MapElement& e : layout.elements)
            if (size_t(e.prototype) == j) {
                first = &e;
                break;
            }
        std::fprintf(stderr, "animated tile proto %zu  %s  frames %zu  placements %zu  first %lld,%lld,%lld\n", j,
                     layout.names[j].c_str(), protos[j].frameCount, size_t(layout.useCounts[j]),
                     first ? (long long)first->min[0] : 0LL, first ? (long long)first->min[1] : 0LL,
                     first ? (long long)first->min[2] : 0LL);
    }
    return protos;
}

int64_t insidePointY(const MapLayout& layout, int64_t x, int64_t z)
{
    bool found = false;
    int64_t y = 0;
    for (const MapElement& e : layout.elements) {
        // Only elements with a positive prototype count, and the box test includes both edges.
        if (e.prototype <= 0 || x < e.min[0] || x > e.max[0] || z < e.min[2] || z > e.max[2])
            continue;
        if (!found || e.min[1] < y)
            y = e.min[1];
        found = true;
    }
    return y;
}

bool roofRemoved(const MapElement& e, const TileHeader& prototype, const RoofRule& rule)
{
    // The element must start at or above rule.y + 8 and have its min x below rule.x - 4 (below 96
    // for a point at x 100), and likewise its min z.
    if (!rule.active || e.min[1] < rule.y + 8 || e.min[0] >= rule.x - 4 || e.min[2] >= rule.z - 4)
        return false;
    // Unsigned product of the size bytes: 2 x 2 gives 4 and is kept, 1 x 5 or 3 x 2 qualify.
    if (unsigned(prototype.sizeX) * unsigned(prototype.sizeZ) < 5)
        return false;
    // Box corners are unchecked file values: squares are taken in double so
    // that nothing wraps.
    int64_t cx = (int64_t(e.min[0]) + e.max[0]) / 2, cz = (int64_t(e.min[2]) + e.max[2]) / 2;
    double reach = double(e.max[1] - rule.y) * rule.k;
    double dx = double(cx - rule.x), dz = double(cz - rule.z);
    // Strict squared comparison. Point (100, 0, 100), k 3, element top 20: reach 60; a centre at
    // (60, 70) lies 40 and 30 away, 2500 < 3600, so the roof is removed.
    return reach * reach > dz * dz + dx * dx;
}

std::vector<PlacedTile> placeTiles(const MapLayout& layout, const std::vector<TilePrototype>& prototypes,
                                   const RoofRule& roof, ScreenBounds& bounds, PlaceCounts& counts)
{
    std::vector<PlacedTile> placed;
    placed.reserve(layout.elements.size());
    auto floors = floorIndex(layout);
    for (size_t i = 0; i < layout.elements.size(); i++) {
        const MapElement& e = layout.elements[i];
        // Elements without a prototype, with an index outside either table, or whose prototype
        // failed to load are skipped uncounted.
        if (e.prototype <= 0 || size_t(e.prototype) >= prototypes.size() ||
            size_t(e.prototype) >= layout.records.size() || !prototypes[size_t(e.prototype)].loaded)
            continue;
        if (e.flags & 0x80) {
            counts.invisible++;
            continue;
        }
        if (roofRemoved(e, layout.records[size_t(e.prototype)], roof)) {
            counts.roof++;
            continue;
        }
        const TileFrameImage& f = prototypes[size_t(e.prototype)].first;
        const int64_t minX = e.min[0], minY = e.min[1], minZ = e.min[2];
        const int64_t maxX = e.max[0], maxY = e.max[1], maxZ = e.max[2];
        PlacedTile t;
        t.element = i;
        t.prototype = e.prototype;
        // Isometric projection: a unit of x or z moves 6 across and 3 up, a unit of y 7 up. Min
        // corner (10, 2, 4) with offsets (-20, -30) gives left 16, top -86.
        t.left = f.offsetX + 6 * (minX - minZ);
        t.top = f.offsetY - 7 * minY - 3 * (minX + minZ);
        t.right = t.left + f.width;
        t.bottom = t.top + f.height;
        // keyFront pairs max x + z with min y and keyBack min x + z with max y, so keyFront >=
        // keyBack whenever max >= min on each axis.
        t.keyFront = 7 * (maxX + maxZ) - 6 * minY;
        t.keyBack = 7 * (minX + minZ) - 6 * maxY;
        t.baseY = minY;
        t.flat = layout.records[size_t(e.prototype)].surface == 1;
        auto floor = floors.find(CellKey{e.min[0], e.min[2]});
        // A floor 1 to 4 units above the lowest floor of its cell is not flat and gets
        // depth-sorted; with the lowest at 2, a piece at 5 (3 above) is not flat, the lowest
        // itself stays flat.
        if (t.flat && floor != floors.end()) {
            int64_t above = minY - floor->second;
            t.flat = !(above >= 1 && above <= 4);
        }
        // The bounds extend whatever the caller passed; with any false, the first placed tile sets
        // them.
        if (!bounds.any) {
            bounds = {true, t.left, t.top, t.right, t.bottom};
        } else {
            bounds.minX = std::min(bounds.minX, t.left);
            bounds.minY = std::min(bounds.minY, t.top);
            bounds.maxX = std::max(bounds.maxX, t.right);
            bounds.maxY = std::max(bounds.maxY, t.bottom);
        }
        placed.push_back(t);
        counts.placed++;
    }
    return placed;
}

size_t animatedFrame(const TilePrototype& p, int64_t tick)
{
    // Prototypes with one frame, or whose frames vector does not hold frameCount entries, always
    // show frame 0.
    if (p.frameCount < 2 || p.frames.size() != p.frameCount)
        return 0;
    int64_t n = int64_t(p.frameCount);
    // C++ % keeps the sign of tick, so the second modulo maps negatives up: tick -1 with 4 frames
    // gives (-1 + 4) % 4 = 3.
    return size_t(((tick % n) + n) % n);
}

PlacedTile animatedRectangle(const PlacedTile& t, const TilePrototype& p, int64_t tick)
{
    PlacedTile moved = t;
    size_t k = animatedFrame(p, tick);
    if (k == 0)
        return moved;
    const TileFrameImage& f = p.frames[k];
    // t was placed with frame 0's offsets, so the shift is the difference of offsets; the size
    // becomes the new frame's own.
    int64_t dx = int64_t(f.offsetX) - p.first.offsetX, dy = int64_t(f.offsetY) - p.first.offsetY;
    moved.left += dx;
    moved.top += dy;
    moved.right = moved.left + f.width;
    moved.bottom = moved.top + f.height;
    return moved;
}
