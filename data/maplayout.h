#pragma once
// The map layout: the "<mapManager>" block of a mission's world data, which
// holds the tile prototypes a map uses (names and their version 10 tile
// records) and every placement of them as an element with a box in world
// units, grouped in regions.
//
// Layout (little-endian): "<mapManager>" version 50; ambient and second
// colour (3 x f32 each); nine u32 header words; the prototype count P
// (1..100000); P length strings (index 0 is the empty prototype); for
// prototypes 1..P-1 a "<tile>" 10 header and its 23-byte record; the element
// capacity (i32, a hint); six u32 region header words; the region count
// (at most 1000000); each region "<region>" 8, a u32 element count (bit 31
// clear) and that many 62-byte elements.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/tilefile.h"

struct MapElement {
    int16_t prototype = 0;       // index into the prototype table, 0 = empty
    uint16_t flags = 0;          // bit 7: invisible
    int32_t min[3] = {0, 0, 0};  // box corner x, y, z in world units, unchecked
    int32_t max[3] = {0, 0, 0};  // opposite corner, unchecked
    int32_t extra[7] = {};       // kept, not interpreted
    uint8_t tail[6] = {};        // the element's last bytes, written back unchanged
    uint32_t region = 0;         // index of the region that holds it
};

struct MapRegion {
    uint32_t version = 0;
    uint32_t firstElement = 0; // index into MapLayout::elements
    uint32_t elementCount = 0;
};

struct MapLayout {
    uint32_t version = 0;
    float ambient[3] = {0, 0, 0};
    float secondColour[3] = {0, 0, 0};
    uint32_t headerWords[9] = {}; // kept, not interpreted
    std::vector<std::string> names; // P names; [0] is the empty prototype
    // P records; [j] is prototype j's version 10 tile record, [0] stays empty.
    std::vector<TileHeader> records;
    std::vector<uint32_t> useCounts; // P counts of the elements naming each prototype
    int32_t capacity = 0;            // as stored; only a hint
    uint32_t regionWords[6] = {};    // kept, not interpreted
    std::vector<MapRegion> regions;
    std::vector<MapElement> elements; // in file order over all regions
};

inline constexpr uint32_t kMaxMapPrototypes = 100000;
inline constexpr uint32_t kMaxMapRegions = 1000000;
inline constexpr uint64_t kMapElementBytes = 62;

// Finds "<mapManager>" in the world data and reads it. Errors:
// "no <mapManager> section",
// "Unknown tile file type: <mapManager> version <n>" (0 or above 50),
// "<mapManager> version <n> uses the pre-50 DeserializeMapFromStream path, not ported",
// "bad prototype count", "truncated prototype name table",
// "prototype <j>: expected <tile> 10, got '<tag>' <n>", "truncated prototype record",
// "bad region count",
// "region <k>: expected <region> 1..8, got '<tag>' <n>",
// "region <k>: version <n> uses LoadTileLightSourceListFromStream, not ported",
// "bad region element count", "truncated region <k>",
// "region <k>: prototype id <i> out of range".
bool readMapLayout(std::span<const uint8_t> blob, MapLayout& layout, std::string& err);
