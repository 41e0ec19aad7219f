#pragma once
// The entry points of the parts of the engine that are not built yet. Each
// answers "not yet available" or does nothing, so that the start-up sequence
// and the frame already take the path they will take when the real one is
// absent or declines; each is replaced by its module as it lands.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "sim/world.h"

struct Canvas;
struct Interface;

extern const char* const kNotYetAvailable;

// Audio.
enum class MixerMode { OfflineDump, OfflineHeadless, Device };
bool openMixer(const AppState& s, MixerMode mode, std::string& err);
void closeMixer();
void mixerListen(int64_t x, int64_t z, int64_t tickCount);
void mixerUpdate(int64_t dtMs);

// Campaign.
void quartermasterIssue(GameWorld& world);
bool startCampaign(const std::string& assetsRoot, std::string& summary, std::string& err);
void campaignStep(AppState& s, GameWorld& world); // the campaign flow of one frame, with its --cam events
bool frontEndShowing();
void frontEndFrame(const Canvas& canvas, int64_t dtMs); // update and draw
void frontEndClick(int32_t x, int32_t y);
void frontEndPointer(int32_t x, int32_t y);
void campaignOpenSaveLoad(bool load);
void campaignLeaveMission(const char* status);
// Applies the world's pending mission-state changes; true when the world asks
// for the mission to end.
bool campaignApplyMissionStates(GameWorld& world);

// The interface's frame, input and drawing.
enum class MenuRequest { None, Save, Load, ExitToMain };
void interfaceAction(Interface& ui, const char* action);
bool interfacePress(Interface& ui, int32_t x, int32_t y, bool right);   // true: consumed
bool interfaceRelease(Interface& ui, int32_t x, int32_t y, bool right); // true: consumed
void interfaceHover(Interface& ui, int32_t x, int32_t y);
MenuRequest interfaceTakeMenuRequest(Interface& ui);
void interfaceLog(Interface& ui, const std::string& line);
// Gives the interface the camera, time, modifiers and volumes; returns the
// entity it asks to centre on, or -1.
int32_t interfaceFrame(Interface& ui, int64_t cameraX, int64_t cameraY, int64_t totalMs, bool shift, bool ctrl,
                       const int32_t (&volumes)[4]);
// Opens the loot window when the world's loot pair has a target.
void interfaceOpenLoot(Interface& ui, const GameWorld& world);
void interfaceDraw(Interface& ui, const Canvas& canvas);
std::string interfaceStateLine(const Interface& ui);

// Squad orders and hostility.
void clickOrder(GameWorld& world, int32_t x, int32_t y, bool right, bool shift, bool ctrl);
void bandSelect(GameWorld& world, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool add);
bool isHostile(const GameWorld& world, int32_t a, int32_t b);

// Turn-based play.
bool turnBased(const GameWorld& world);
int32_t turnActor(const GameWorld& world); // -1 none
size_t turnQueueLength(const GameWorld& world);

// Scripted runs and their traces.
void runMouseEvents(AppState& s, GameWorld& world);
void runGameEvents(AppState& s, GameWorld& world);
void runInterfaceEvents(AppState& s, Interface& ui);
std::string animationTrace(const GameWorld& world);
std::string moveTrace(const GameWorld& world);
std::string combatTrace(const GameWorld& world);
std::string aiTrace(const GameWorld& world);
// Lines the trigger engine logged since the last call.
std::vector<std::string> takeScriptLog(GameWorld& world);
