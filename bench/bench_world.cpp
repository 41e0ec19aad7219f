// World lighting:
//   BM_LightAt (100 lights over a 40 m square, samples everywhere)  (target: 2 ns per light and sample or less)
//   BM_LightAtCrowded (100 lights that all reach every sample)      (the worst case, for reading)
#include <benchmark/benchmark.h>

#include <vector>

#include "view/light.h"

namespace {

// A fixed pseudo-random sequence in [0, 1), so every run measures the same map.
struct Sequence {
    uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

WorldLighting lamps(float spread, float minRadius, float maxRadius)
{
    WorldLighting w;
    w.clock.flags = kClockNight;
    Sequence s;
    for (int i = 0; i < 100; i++) {
        LightSource l;
        l.position[0] = s.next() * spread, l.position[1] = s.next() * 2, l.position[2] = s.next() * spread;
        l.radius = minRadius + s.next() * (maxRadius - minRadius);
        l.radius2 = l.radius * l.radius;
        l.invRadius2 = 1 / l.radius2;
        l.colour1[0] = s.next(), l.colour1[1] = s.next();
        l.useColour2 = i % 3 == 0;
        l.useArc = i % 5 == 0;
        l.arc = 120;
        l.nightOnly = i % 7 == 0;
        l.on = !l.nightOnly;
        if (i % 4 == 0)
            l.intensity = "mmamammmmammamamaaamammma";
        w.lights.push_back(l);
    }
    return w;
}

std::vector<float> samplePoints(float spread)
{
    std::vector<float> points;
    for (int z = 0; z < 32; z++)
        for (int x = 0; x < 32; x++)
            points.insert(points.end(), {spread * float(x) / 32, 0.5f, spread * float(z) / 32});
    return points;
}

void run(benchmark::State& state, const WorldLighting& w, const std::vector<float>& points)
{
    size_t samples = points.size() / 3;
    for (auto _ : state) {
        float sum = 0;
        for (size_t i = 0; i < points.size(); i += 3)
            sum += lightAt(w, points[i], points[i + 1], points[i + 2]).rgb[0];
        benchmark::DoNotOptimize(sum);
    }
    state.counters["per_light_sample"] = benchmark::Counter(double(samples * w.lights.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_LightAt(benchmark::State& state)
{
    run(state, lamps(40, 2, 6), samplePoints(40));
}

void BM_LightAtCrowded(benchmark::State& state)
{
    run(state, lamps(2, 50, 60), samplePoints(2));
}

} // namespace

BENCHMARK(BM_LightAt);
BENCHMARK(BM_LightAtCrowded);
