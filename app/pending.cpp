#include "app/pending.h"

#include "common/fail.h"

const char* const kNotYetAvailable = "not yet available";

bool openMixer(const AppState&, MixerMode, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

void closeMixer() {}

bool loadMission(World&, const AppState&, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

std::string missionSummary(const World&)
{
    return "";
}

void quartermasterIssue(World&) {}

bool loadInterface(const std::string&, std::string&, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

bool startCampaign(const std::string&, std::string&, std::string& err)
{
    return fail(err, kNotYetAvailable);
}

void runMainLoop(AppState&, World&) {}
