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

struct GameWorld {
    World map; // the static side
    SpriteCache sprites;
    WorldLighting lighting;
    std::vector<Entity> entities;
    NavGrid nav;
    SpawnPoint spawn;
    std::vector<int32_t> squadEntities; // entity indices of the squad placed at load
    std::vector<std::string> templatePaths; // sorted, unique: the templates the entities use
    std::vector<int32_t> selection;

    // simulation clock: steps of 70 ms since the mission started; the world
    // view interpolates with the time since the last step
    int64_t tickCount = 0, msSinceTick = 0;
    int64_t elapsedMs = 0, stepAccumulatorMs = 0;
};
