// Drawing a whole frame of the demo mission beside the memory-bandwidth
// bound of the same buffer:
//   BM_DrawDemo01  drawWorld of demo01 at 1024x768, caches warm
//                  (target: counter clear_ratio, the frame over one memset
//                  of the buffer timed in the same run, at most 20)
//   BM_DrawDemo01Cold  the first frame of a freshly loaded world, for reading
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/clearratio.h"
#include "bench/democore.h"
#include "sim/missionload.h"
#include "sim/world.h"
#include "view/worldview.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;

// The camera the start-up gives demo01: the centre of its screen bounds.
void centre(const GameWorld& w, int64_t& x, int64_t& y)
{
    x = (w.map.screenMinX + w.map.screenMaxX) / 2 - kWidth / 2;
    y = (w.map.screenMinY + w.map.screenMaxY) / 2 - kHeight / 2;
}

void BM_DrawDemo01(benchmark::State& state)
{
    DemoCore& core = demoCore();
    auto world = std::make_unique<GameWorld>();
    std::string err;
    if (!core.ok || !loadGameWorld(*world, core.index, core.mission, MissionOptions{}, err)) {
        state.SkipWithError("demo01 did not load");
        return;
    }
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    int64_t camX, camY;
    centre(*world, camX, camY);
    drawWorld(*world, pixels.data(), kWidth, kHeight, camX, camY);
    double clear = clearSeconds(pixels);
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ViewCounts c = drawWorld(*world, pixels.data(), kWidth, kHeight, camX, camY);
        benchmark::DoNotOptimize(c);
        frames++;
    }
    std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    state.counters["clear_ratio"] = frames ? d.count() / double(frames) / clear : 0.0;
}
BENCHMARK(BM_DrawDemo01)->Unit(benchmark::kMicrosecond);

void BM_DrawDemo01Cold(benchmark::State& state)
{
    DemoCore& core = demoCore();
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<GameWorld>();
        std::string err;
        bool ok = core.ok && loadGameWorld(*world, core.index, core.mission, MissionOptions{}, err);
        int64_t camX = 0, camY = 0;
        if (ok)
            centre(*world, camX, camY);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("demo01 did not load");
            break;
        }
        benchmark::DoNotOptimize(drawWorld(*world, pixels.data(), kWidth, kHeight, camX, camY));
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawDemo01Cold)->Unit(benchmark::kMicrosecond)->Iterations(5);

} // namespace
