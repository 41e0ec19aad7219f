#pragma once
// Mission files: the "<world>" container and the mission's script world
// (zones, players, teams, alignment, speech, ambient sounds, music, minimap
// objectives and triggers), read from tagged blocks found by searching the
// inflated world data.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/properties.h"

struct Zone {
    float tint[3] = {1, 1, 1};
    std::string name;
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0}; // metres
    uint8_t flag = 0;
};

struct MissionPlayer {
    std::string name;
    int32_t side = 0;
    int32_t team = 0;
};

struct Team {
    std::string name;
    uint8_t flag = 0;
};

struct SpeechLine {
    std::string line, event; // "None" in any case reads as empty
};

struct SpeechNode {
    bool flag = false;
    std::string name;
    SpeechLine lines[6];
    std::string extra;
};

struct AmbientSound {
    std::string name;
    uint32_t id = 0;
    bool randomOrder = false;
    std::vector<std::string> files;
    bool positional = false;
    float position[3] = {0, 0, 0};
    uint32_t nearDistance = 0, farDistance = 0, volume = 0;
    float volumeVariation = 0, reserved = 0;
    bool continuous = false;
    uint32_t minDelay = 0, maxDelay = 0, timeOfDay = 0;
    uint8_t timeOfDayMatch = 0;
    std::string zone;
    std::vector<std::string> otherFiles;
};

struct MinimapObjective {
    uint32_t a = 0, b = 0;
    std::string text;
    uint32_t c = 0, d = 0, e = 0;
};

struct ScriptObject {
    std::string name;
    PropertySet properties;
    bool blocking = false;
};

struct Trigger {
    uint32_t version = 0;
    std::string name;
    float delay = 0, nextCheck = 0;
    bool active = false, repeating = false;
    std::vector<ScriptObject> actions, conditions;
    uint32_t eventMask = 1; // 1 timer, 2 skill use, 4 speech, 8 right click on tab
    // runtime state of the trigger engine
    bool running = false;
    uint32_t fireCount = 0;
    bool pending = false;
};

struct MissionScriptWorld {
    std::string path;
    std::vector<Zone> zones;
    std::vector<MissionPlayer> players;
    std::vector<Team> teams;
    int8_t alignment[9][9] = {};
    std::vector<SpeechNode> speechNodes;
    std::vector<AmbientSound> ambientSounds;
    std::string musicName;
    std::vector<std::string> musicList;
    std::vector<MinimapObjective> objectives;
    std::vector<Trigger> triggers;
    std::string summary;
    bool loaded = false;
};

// The container: "<world>" header, announced size, packed size, one zlib
// stream. Messages: "not a world file", "truncated <world> header",
// "inflateInit failed", "zlib inflate error", "inflate output too large".
bool inflateWorld(std::span<const uint8_t> file, std::vector<uint8_t>& blob, std::string& err,
                  uint64_t inflateCap = 256ull << 20);

// The first offset p >= from where `tag` and its NUL start with at least one
// byte after them, or -1.
int64_t findBlock(std::span<const uint8_t> blob, std::string_view tag, uint64_t from);

// Reads every script-world block of `blob`. Damaged blocks before the
// trigger list shorten their list; trigger errors fail the read.
bool readScriptWorld(std::span<const uint8_t> blob, MissionScriptWorld& world, std::string& err);

// Reads a mission file through the resource layer, inflates it and reads its
// script world.
bool readMissionWorld(const std::string& path, MissionScriptWorld& world, std::string& err);

// The alignment of team `row` towards team `column`; false when either lies
// outside the 9 x 9 matrix.
bool alignmentAt(const MissionScriptWorld& w, size_t row, size_t column, int8_t& value);

// The first zone with that name, or null.
const Zone* findZone(const MissionScriptWorld& w, std::string_view name);

// The --triggers listing.
std::string dumpMissionScript(const MissionScriptWorld& w);
