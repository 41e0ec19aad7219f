#pragma once
// Listings of a loaded world printed by the start-up: the spawn line and the
// `--entities [--stats]` table.
#include <string>

struct GameWorld;

// "spawn point         world (x, y, z); squad N placed" then " [i] name
// @x,y,z" per placed member; no newline.
std::string spawnLine(const GameWorld& world);

// One "ENT ..." line per entity; with `stats` the experience, level, the
// seven statistics and the eighteen skills follow on the same line.
std::string entitiesDump(const GameWorld& world, bool stats);
