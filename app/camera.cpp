/*
 * Clamps, centres and scrolls the camera held in AppState; both moves here end in clampCamera,
 * which keeps each axis near the world's screen bounds and refreshes the even integer camera that
 * drawing reads.
 */
#include "app/camera.h"

#include <algorithm>
#include <cmath>

#include "app/appstate.h"

namespace {

double clampAxis(double v, int64_t lo, int64_t hi, int32_t view)
{
    // Example: bounds 0..2000 with a 1024-pixel view give top 976, so the camera stays in
    // -64..1040; bounds 0..800 give top -224, which is reset to 0, so the range becomes -64..64.
    int64_t top = hi - view;
    if (top - lo < 1)
        top = lo;
    v = std::max(v, double(lo - 64));
    return std::min(v, double(top + 64));
}

int edgeStep(int32_t mouse, int32_t size)
{
    if (mouse >= 0 && mouse <= 7)
        return -1;
    if (mouse >= size - 8 && mouse <= size - 1)
        return 1;
    return 0;
}

} // namespace

int64_t integerCamera(double v)
{
    return int64_t(std::llround(v)) & ~int64_t(1);
}

void clampCamera(AppState& s)
{
    s.cameraX = clampAxis(s.cameraX, s.boundsMinX, s.boundsMaxX, s.width);
    s.cameraY = clampAxis(s.cameraY, s.boundsMinY, s.boundsMaxY, s.height);
    s.cameraIX = integerCamera(s.cameraX);
    s.cameraIY = integerCamera(s.cameraY);
}

void centreCamera(AppState& s, int64_t x, int64_t y, int64_t z, int32_t viewHeight)
{
    // x = 10, y = z = 0 in a 1024-wide window gives cameraX 60 - 512 = -452.
    s.cameraX = double(6 * x - 6 * z - s.width / 2);
    s.cameraY = double(-7 * y - 3 * x - 3 * z - viewHeight / 2);
    clampCamera(s);
}

void scrollCamera(AppState& s, const ScrollInput& in, int64_t dtMs)
{
    int dx = (in.left ? -1 : 0) + (in.right ? 1 : 0);
    int dy = (in.up ? -1 : 0) + (in.down ? 1 : 0);
    if (in.edges && in.mouseX >= 0 && in.mouseY >= 0) {
        dx += edgeStep(in.mouseX, s.width);
        dy += edgeStep(in.mouseY, s.height);
    }
    if (dx == 0 && dy == 0)
        return;
    double step = double(dtMs) * 640.0 / 1000.0;
    s.cameraX += step * dx;
    s.cameraY += step * dy;
    clampCamera(s);
}
