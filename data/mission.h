#pragma once
// Loading a mission file into a World.
#include <string>

#include "data/world.h"

class ResourceIndex;

// Reads and inflates the mission, locates and reads its entity file (a
// missing or damaged one leaves the world without placed entities and keeps
// the error) and reads its script (a failure is noted in the summary and the
// mission runs without triggers). False only when the file itself cannot be
// read or is not a world.
bool loadMission(World& world, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                 std::string& err);

// Finds the first "<entity_file>" in the world data and reads it into the
// world, keeping the bytes around it.
void locateEntityFile(World& world);
