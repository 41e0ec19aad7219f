// The main loop in-process on the demo mission, with SDL's dummy video
// driver and synthetic events on its real queue.
#include <gtest/gtest.h>

#include <string>

#include "app/appstate.h"
#include "app/camera.h"
#include "app/frameevents.h"
#include "app/mainloop.h"
#include "common/resources.h"
#include "sim/missionload.h"
#include "sim/world.h"
#include "tests/support/alloccount.h"
#include "tests/support/sdlevents.h"
#include "tests/support/support.h"
#include "tools/mkdemo/demo.h"
#include "ui/interface.h"

namespace {

using namespace testing_support;

// Each test gets a fresh demo world loaded from a core written into its own temporary directory,
// with a MainLoop pointed at that world.
class MainLoopTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Later tests create windows and renderers, so the dummy video driver has to be up first;
        // SDL_GetError gives the reason when it is not.
        ASSERT_TRUE(video.ok()) << SDL_GetError();
        std::string err;
        ASSERT_TRUE(writeDemoCore(t / "core", &err)) << err;
        std::string errors;
        index.mountRoot(t / "core", errors);
        ASSERT_TRUE(loadGameWorld(world, index, t / "core/campaigns/missions/core/demo01.mis", MissionOptions{}, err))
            << err;
        s.headless = true;
        // Headless runs still render into pixels, so the buffer is sized width x height here; the
        // size_t casts keep that product out of int arithmetic.
        s.pixels.assign(size_t(s.width) * size_t(s.height), 0);
        // The camera bounds come from the map's screen extents and must be set before clampCamera
        // so that it clamps against this map.
        s.boundsMinX = world.map.screenMinX, s.boundsMinY = world.map.screenMinY;
        s.boundsMaxX = world.map.screenMaxX, s.boundsMaxY = world.map.screenMaxY;
        clampCamera(s);
        // The loop holds plain pointers into the fixture; it is declared after what it points to,
        // so it is destroyed first.
        loop.s = &s;
        loop.world = &world;
        loop.ui = &ui;
    }

    DummyVideo video;
    TempDir t;
    ResourceIndex index;
    GameWorld world;
    Interface ui;
    AppState s;
    MainLoop loop;
};

TEST_F(MainLoopTest, HeadlessFramesCountAndStopAtTheLimit)
{
    // With a limit of 3 the run stops after frame 3 and writes the screenshot at that frame, which
    // is the one line printed.
    s.frameLimit = 3;
    s.screenshotPath = t / "s.png";
    testing::internal::CaptureStdout();
    runMainLoop(loop);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.frameCounter, 3);
    EXPECT_EQ(loop.render.frames, 3);
    EXPECT_EQ(world.elapsedMs, 99); // three 33 ms frames, never the clock
    EXPECT_EQ(out, "wrote " + t / "s.png (1024x768) at frame 3\n");

    // --frames 0 still runs one frame.
    s.frameCounter = 0, s.frameLimit = 0, s.running = true;
    s.screenshotPath.clear();
    runMainLoop(loop);
    EXPECT_EQ(s.frameCounter, 1);
}

TEST_F(MainLoopTest, QuitAndAltXEndTheRunAfterTheirFrame)
{
    // The quit event waits on the real SDL queue; the loop handles it in its first frame, finishes
    // that frame and stops, so the counter is 1.
    pushQuit();
    runMainLoop(loop);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.frameCounter, 1);

    s.running = true;
    // Alt+X ends the run the same way; the counter is not reset, so one more frame makes it 2.
    pushKey(SDLK_x, true, KMOD_LALT);
    runMainLoop(loop);
    EXPECT_EQ(s.frameCounter, 2);
}

TEST_F(MainLoopTest, ResizeReallocatesClearsAndRecreatesTheTexture)
{
    // The dummy driver still gives a real window, so a software renderer and a streaming texture
    // of the buffer's size can be made.
    SDL_Window* window = SDL_CreateWindow("t", 0, 0, 320, 200, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    loop.video.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(loop.video.renderer, nullptr) << SDL_GetError();
    loop.video.texture = SDL_CreateTexture(loop.video.renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STREAMING, s.width, s.height);
    s.pixels.assign(s.pixels.size(), 0x12345678u);
    double cameraX = s.cameraX;

    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 50, 600); // too narrow: ignored
    drainEvents(loop);
    EXPECT_EQ(s.width, 1024);
    EXPECT_EQ(s.pixels.size(), 1024u * 768u);
    EXPECT_EQ(s.pixels[0], 0x12345678u);

    // An accepted size replaces the buffer with zeroed pixels of the new size and remakes the
    // texture to match, leaving the camera where it was.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480);
    drainEvents(loop);
    EXPECT_EQ(s.width, 640);
    EXPECT_EQ(s.height, 480);
    ASSERT_EQ(s.pixels.size(), 640u * 480u);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), 0u), 640 * 480);
    EXPECT_EQ(s.cameraX, cameraX); // not re-clamped
    ASSERT_NE(loop.video.texture, nullptr);
    int w = 0, h = 0;
    SDL_QueryTexture(loop.video.texture, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);

    // A texture that cannot be made leaves none; presenting goes on.
    SDL_DestroyRenderer(loop.video.renderer);
    loop.video.texture = nullptr; // destroyed with its renderer
    loop.video.renderer = nullptr;
    resizeBuffer(loop, 200, 100);
    EXPECT_EQ(loop.video.texture, nullptr);
    EXPECT_EQ(s.pixels.size(), 200u * 100u);
    // Leaving headless sends present down its windowed path, which with no texture still counts
    // the frame.
    s.headless = false;
    present(loop, 16);
    EXPECT_EQ(s.frameCounter, 1);
    SDL_DestroyWindow(window);
}

