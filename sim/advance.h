#pragma once
// The world's clock as the main loop drives it: real frame time in, fixed
// 70 ms simulation steps out. At most 100 ms of a frame is simulated, so a
// slow frame loses time rather than running a burst of steps to catch up.
#include <cstdint>

struct GameWorld;

inline constexpr int64_t kStepMs = 70;
inline constexpr int64_t kMaxFrameMs = 100;

// Adds the frame's time, moves flickering lights on by it and runs the steps
// that are due. Returns the number of steps run. Nothing happens for
// elapsedMs <= 0.
int advanceWorld(GameWorld& world, int64_t elapsedMs);
