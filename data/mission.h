#pragma once
// Loading a mission file into a World, in the steps the full loader
// interleaves with entities, lights and the navigation grid.
#include <string>

#include "data/world.h"

class ResourceIndex;

// Copies the options, reads and inflates the mission, reads its map layout
// and locates its entity file (a missing or damaged one leaves the world
// without placed entities and keeps the error). False when the file cannot
// be read, is not a world or its map is bad.
bool readMissionData(World& world, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                     std::string& err);

// Builds the tile and entity directories, resets the template cache and
// loads the tile prototypes.
void loadMissionTiles(World& world, ResourceIndex& index);

// The roof rule the options ask for, with an inside point's missing y found
// on the map.
RoofRule missionRoofRule(const World& world);

// Places the tiles and starts the summary with its tiles clause.
void placeMissionTiles(World& world);

// Reads the mission script and appends its summary, or "; script: " and the
// error (the mission then runs without triggers).
void readMissionScript(World& world);

// The data side alone: the steps above in order, for tools and tests that
// need no entities.
bool loadMission(World& world, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                 std::string& err);

// Finds the first "<entity_file>" in the world data and reads it into the
// world, keeping the bytes around it.
void locateEntityFile(World& world);
