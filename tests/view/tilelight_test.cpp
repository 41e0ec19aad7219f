// Tile shape classes and the corner light with its screen gradient. The
// gradient is checked against the projection itself: a face's corners,
// projected to the screen, must land on u and v of 0 or 1.
#include <gtest/gtest.h>

#include "data/maplayout.h"
#include "view/tilelight.h"

namespace {

// A world position in units, with the gradient coordinates expected at its projected screen point.
struct Point {
    int32_t x, y, z; // world units
    double u, v;     // where the gradient must put it
};

double screenX(const Point& p)
{
    // Moving one unit in x shifts the screen 6 pixels right, and one unit in z shifts it 6 pixels
    // left.
    return 6.0 * (p.x - p.z);
}

double screenY(const Point& p)
{
    // Up is negative screen y: each unit of height lifts the point by 7 pixels, and each unit of x
    // + z by 3.
    return -3.0 * (p.x + p.z) - 7.0 * p.y;
}

// A map element from its min and max corners, in world units.
MapElement box(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1)
{
    MapElement e;
    e.min[0] = x0, e.min[1] = y0, e.min[2] = z0;
    e.max[0] = x1, e.max[1] = y1, e.max[2] = z1;
    return e;
}

// The classes match the cases of the gradient test below: 1 is a wall along z, 3 a wall along x, 4
// a pillar, 2 a floor, 5 a cube and 0 a piece that shows its top.
TEST(LightShape, SizeBytesCompareUnsigned)
{
    struct Case {
        uint8_t sx, sy, sz;
        int32_t shape;
    };
    const Case cases[] = {
        {3, 3, 3, 5},     {0, 0, 0, 5},     {4, 1, 4, 2},     {4, 8, 1, 3},   {1, 8, 4, 1},
        {8, 3, 8, 2},     {2, 5, 2, 4},     {4, 6, 4, 0},     {4, 8, 4, 0},   {4, 2, 4, 0},
        // bytes above 127 would flip every answer if read as signed
        {200, 8, 100, 3}, {100, 8, 200, 1}, {130, 255, 130, 0}, {255, 100, 255, 2}, {100, 255, 100, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tileShapeClass(c.sx, c.sy, c.sz), c.shape) << int(c.sx) << "," << int(c.sy) << "," << int(c.sz);
}

// The lit corners must equal lightAt at each corner, with units scaled by 0.25 to metres. Faces
// that are flat or have no width fall back to their top. A pillar maps u along its height and v to
// 0: the centre at y 4 of 16 gives u 0.25.
TEST(LightGradient, FaceCornersProjectOntoTheirCorners)
{
    struct Case {
        const char* what;
        int32_t shape;
        MapElement element;
        Point corners[4]; // c00, c01, c10, c11
        Point centre;
    };
    const Case cases[] = {
        {"wall along z", 1, box(8, 0, 4, 9, 12, 12),
         {{8, 0, 4, 0, 0}, {8, 0, 12, 0, 1}, {8, 12, 4, 1, 0}, {8, 12, 12, 1, 1}}, {8, 6, 8, 0.5, 0.5}},
        {"wall along x", 3, box(4, 0, 8, 12, 12, 9),
         {{4, 0, 8, 0, 0}, {12, 0, 8, 0, 1}, {4, 12, 8, 1, 0}, {12, 12, 8, 1, 1}}, {8, 6, 8, 0.5, 0.5}},
        {"wall along x below zero", 3, box(-20, -4, -12, -12, 8, -11),
         {{-20, -4, -12, 0, 0}, {-12, -4, -12, 0, 1}, {-20, 8, -12, 1, 0}, {-12, 8, -12, 1, 1}}, {-16, 2, -12, 0.5, 0.5}},
        {"pillar", 4, box(4, 0, 4, 5, 16, 5),
         {{4, 0, 4, 0, 0}, {4, 0, 4, 0, 0}, {4, 16, 4, 1, 0}, {4, 16, 4, 1, 0}}, {4, 4, 4, 0.25, 0}},
        {"floor", 2, box(0, 2, 4, 8, 3, 12),
         {{0, 3, 4, 0, 0}, {0, 3, 12, 0, 1}, {8, 3, 4, 1, 0}, {8, 3, 12, 1, 1}}, {4, 3, 8, 0.5, 0.5}},
        {"cube shows its top", 5, box(0, 0, 0, 4, 4, 4),
         {{0, 4, 0, 0, 0}, {0, 4, 4, 0, 1}, {4, 4, 0, 1, 0}, {4, 4, 4, 1, 1}}, {2, 4, 2, 0.5, 0.5}},
        {"shape 0 shows its top", 0, box(0, 0, 0, 4, 6, 4),
         {{0, 6, 0, 0, 0}, {0, 6, 4, 0, 1}, {4, 6, 0, 1, 0}, {4, 6, 4, 1, 1}}, {2, 6, 2, 0.5, 0.5}},
        {"flat wall along z is a top", 1, box(8, 2, 4, 9, 2, 12),
         {{8, 2, 4, 0, 0}, {8, 2, 12, 0, 1}, {9, 2, 4, 1, 0}, {9, 2, 12, 1, 1}}, {8, 2, 8, 0, 0.5}},
        {"wall along z without depth is a top", 1, box(8, 0, 4, 12, 12, 4),
         {{8, 12, 4, 0, 0}, {8, 12, 4, 0, 0}, {12, 12, 4, 1, 0}, {12, 12, 4, 1, 0}}, {10, 12, 4, 0.5, 0}},
        {"wall along x without width is a top", 3, box(4, 0, 8, 4, 12, 9),
         {{4, 12, 8, 0, 0}, {4, 12, 9, 0, 1}, {4, 12, 8, 0, 0}, {4, 12, 9, 0, 1}}, {4, 12, 8, 0, 0}},
        {"flat pillar is a top", 4, box(4, 3, 4, 5, 3, 5),
         {{4, 3, 4, 0, 0}, {4, 3, 5, 0, 1}, {5, 3, 4, 1, 0}, {5, 3, 5, 1, 1}}, {4, 3, 4, 0, 0}},
    };
    WorldLighting w;
    // Ambient and second are zeroed so the single test light alone decides the corners.
    for (int i = 0; i < 3; i++)
        w.ambient[i] = w.second[i] = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // a light near the first corner makes every corner different
        w.lights.assign(1, LightSource{});
        LightSource& l = w.lights[0];
        // The light sits a small odd offset from the first corner, in metres, so no two corners
        // are the same distance from it.
        l.position[0] = c.corners[0].x * 0.25f - 0.3f, l.position[1] = c.corners[0].y * 0.25f + 0.2f;
        l.position[2] = c.corners[0].z * 0.25f - 0.1f;
        // The squared radius and its reciprocal are set by hand to match a radius of 10.
        l.radius = 10, l.radius2 = 100, l.invRadius2 = 0.01f;
        TileLight t = tileLighting(w, c.element, c.shape);
        const LightColour* got[4] = {&t.c00, &t.c01, &t.c10, &t.c11};
        for (int k = 0; k < 4; k++) {
            const Point& p = c.corners[k];
            SCOPED_TRACE(k);
            // The comparison is exact, so tileLighting must arrive at the same floats as lightAt.
            LightColour want = lightAt(w, p.x * 0.25f, p.y * 0.25f, p.z * 0.25f);
            for (int ch = 0; ch < 3; ch++)
                EXPECT_EQ(got[k]->rgb[ch], want.rgb[ch]);
        }
        for (const Point& p : {c.corners[0], c.corners[1], c.corners[2], c.corners[3], c.centre}) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y << "," << p.z);
            EXPECT_NEAR(gradientU(t.gradient, screenX(p), screenY(p)), p.u, 1e-9);
            EXPECT_NEAR(gradientV(t.gradient, screenX(p), screenY(p)), p.v, 1e-9);
        }
        // far outside the face both stay within 0..1
        for (double s : {-1e6, 1e6}) {
            // At a million pixels out, u is sampled along (s, -s) and v along (-s, -s). Both must
            // come back clamped to 0..1.
            double u = gradientU(t.gradient, s, -s), v = gradientV(t.gradient, -s, -s);
            EXPECT_TRUE(u >= 0 && u <= 1 && v >= 0 && v <= 1);
        }
    }
}

TEST(LightGradient, CornerBlendAndUniformTiles)
{
    WorldLighting w;
    MapElement floor = box(0, 0, 0, 8, 0, 8);
    // With only the base colours, all four corners agree.
    EXPECT_TRUE(isUniform(tileLighting(w, floor, 2))); // base colours alone light evenly

    TileLight t;
    // Only red differs, so red alone shows the blend.
    t.c00.rgb[0] = 1, t.c01.rgb[0] = 0.5f, t.c10.rgb[0] = 0, t.c11.rgb[0] = 2;
    EXPECT_FALSE(isUniform(t));
    struct Case {
        double u, v, red;
    };
    // The blend is bilinear, with u weighting the first index and v the second. At (0.25, 0.5) it
    // is 0.75 x (1 + 0.5)/2 + 0.25 x (0 + 2)/2 = 0.8125.
    for (Case c : {Case{0, 0, 1}, Case{0, 1, 0.5}, Case{1, 0, 0}, Case{1, 1, 2}, Case{0.5, 0.5, 0.875},
                   Case{0.25, 0.5, 0.8125}})
        EXPECT_NEAR(tileColourAt(t, c.u, c.v).rgb[0], c.red, 1e-6) << c.u << "," << c.v;
}

} // namespace
