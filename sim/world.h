#pragma once
// GameWorld: a loaded mission as the simulation runs it. The static side
// (mission data, map, tiles, entity file, script) is the data layer's World;
// this adds the entities, the lights and clock, the navigation grid, the
// spawn point and squad, and the sprites the entities draw from.
#include <cstdint>
#include <string>
#include <vector>

#include "common/spritecache.h"
#include "data/squad.h"
#include "data/world.h"
#include "sim/entity.h"
#include "sim/navgrid.h"
#include "view/light.h"
#include "view/viewstate.h"

class ResourceIndex;

struct GameWorld {
    World map; // the static side
    ResourceIndex* index = nullptr; // where the world's files come from; outlives the world
    SpriteCache sprites;
    WorldLighting lighting;
    std::vector<Entity> entities;
    NavGrid nav;
    SpawnPoint spawn;
    std::vector<int32_t> squadEntities; // entity indices of the squad placed at load
    std::vector<std::string> templatePaths; // sorted, unique: the templates the entities use
    std::vector<int32_t> selection; // selected squad members, in order, no duplicates
    int32_t leadIndex = -1;          // the member that acts alone; -1 none

    // what the simulation hands the frame: lines to show (read and emptied
    // by the main loop) and an entity the camera should centre on (-1 none)
    std::vector<std::string> messages;
    int32_t centreRequest = -1;

    // simulation clock: steps of 70 ms since the mission started; the world
    // view interpolates with the time since the last step
    int64_t tickCount = 0, msSinceTick = 0;
    int64_t elapsedMs = 0, stepAccumulatorMs = 0;

    WorldViewState view; // the world view's caches and per-frame lists
};
