#pragma once
// Where an entity appears on screen: its anchor (the projection of its world
// position) and its rectangle, the union of the layer images of the frame it
// shows. The loader widens the map's screen bounds with them, the simulation
// refreshes them when it moves an entity, and the world view draws and picks
// with them.
#include <cstdint>

struct Entity;

// World to screen: sx = 6 (x - z), sy = -3 (x + z) - 7 y; one unit of height
// is 7 pixels. 64-bit because entity positions come from files unchecked.
inline void projectWorld(int64_t x, int64_t y, int64_t z, int64_t& sx, int64_t& sy)
{
    sx = 6 * (x - z);
    sy = -3 * (x + z) - 7 * y;
}

// The anchor of an entity at rest, from its integer world position.
void projectEntity(Entity& e);

// screenPos = anchor + the frame's rect origin - the sprite's header offset;
// each present layer of the current frame and direction covers screenPos +
// its offset .. + its size; the rectangle is their union, or the point
// screenPos when no layer is present (also for a frame or direction outside
// the collection). Loads the collection's images on first use. Marks the
// entity's lighting dirty.
void entityScreenRect(Entity& e);
