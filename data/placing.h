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

// Whether the roof rule removes this element. Nothing is removed until the
// lighting's roof rule is built.
bool roofRemoved(const MapElement& element);

// The placed tiles of every element whose prototype loaded, in element order.
std::vector<PlacedTile> placeTiles(const MapLayout& layout, const std::vector<TilePrototype>& prototypes,
                                   ScreenBounds& bounds, PlaceCounts& counts);

// The frame an animated prototype shows at `tick`, and the rectangle moved by
// that frame's offset relative to frame 0's.
size_t animatedFrame(const TilePrototype& p, int64_t tick);
PlacedTile animatedRectangle(const PlacedTile& t, const TilePrototype& p, int64_t tick);
