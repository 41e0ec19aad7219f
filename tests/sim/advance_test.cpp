// Frame time into simulation steps.
#include <gtest/gtest.h>

#include "sim/advance.h"
#include "sim/world.h"

namespace {

TEST(Advance, StepsOf70MsWithAFrameCap)
{
    GameWorld g;
    LightSource flicker;
    flicker.rate = 100;
    flicker.intensity = "abc";
    g.lighting.lights.push_back(flicker);
    struct Frame {
        int64_t ms;
        int steps;
        int64_t tick, sinceTick;
    };
    const Frame frames[] = {
        {33, 0, 0, 33}, {33, 0, 0, 66}, {33, 1, 1, 29}, {0, 0, 1, 29}, {-5, 0, 1, 29},
        {1000, 1, 2, 59}, // only 100 ms of a slow frame count
        {70, 1, 3, 59},
    };
    for (const Frame& f : frames) {
        EXPECT_EQ(advanceWorld(g, f.ms), f.steps) << f.ms;
        EXPECT_EQ(g.tickCount, f.tick) << f.ms;
        EXPECT_EQ(g.msSinceTick, f.sinceTick) << f.ms;
    }
    EXPECT_EQ(g.elapsedMs, 33 * 3 + 1000 + 70);
    // Lights see the whole frame time, not the capped one: 1169 ms at 100 ms a letter.
    EXPECT_EQ(g.lighting.lights[0].letterIndex, 11u % 3);
}

} // namespace
