#pragma once
// The main loop: turns the world, the interface and the campaign shell into
// frames. Each frame measures its time (exactly 33 ms when headless, so a run
// is reproducible frame by frame), drains and routes the window's events,
// scrolls the camera, advances the world, draws it with the overlays and the
// HUD, writes the frame's screenshots and traces, and presents the buffer.
//
// Ownership: the loop owns its input, statistics and HUD lines. The state,
// world and interface are the run's; the window, renderer and texture are
// created by the start-up and destroyed at its end, but the loop re-creates
// the texture when the window changes size. Nothing is allocated per frame in
// the steady state except by traces, messages and screenshots.
#include <SDL.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/input.h"
#include "app/pending.h"
#include "view/worldview.h"

struct AppState;
struct GameWorld;
struct Interface;

struct Video {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr; // null when it could not be (re-)created
};

struct RenderStats {
    int64_t frames = 0;
    uint64_t counterTicks = 0; // SDL performance-counter units spent drawing the world
    ViewCounts last;           // the last frame's counts
};

inline constexpr size_t kHudMessageLines = 7;

struct MainLoop {
    AppState* s = nullptr;
    GameWorld* world = nullptr;
    Interface* ui = nullptr;
    bool mixer = false; // the mixer is open
    Video video;
    std::span<const KeyBinding> keys;

    uint32_t lastTicks = 0;
    InputState input;
    double fpsSeconds = 0; // since the last report
    int64_t fpsFrames = 0;
    double fps = 0;
    RenderStats render;
    std::vector<std::string> hudMessages; // the last kHudMessageLines, oldest first
    int64_t lastShotQuotient = -1;        // so the first frame of --shot-every writes "000"
    bool screenshotFailed = false;        // the run exits 1 at its end
};

// Runs frames until the state's running flag is cleared.
void runMainLoop(MainLoop& loop);

// One frame.
void runFrame(MainLoop& loop);

// The frame time: 33 ms headless, else the wall time since the last frame,
// capped at 250 ms. Stores the new last tick time.
int64_t frameTime(MainLoop& loop);

// Polls and handles every pending event.
void drainEvents(MainLoop& loop);
void handleEvent(MainLoop& loop, const SDL_Event& ev);

// Re-allocates and clears the pixel buffer at w x h and re-creates the
// texture (none when that fails). The camera is left as it is.
void resizeBuffer(MainLoop& loop, int32_t w, int32_t h);

// Uploads and shows the buffer (not headless), counts the frame for the fps
// report and the frame limit, and at the limit writes --screenshot and stops.
void present(MainLoop& loop, int64_t dtMs);

// The traces of the moment, then the buffer as a PNG. A failure is reported
// on stderr and remembered for the exit code; false then.
bool takeScreenshot(MainLoop& loop, const std::string& path);

// Centres the camera on an entity's integer world position (the whole window).
void centreCameraOn(MainLoop& loop, int32_t entity);

// Prints the end-of-run "render:" line when at least one frame was drawn.
void printRenderStats(const RenderStats& render);

// Queues a message for the HUD (keeping the last seven) and prints it.
void showMessage(MainLoop& loop, const std::string& line);
