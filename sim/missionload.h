#pragma once
// Loading a mission into a running world: the map and its tiles, the clock
// and lights, the squad at the spawn point, the entities, the navigation
// grid, and the one-line summary the start-up prints.
#include <string>

#include "sim/world.h"

class ResourceIndex;

// The whole load, in order. On false the world must not be used and `err`
// says why (the caller prints it after the mission path).
bool loadGameWorld(GameWorld& world, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                   std::string& err);

// Occupancy from every actor that is not a door, rebuilt from scratch.
void rebuildOccupancy(GameWorld& world);
