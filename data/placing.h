#pragma once
// From a map layout to what the world view draws: the tile prototypes the
// map uses, loaded from their tile files, and the placed tiles with their
// screen rectangles, depth keys and floor decision.
#include <cstdint>
#include <string>
#include <vector>

#include "data/maplayout.h"

class ResourceIndex;
struct AssetDirectory;

struct TileFrameImage {
    int32_t width = 0, height = 0;
    int32_t offsetX = 0, offsetY = 0;
    std::vector<uint8_t> pixels; // RGBA
};

struct TilePrototype {
    bool loaded = false;
    std::string error;
    TileFrameImage first;              // frame 0
    size_t frameCount = 0;
    std::vector<TileFrameImage> frames; // every frame, for prototypes with more than one
};

struct PrototypeCounts {
    size_t loaded = 0, failed = 0, animated = 0;
};

struct PlacedTile {
    size_t element = 0;
    int32_t prototype = 0;
    // 64-bit: element coordinates are unchecked file values
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    int64_t keyFront = 0, keyBack = 0, baseY = 0;
    bool flat = false;
};

struct ScreenBounds {
    bool any = false;
    int64_t minX = 0, minY = 0, maxX = 0, maxY = 0;
};

struct PlaceCounts {
    size_t placed = 0, invisible = 0, roof = 0;
};

// Loads every used prototype j >= 1 as "tiles/<name>.til" through the tile
// directory; failures stay with the prototype. With `reportAnimated` each
// animated prototype gets its "animated tile proto" line on stderr.
std::vector<TilePrototype> loadTilePrototypes(const MapLayout& layout, const AssetDirectory& tiles,
                                              ResourceIndex& index, PrototypeCounts& counts, bool reportAnimated);

// `--inside x[,y],z`: the roofs above that point are left out, so a player
// can look into a house. `k` widens the removed cone with height.
struct RoofRule {
    bool active = false;
    int64_t x = 0, y = 0, z = 0; // world units
    double k = 3.0;
};

// The y of an inside point given without one: the lowest floor of the
// elements whose box holds the point horizontally, 0 when none does.
int64_t insidePointY(const MapLayout& layout, int64_t x, int64_t z);

// Whether the roof rule removes this element: it lies at least 8 units above
// the point, starts before it on both ground axes, is broad (sx x sz >= 5 in
// its prototype's size bytes) and its centre falls inside the cone of slope
// k over the point.
bool roofRemoved(const MapElement& element, const TileHeader& prototype, const RoofRule& rule);

// The placed tiles of every element whose prototype loaded, in element order.
std::vector<PlacedTile> placeTiles(const MapLayout& layout, const std::vector<TilePrototype>& prototypes,
                                   const RoofRule& roof, ScreenBounds& bounds, PlaceCounts& counts);

// The frame an animated prototype shows at `tick`, and the rectangle moved by
// that frame's offset relative to frame 0's.
size_t animatedFrame(const TilePrototype& p, int64_t tick);
PlacedTile animatedRectangle(const PlacedTile& t, const TilePrototype& p, int64_t tick);
