#pragma once
// The entry points of the parts of the engine that are not built yet. Each
// answers "not yet available" (or does nothing, for the loop and the
// quartermaster) so that the start-up sequence already takes the path it will
// take when the real one fails; each is replaced by its module as it lands.
#include <string>

#include "app/appstate.h"
#include "sim/world.h"

extern const char* const kNotYetAvailable;

enum class MixerMode { OfflineDump, OfflineHeadless, Device };

bool openMixer(const AppState& s, MixerMode mode, std::string& err);
void closeMixer();
void quartermasterIssue(GameWorld& world);
bool startCampaign(const std::string& assetsRoot, std::string& summary, std::string& err);
// The main loop: returns when the running flag is cleared.
void runMainLoop(AppState& s, GameWorld& world);
