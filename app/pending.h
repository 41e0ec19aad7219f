#pragma once
// The entry points of the parts of the engine that are not built yet. Each
// answers "not yet available" (or does nothing, for the loop and the
// quartermaster) so that the start-up sequence already takes the path it will
// take when the real one fails; each is replaced by its module as it lands.
#include <string>

#include "app/appstate.h"

// The running mission. It stays an empty record until missions load.
struct World {
    bool missionLoaded = false;
    bool hasSpawn = false;
    bool interpolate = true;
    int64_t seed = 0;
    bool seedGiven = false;
    bool aiEnabled = true, scriptEnabled = true, detectLog = false;
    double difficulty = 1.0;
    int64_t screenMinX = 0, screenMinY = 0, screenMaxX = 0, screenMaxY = 0;
};

extern const char* const kNotYetAvailable;

enum class MixerMode { OfflineDump, OfflineHeadless, Device };

bool openMixer(const AppState& s, MixerMode mode, std::string& err);
void closeMixer();
bool loadMission(World& world, const AppState& s, std::string& err);
std::string missionSummary(const World& world);
void quartermasterIssue(World& world);
bool loadInterface(const std::string& root, std::string& summary, std::string& err);
bool startCampaign(const std::string& assetsRoot, std::string& summary, std::string& err);
// The main loop: returns when the running flag is cleared.
void runMainLoop(AppState& s, World& world);
