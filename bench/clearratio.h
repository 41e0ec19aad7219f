#pragma once
// The yardstick of the frame benchmarks: seconds per memset of a pixel
// buffer, the best of a few rounds, measured in the same run as the frame so
// the ratio holds on a shared, noisy machine.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

inline double clearSeconds(std::vector<uint32_t>& pixels)
{
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; i++) {
            std::memset(pixels.data(), i, pixels.size() * 4);
            benchmark::ClobberMemory();
        }
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
        best = std::min(best, d.count() / 50);
    }
    return best;
}
