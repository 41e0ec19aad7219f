#pragma once
// The world view: one frame of a mission drawn into the pixel buffer --
// floors first, then blood decals, then walls, objects and entities in the
// back-to-front order the draw sort settles, every tile lit per corner and
// every entity lit and remapped -- plus the inverse projection and picking.
//
// Everything it keeps between frames lives in the world (entity anchors,
// rectangles and lit layers, and GameWorld::view). The buffer is width x
// height pixels without padding, bytes red, green, blue, alpha; the camera is
// the screen position of its top-left pixel.
#include <cstddef>
#include <cstdint>

struct Entity;
struct GameWorld;

// What one frame drew: tiles (floors and sorted tiles), entities (including
// removed ones, which are listed but not drawn) and the sorted items.
struct ViewCounts {
    size_t tiles = 0, entities = 0, sorted = 0;
};

ViewCounts drawWorld(GameWorld& world, uint32_t* pixels, int32_t width, int32_t height, int64_t cameraX,
                     int64_t cameraY);

// Brings the entity's four layer images up to date with the light at its
// position and its colour remaps; nothing happens while the entity is clean
// and the light has not changed.
void lightEntityLayers(GameWorld& world, Entity& e);

// The anchor of an entity for this frame: between its last two positions
// while it moves (f = msSinceTick / 70), else its integer position. The
// rectangle is recomputed only when the anchor changes.
void updateEntityAnchor(GameWorld& world, Entity& e, double f);

// The world point under a screen point, settled over the navigation grid's
// floor heights in up to six rounds; `found` is false when the last cell had
// no floor (or lay outside the grid).
struct WorldPoint {
    int64_t x = 0, z = 0;
    bool found = false;
};
WorldPoint screenToWorld(const GameWorld& world, int64_t screenX, int64_t screenY, int64_t cameraX,
                         int64_t cameraY);

// The topmost entity drawn in the last frame whose drawn pixel under the
// point is not transparent, skipping removed and inert ones; -1 for none.
int32_t entityAt(const GameWorld& world, int64_t screenX, int64_t screenY, int64_t cameraX, int64_t cameraY);
