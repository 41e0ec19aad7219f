#pragma once
// What the world view keeps in the world between frames: the scratch lists
// of a frame (reserved once so frames do not allocate), the order entities
// were drawn in (for picking), the light tables and recoloured layer copies,
// the decoded sprite images, and the blood decals on the ground.
//
// Ownership: everything here belongs to the world that holds it. Decoded
// images are shared with the entities that draw them and outlive neither.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/image.h"
#include "view/blit.h"
#include "view/drawsort.h"
#include "view/recolour.h"

// A blood decal: where it lies, where that projects to, its kind 0..3 (any
// other kind shows as 0) and the seed that picks its frame.
struct Decal {
    int32_t position[3] = {0, 0, 0}; // world units
    int64_t screen[2] = {0, 0};
    int32_t type = 0;
    uint32_t seed = 0;
};
inline constexpr size_t kMaxDecals = 1024; // the newest are kept

// A sprite image decoded once, with an id that always names these pixels.
struct DecodedImage {
    uint64_t id = 0;
    std::shared_ptr<const Image> image;
};

// A placed tile lit once and kept while its light, frame and multipliers
// stay the same, so a still scene costs a plain blit per tile.
struct LitTile {
    bool valid = false;
    bool plain = false; // lit by exactly white: the source itself is drawn
    size_t frame = 0;
    float light[15] = {}; // the four corners' colours, then the multipliers
    std::vector<uint8_t> pixels;
};
inline constexpr size_t kLitTileBudget = size_t(64) << 20; // bytes of lit pixels kept

struct WorldViewState {
    WorldViewState();
    // The caches hold iterators into their own lists: moved, never copied.
    WorldViewState(const WorldViewState&) = delete;
    WorldViewState& operator=(const WorldViewState&) = delete;
    WorldViewState(WorldViewState&&) = default;
    WorldViewState& operator=(WorldViewState&&) = default;

    std::vector<SortItem> items;  // this frame's walls, objects and entities
    std::vector<size_t> floors;   // this frame's flat tiles, by placed index
    std::vector<int32_t> drawn;   // entity indices in drawing order
    LightTableCache tileTables;
    RecolourCache recolour;
    std::vector<Decal> decals;
    std::vector<LitTile> litTiles; // by placed tile, sized on the first frame
    size_t litTileBytes = 0;

    // Decoded layer images by (sprite, collection, image index).
    struct ImageKey {
        const void* sprite;
        uint32_t collection;
        uint64_t image;
        bool operator==(const ImageKey&) const = default;
    };
    struct ImageKeyHash {
        size_t operator()(const ImageKey& k) const;
    };
    std::unordered_map<ImageKey, DecodedImage, ImageKeyHash> decoded;
    uint64_t nextImageId = 1;
};

// Adds a decal, dropping the oldest beyond kMaxDecals.
void addDecal(WorldViewState& view, const Decal& decal);
