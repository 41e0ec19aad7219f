/*
 * Placeholder bodies for the engine's unbuilt entry points. None of them keeps state, so calls may
 * come in any order and any number of times. The two that report through err, openMixer and
 * startCampaign, pass kNotYetAvailable to fail. Queries answer with an empty result (false, -1, 0,
 * None or empty text), and the rest ignore their arguments.
 */
#include "app/pending.h"

#include "common/fail.h"

// Defined here and declared extern in the header, so every unit shares this one text.
const char* const kNotYetAvailable = "not yet available";

bool openMixer(const AppState&, MixerMode, std::string& err)
{
    return fail(err, kNotYetAvailable);
}
void closeMixer() {}
void mixerListen(int64_t, int64_t, int64_t) {}
void mixerUpdate(int64_t) {}

void quartermasterIssue(GameWorld&) {}
bool startCampaign(const std::string&, std::string&, std::string& err)
{
    return fail(err, kNotYetAvailable);
}
void campaignStep(AppState&, GameWorld&) {}
bool frontEndShowing()
{
    // Never showing means the front end's frame, click and pointer calls have nothing to act on.
    return false;
}
void frontEndFrame(const Canvas&, int64_t) {}
void frontEndClick(int32_t, int32_t) {}
void frontEndPointer(int32_t, int32_t) {}
void campaignOpenSaveLoad(bool) {}
void campaignLeaveMission(const char*) {}
bool campaignApplyMissionStates(GameWorld&)
{
    // False: the world never asks for its mission to end.
    return false;
}

void interfaceAction(Interface&, const char*) {}
bool interfacePress(Interface&, int32_t, int32_t, bool)
{
    return false;
}
bool interfaceRelease(Interface&, int32_t, int32_t, bool)
{
    return false;
}
void interfaceHover(Interface&, int32_t, int32_t) {}
MenuRequest interfaceTakeMenuRequest(Interface&)
{
    return MenuRequest::None;
}
void interfaceLog(Interface&, const std::string&) {}
int32_t interfaceFrame(Interface&, int64_t, int64_t, int64_t, bool, bool, const int32_t (&)[4])
{
    // -1: the interface never asks to centre on an entity.
    return -1;
}
void interfaceOpenLoot(Interface&, const GameWorld&) {}
void interfaceDraw(Interface&, const Canvas&) {}
std::string interfaceStateLine(const Interface&)
{
    return {};
}

void clickOrder(GameWorld&, int32_t, int32_t, bool, bool, bool) {}
void bandSelect(GameWorld&, int32_t, int32_t, int32_t, int32_t, bool) {}
bool isHostile(const GameWorld&, int32_t, int32_t)
{
    return false;
}

bool turnBased(const GameWorld&)
{
    return false;
}
int32_t turnActor(const GameWorld&)
{
    // -1 is the header's value for no actor.
    return -1;
}
size_t turnQueueLength(const GameWorld&)
{
    return 0;
}

void runMouseEvents(AppState&, GameWorld&) {}
void runGameEvents(AppState&, GameWorld&) {}
void runInterfaceEvents(AppState&, Interface&) {}
std::string animationTrace(const GameWorld&)
{
    return {};
}
std::string moveTrace(const GameWorld&)
{
    return {};
}
std::string combatTrace(const GameWorld&)
{
    return {};
}
std::string aiTrace(const GameWorld&)
{
    return {};
}
std::vector<std::string> takeScriptLog(GameWorld&)
{
    // Empty: the trigger engine has logged no lines since the last call.
    return {};
}