TEST_F(MainLoopTest, ArrowKeysScrollAndTheWindowTimesFrames)
{
    s.boundsMinX = -100000, s.boundsMaxX = 100000;
    s.boundsMinY = -100000, s.boundsMaxY = 100000;
    s.cameraX = 0, s.cameraY = 0;
    s.frameLimit = 1;
    pushKey(SDLK_RIGHT, true);
    pushKey(SDLK_UP, true);
    runMainLoop(loop);
    // One headless frame is 33 ms, and 33 x 640 / 1000 = 21.12 pixels right and up, with up being
    // negative y.
    EXPECT_DOUBLE_EQ(s.cameraX, 33 * 640 / 1000.0);
    EXPECT_DOUBLE_EQ(s.cameraY, -33 * 640 / 1000.0);
    EXPECT_EQ(s.cameraIX, 20);  // 21.12 rounds to 21, made even downwards
    EXPECT_EQ(s.cameraIY, -22); // -21.12 rounds to -21, and down again

    // Windowed, the frame time is the clock's, capped at 250 ms.
    s.headless = false;
    // The last tick is set 10 s back, so the first call is capped at 250; that call also moves the
    // last tick to now, so the next one is shorter.
    loop.lastTicks = SDL_GetTicks() - 10000;
    EXPECT_EQ(frameTime(loop), 250);
    EXPECT_LT(frameTime(loop), 250);
}

TEST_F(MainLoopTest, MessagesPrintAndTheHudKeepsTheLastSeven)
{
    s.frameLimit = 1;
    for (int i = 0; i < 9; i++)
        world.messages.push_back("line " + std::to_string(i));
    testing::internal::CaptureStdout();
    runMainLoop(loop);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, 28), "[tick 0] line 0\n[tick 0] lin");
    EXPECT_NE(out.find("[tick 0] line 8\n"), std::string::npos);
    EXPECT_TRUE(world.messages.empty());
    ASSERT_EQ(loop.hudMessages.size(), 7u);
    EXPECT_EQ(loop.hudMessages.front(), "line 2");
    EXPECT_EQ(loop.hudMessages.back(), "line 8");
}

TEST_F(MainLoopTest, SteadyFramesAllocateNothing)
{
    // HUD, bench and a default trace setting put those paths into the frames being counted.
    s.hud = true;
    s.bench = true;
    s.traceScreen = {};
    for (int i = 0; i < 40; i++) // past the first steps, lights and caches
        runFrame(loop);
    startCountingAllocations();
    for (int i = 0; i < 20; i++)
        runFrame(loop);
    EXPECT_EQ(stopCountingAllocations().count, 0u);
}

// The leading frame number is read leniently: spaces and a sign are allowed, trailing junk after
// digits is ignored, no digits reads as 0, and an overflowing number reads as INT64_MAX; an entry
// fires only when its frame matches and something follows the first colon.
TEST(FrameEvents, TheFrameRule)
{
    struct Case {
        const char* entry;
        int64_t frame;
        bool fires;
    } cases[] = {
        {"0:a.png", 0, true},   {"5:a.png", 5, true},    {"5:a.png", 4, false},  {"5:", 5, false},
        {"5", 5, false},        {"x:a.png", 0, true},    {" +7:a", 7, true},      {"-1:a", -1, true},
        {"12abc:x", 12, true},  {"5::", 5, true},        {"99999999999999999999:a", INT64_MAX, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eventFiresAt(c.entry, c.frame), c.fires) << c.entry;
    // Only the first colon splits, so a path with colons survives; with no colon the result is
    // empty.
    EXPECT_EQ(afterFirstColon("3:dir/a:b.png"), "dir/a:b.png");
    EXPECT_EQ(afterFirstColon("3"), "");
}

} // namespace
