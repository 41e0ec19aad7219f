#include "app/pending.h"

#include "common/fail.h"

const char* const kNotYetAvailable = "not yet available";

bool openMixer(const AppState&, MixerMode, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

void closeMixer() {}

void quartermasterIssue(GameWorld&) {}

bool startCampaign(const std::string&, std::string&, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

void runMainLoop(AppState&, GameWorld&) {}
