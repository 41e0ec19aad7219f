#include "sim/advance.h"

#include <algorithm>

#include "sim/world.h"

int advanceWorld(GameWorld& g, int64_t elapsedMs)
{
    if (elapsedMs <= 0)
        return 0;
    g.elapsedMs += elapsedMs;
    advanceLights(g.lighting, elapsedMs);
    g.stepAccumulatorMs += std::min(elapsedMs, kMaxFrameMs);
    int steps = int(g.stepAccumulatorMs / kStepMs);
    g.stepAccumulatorMs %= kStepMs;
    // What a step does beyond counting joins here as animation, movement,
    // the AI and the triggers are built.
    g.tickCount += steps;
    g.msSinceTick = g.stepAccumulatorMs;
    return steps;
}
