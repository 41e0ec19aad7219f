#pragma once
// World: one mission as loaded from its file. This is the static side (the
// mission data, the entity file, the script world and the load options);
// the simulation side joins it as the engine grows.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entcache.h"
#include "data/entityfile.h"
#include "data/maplayout.h"
#include "data/missionworld.h"
#include "data/placing.h"

// What the command line or the campaign asks of a load.
struct MissionOptions {
    std::string tilesRoot, spritesRoot, entsRoot;
    bool insideGiven = false, insideYGiven = false;
    int64_t insideX = 0, insideY = 0, insideZ = 0;
    double insideK = 3.0;
    bool timeGiven = false;
    int32_t timeHour = 0, timeMinute = 0;
    bool lights = true;
    int32_t lightBase = 0; // 0 clock, 1 map, 2 white
    bool markers = false;
    std::vector<std::string> squad;
    bool campaignStart = false;
    std::vector<uint8_t> saveWorld; // a saved mission world whose entities replace the map's; empty for none
};

struct World {
    std::string missionPath;
    MissionOptions options;
    bool missionLoaded = false;

    // the world data, its map and its placed entities
    std::vector<uint8_t> blob;
    MapLayout layout;
    AssetDirectory tileDirectory;
    std::vector<TilePrototype> prototypes;
    PrototypeCounts prototypeCounts;
    std::vector<PlacedTile> placed;
    PlaceCounts placeCounts;
    bool hasEntityFile = false;
    EntityFile entityFile;
    std::string entityFileError;
    uint64_t entityFileStart = 0, entityFileEnd = 0;
    std::vector<uint8_t> beforeEntityFile, afterEntityFile; // kept for saving

    EntityTemplates templates;
    MissionScriptWorld script;
    bool scriptLoaded = false;
    std::string summary;

    // set-up from the command line
    bool hasSpawn = false;
    bool interpolate = true;
    int64_t seed = 0;
    bool seedGiven = false;
    bool aiEnabled = true, scriptEnabled = true, detectLog = false;
    double difficulty = 1.0;
    bool screenAny = false; // false: no tile or entity has widened the bounds yet
    int64_t screenMinX = 0, screenMinY = 0, screenMaxX = 0, screenMaxY = 0;
};
