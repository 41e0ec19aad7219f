// The camera: the even integer position, the clamp to the map and scrolling.
#include <gtest/gtest.h>

#include "app/appstate.h"
#include "app/camera.h"

namespace {

AppState view(int64_t minX, int64_t minY, int64_t maxX, int64_t maxY, int32_t w = 100, int32_t h = 80)
{
    AppState s;
    s.width = w, s.height = h;
    s.boundsMinX = minX, s.boundsMinY = minY, s.boundsMaxX = maxX, s.boundsMaxY = maxY;
    return s;
}

TEST(Camera, IntegerCameraIsEven)
{
    const std::pair<double, int64_t> cases[] = {{11.5, 12}, {10.4, 10}, {-1.5, -2}, {-2.6, -4}, {0.5, 0},
                                                {-0.5, -2}, {3.0, 2},   {7.49, 6}};
    for (auto [v, expected] : cases)
        EXPECT_EQ(integerCamera(v), expected) << v;
}

TEST(Camera, ClampKeepsTheMapInView)
{
    struct Case {
        int64_t minX, maxX; // x only; the window is 100 wide
        double x, expectX;
    };
    const Case cases[] = {
        {0, 1000, -100, -64},  // below the low edge
        {0, 1000, 2000, 964},  // past maxX - w + 64
        {0, 1000, 500, 500},   // inside
        {0, 50, 300, 64},      // narrower than the window: low edge + 64
        {0, 50, -300, -64},
        {0, 101, 300, 65},     // maxX - w - minX = 1 is wide enough: hiX = 1
        {0, 100, 300, 64},     // 0 is not: hiX = minX
    };
    for (const Case& c : cases) {
        AppState s = view(c.minX, 0, c.maxX, 0);
        s.cameraX = c.x;
        clampCamera(s);
        EXPECT_EQ(s.cameraX, c.expectX) << c.minX << ".." << c.maxX << " from " << c.x;
        EXPECT_EQ(s.cameraIX, integerCamera(s.cameraX));
    }
}

TEST(Camera, ScrollsByKeysAndEdges)
{
    AppState s = view(-10000, -10000, 10000, 10000);
    ScrollInput in;
    in.left = true;
    scrollCamera(s, in, 100);
    EXPECT_DOUBLE_EQ(s.cameraX, -64);
    in.edges = true;
    in.mouseX = 3, in.mouseY = 40; // the left edge adds to the key: twice as fast
    scrollCamera(s, in, 100);
    EXPECT_DOUBLE_EQ(s.cameraX, -64 - 128);
    in = ScrollInput{.down = true, .edges = true, .mouseX = 99, .mouseY = 79};
    scrollCamera(s, in, 50); // right edge and bottom edge plus the key
    EXPECT_DOUBLE_EQ(s.cameraX, -192 + 32);
    EXPECT_DOUBLE_EQ(s.cameraY, 64);
    in.edges = false; // headless: the mouse does not scroll
    in.down = false;
    scrollCamera(s, in, 50);
    EXPECT_DOUBLE_EQ(s.cameraX, -160);
}

TEST(Camera, CentresWithIntegerHalves)
{
    AppState s = view(-100000, -100000, 100000, 100000, 101, 81);
    centreCamera(s, 4, 0, 0, s.height);
    EXPECT_EQ(s.cameraX, 24 - 50);
    EXPECT_EQ(s.cameraY, -12 - 40);
    centreCamera(s, 4, 0, 0, s.height - 128); // above the interface bar: (81 - 128) / 2 = -23
    EXPECT_EQ(s.cameraY, -12 + 23);
}

} // namespace
