// A whole headless frame of the main loop beside the memory-bandwidth bound:
//   BM_HeadlessFrame  one frame of the demo mission at 1024x768 with the HUD,
//                     rings and --bench scrolling (counter clear_ratio: the
//                     frame over one memset of its buffer, same run)
//   BM_ClearBuffer    one memset of the same pixel buffer
// Without the world view's drawing the loop's own work stayed under one
// memset; with it the frame is the drawing's cost (bench_view, DrawDemo01).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/camera.h"
#include "app/mainloop.h"
#include "bench/clearratio.h"
#include "bench/democore.h"
#include "sim/missionload.h"
#include "sim/world.h"
#include "ui/interface.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;

struct Demo {
    GameWorld world;
    Interface ui;
    AppState s;
    MainLoop loop;
    bool ok = false;

    Demo()
    {
        DemoCore& core = demoCore();
        std::string err;
        if (!core.ok || !loadGameWorld(world, core.index, core.mission, MissionOptions{}, err)) {
            std::fprintf(stderr, "demo01: %s\n", err.c_str());
            return;
        }
        s.headless = s.hud = s.bench = true;
        s.width = kWidth, s.height = kHeight;
        s.pixels.assign(size_t(kWidth) * kHeight, 0);
        s.boundsMinX = world.map.screenMinX, s.boundsMinY = world.map.screenMinY;
        s.boundsMaxX = world.map.screenMaxX, s.boundsMaxY = world.map.screenMaxY;
        clampCamera(s);
        loop.s = &s, loop.world = &world, loop.ui = &ui;
        ok = true;
    }
};

void BM_HeadlessFrame(benchmark::State& state)
{
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL_Init failed");
        return;
    }
    {
        Demo demo;
        if (!demo.ok) {
            state.SkipWithError("demo mission did not load");
        } else {
            for (int i = 0; i < 40; i++) // warm: lights, caches, the HUD's glyphs
                runFrame(demo.loop);
            double clear = clearSeconds(demo.s.pixels);
            auto start = std::chrono::steady_clock::now();
            int64_t frames = 0;
            for (auto _ : state) {
                runFrame(demo.loop);
                frames++;
            }
            std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
            state.counters["clear_ratio"] = frames ? d.count() / double(frames) / clear : 0.0;
        }
    }
    SDL_Quit();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

void BM_ClearBuffer(benchmark::State& state)
{
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    uint8_t v = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), v++, pixels.size() * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ClearBuffer)->Unit(benchmark::kMicrosecond);

} // namespace
