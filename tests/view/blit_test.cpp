// Plain and lit blits: the alpha rule, uniform light through tables, the
// per-pixel corner gradient in absolute screen coordinates, and clipping.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "data/maplayout.h"
#include "view/blit.h"

namespace {

using Pixel = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;

// Repeats one RGBA pixel `pixels` times.
Bytes filled(size_t pixels, Pixel p)
{
    Bytes b;
    for (size_t i = 0; i < pixels; i++)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

// `pitch` is in bytes and each pixel takes 4 bytes.
Pixel pixelAt(const Bytes& b, size_t pitch, size_t x, size_t y)
{
    const uint8_t* p = &b[y * pitch + x * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Used as the per-channel multipliers so the light reaches the pixels unchanged.
const float kWhite[3] = {1, 1, 1};

// Sets all four corner colours to one RGB value. The other TileLight fields keep their defaults.
TileLight uniform(float r, float g, float b)
{
    TileLight t;
    for (LightColour* c : {&t.c00, &t.c01, &t.c10, &t.c11})
        c->rgb[0] = r, c->rgb[1] = g, c->rgb[2] = b;
    return t;
}

TEST(LightBlit, AlphaRuleAndWhiteIsPlain)
{
    struct Case {
        Pixel src, dst, want;
    };
    // The blend, worked on the third case: red (200·128 + 10·127)/255 = 105, green (100·128 +
    // 20·127)/255 = 60, blue (0 + 30·127)/255 = 14, all by integer division. Alpha is 128 +
    // 40·127/255 = 147. Alpha 0 leaves the destination as it was, and alpha 255 replaces it.
    const Case cases[] = {
        {{200, 100, 0, 0}, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {{200, 100, 0, 255}, {10, 20, 30, 40}, {200, 100, 0, 255}},
        {{200, 100, 0, 128}, {10, 20, 30, 40}, {105, 60, 14, 147}},
        {{255, 255, 255, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}},
        {{0, 0, 0, 254}, {255, 255, 255, 255}, {1, 1, 1, 255}},
    };
    LightTableCache tables;
    for (const Case& c : cases) {
        for (int lit = 0; lit < 2; lit++) {
            SCOPED_TRACE(lit ? "lit by exactly white" : "plain");
            Bytes dst(c.dst.begin(), c.dst.end());
            RgbaView src{c.src.data(), 1, 1};
            if (lit)
                blitLitTile(wholeBuffer(dst.data(), 1, 1), src, 0, 0, uniform(1, 1, 1), kWhite, tables);
            else
                blitImage(wholeBuffer(dst.data(), 1, 1), src, 0, 0);
            EXPECT_EQ(pixelAt(dst, 4, 0, 0), c.want);
        }
    }
    // Both passes give the same bytes, so white light must take the plain path.
    EXPECT_EQ(tables.size(), 0u); // white never needs a table
}

// Runs of transparent and opaque pixels take the fast way; every pixel must
// still come out as the alpha rule says, also where a run is clipped.
TEST(LightBlit, RunsGiveThePerPixelResult)
{
    // Short runs, and long ones that end inside and at the edge of a group
    // of four pixels, which are tested together.
    std::vector<uint8_t> alphas = {0, 0, 255, 255, 255, 128, 255, 0, 1, 254, 255, 255, 0, 0, 0, 255, 7, 7, 255, 0};
    alphas.insert(alphas.end(), 11, 255);
    alphas.push_back(200);
    alphas.insert(alphas.end(), 9, 0);
    alphas.push_back(255);
    alphas.insert(alphas.end(), 8, 0);
    alphas.insert(alphas.end(), 13, 255);
    // The source is 63 pixels wide. At x = 0 and x = 30 it runs past the 60-pixel row, and at -3
    // and -21 it starts left of it.
    const size_t n = alphas.size();
    Bytes src;
    for (size_t i = 0; i < n; i++)
        src.insert(src.end(), {uint8_t(10 * i), uint8_t(200 - 5 * i), uint8_t(3 * i), alphas[i]});
    for (int64_t x : {0, -3, 5, -21, 30}) {
        const size_t width = 60;
        Bytes dst = filled(width * 2, {40, 80, 120, 160});
        blitImage(wholeBuffer(dst.data(), int32_t(width), 2), {src.data(), int32_t(n), 1}, x, 1);
        for (size_t bx = 0; bx < width; bx++) {
            Pixel want = {40, 80, 120, 160};
            // `i` is the source column that lands on destination column `bx`. Outside 0..n-1 the
            // background must stay.
            int64_t i = int64_t(bx) - x;
            if (i >= 0 && i < int64_t(n)) {
                const uint8_t* sp = &src[size_t(i) * 4];
                uint32_t a = sp[3];
                if (a == 255)
                    want = {sp[0], sp[1], sp[2], 255};
                else if (a > 0)
                    want = {uint8_t((sp[0] * a + 40 * (255 - a)) / 255), uint8_t((sp[1] * a + 80 * (255 - a)) / 255),
                            uint8_t((sp[2] * a + 120 * (255 - a)) / 255), uint8_t(a + 160 * (255 - a) / 255)};
            }
            EXPECT_EQ(pixelAt(dst, width * 4, bx, 1), want) << "x " << x << " pixel " << bx;
            // The blit is at y = 1 with height 1, so row 0 must never change.
            EXPECT_EQ(pixelAt(dst, width * 4, bx, 0), (Pixel{40, 80, 120, 160}));
        }
    }
}

TEST(LightBlit, UniformColourGoesThroughTables)
{
    const Bytes src = {200, 100, 50, 255, 10, 20, 30, 128, 99, 99, 99, 0};
    LightTableCache tables;
    // (1, 3, 2) x multipliers (0.5, 0.5, 1) = (0.5, 1.5, 2)
    const float m[3] = {0.5f, 0.5f, 1};
    Bytes dst;
    // The destination is reset on each pass, so the result is one blit. The second pass exists
    // only to reuse the cached table.
    for (int pass = 0; pass < 2; pass++) {
        dst = filled(3, {40, 40, 40, 255});
        blitLitTile(wholeBuffer(dst.data(), 3, 1), {src.data(), 3, 1}, 0, 0, uniform(1, 3, 2), m, tables);
    }
    // With light (0.5, 1.5, 2): 200·0.5 = 100, 100·1.5 = 150 and 50·2 = 100. The fully transparent
    // third pixel leaves the background.
    EXPECT_EQ(pixelAt(dst, 12, 0, 0), (Pixel{100, 150, 100, 255}));
    // For example, red is (5·128 + 40·127)/255 = 22, and alpha becomes 128 + 255·127/255 = 255.
    EXPECT_EQ(pixelAt(dst, 12, 1, 0), (Pixel{22, 34, 50, 255})); // lit (5, 30, 60), then blended
    EXPECT_EQ(pixelAt(dst, 12, 2, 0), (Pixel{40, 40, 40, 255}));
    EXPECT_EQ(tables.size(), 1u); // both passes used one table

    // colours whose products never fall on a rounding tie
    const float colour[3] = {1.0f / 3, 1.2f, 2};
    // Each entry j holds round(j × colour), capped at 255. For example, channel 1 at j = 213 gives
    // 255.6, which rounds to 256 and is capped to 255.
    LightTable t = makeLightTable(colour);
    for (int j = 0; j < 256; j++) {
        EXPECT_EQ(t.channel[0][j], std::lround(j / 3.0)) << j;
        EXPECT_EQ(t.channel[1][j], std::min(255L, std::lround(j * 1.2))) << j;
        EXPECT_EQ(t.channel[2][j], std::min(255, 2 * j)) << j;
    }
}

// Twenty distinct colours over three rounds evict a one-slot cache on every blit. Both buffers
// must still end byte-identical. The unbounded cache ends holding all 20 tables.
TEST(LightBlit, TableCacheNeverChangesAPixel)
{
    Bytes src;
    for (int i = 0; i < 64; i++)
        src.insert(src.end(), {uint8_t(i * 4), uint8_t(255 - i), uint8_t(i * 3), uint8_t(i < 8 ? 0 : 64 + i * 3)});
    Bytes small = filled(64, {9, 8, 7, 6}), large = small;
    LightTableCache one(1), many;
    for (int round = 0; round < 3; round++) {
        for (int k = 0; k < 20; k++) {
            TileLight t = uniform(0.1f * float(k), 1.9f - 0.05f * float(k), 0.7f);
            // The blits pile up on the same buffer, so any pixel that differed even once would
            // remain.
            blitLitTile(wholeBuffer(small.data(), 8, 8), {src.data(), 8, 8}, k % 3, k % 2, t, kWhite, one);
            blitLitTile(wholeBuffer(large.data(), 8, 8), {src.data(), 8, 8}, k % 3, k % 2, t, kWhite, many);
        }
    }
    EXPECT_EQ(small, large);
    EXPECT_EQ(one.size(), 1u);
    EXPECT_EQ(many.size(), 20u);

    // the least recently used table goes first
    const float a[3] = {0.1f, 0.2f, 0.3f}, b[3] = {0.4f, 0.5f, 0.6f}, c[3] = {0.7f, 0.8f, 0.9f};
    LightTableCache two(2);
    // The second use of `a` makes `b` the least recently used, so adding `c` evicts `b`.
    for (const float* colour : {a, b, a, c})
        two.get(colour);
    EXPECT_TRUE(two.holds(a));
    EXPECT_FALSE(two.holds(b));
    EXPECT_TRUE(two.holds(c));
}

TEST(LightBlit, GradientFollowsAbsoluteScreenPositions)
{
    // A floor 2 m square at height 0, lit by ambient 0.5 and a light of
    // radius 3 m at its (0, 0) corner. Its corners project to (0, 0),
    // (-48, -24) for maxZ, (48, -24) for maxX and (0, -48).
    WorldLighting w;
    for (int i = 0; i < 3; i++)
        w.ambient[i] = 0.5f, w.second[i] = 0;
    LightSource l;
    l.radius = 3, l.radius2 = 9, l.invRadius2 = 1.0f / 9;
    w.lights.push_back(l);
    MapElement floor;
    floor.max[0] = floor.max[2] = 8;
    TileLight t = tileLighting(w, floor, 2);
    ASSERT_FALSE(isUniform(t));

    // The 97 × 49 image placed at (−48, −48) covers the projected diamond from x −48..48 and y
    // −48..0.
    const int32_t iw = 97, ih = 49;
    const Bytes src = filled(size_t(iw) * ih, {100, 100, 100, 255});
    const float m[3] = {1, 0.5f, 1};
    // The target's origin sits at screen position (camX, camY). The tile is placed at −48 − cam so
    // it always lands at absolute (−48, −48), and `at` maps screen coordinates back into the
    // buffer.
    auto draw = [&](int64_t camX, int64_t camY, Bytes& dst) {
        dst = filled(130 * 60, {0, 0, 0, 0});
        LightTableCache tables;
        blitLitTile(wholeBuffer(dst.data(), 130, 60, camX, camY), {src.data(), iw, ih}, -48 - camX, -48 - camY, t, m,
                    tables);
    };
    Bytes a, b;
    draw(-60, -50, a);
    draw(-75, -55, b);
    auto at = [](const Bytes& buf, int64_t camX, int64_t camY, int64_t sx, int64_t sy) {
        return pixelAt(buf, 130 * 4, size_t(sx - camX), size_t(sy - camY));
    };
    struct Probe {
        int64_t sx, sy;
        const LightColour* corner;
    };
    // At each projected corner the pixel is 100 (50 for green, since m = 0.5) times that corner's
    // colour, rounded.
    for (Probe p : {Probe{0, 0, &t.c00}, Probe{-48, -24, &t.c01}, Probe{48, -24, &t.c10}, Probe{0, -48, &t.c11}}) {
        SCOPED_TRACE(testing::Message() << "screen " << p.sx << "," << p.sy);
        Pixel want = {uint8_t(std::lround(100 * p.corner->rgb[0])), uint8_t(std::lround(50 * p.corner->rgb[1])),
                      uint8_t(std::lround(100 * p.corner->rgb[2])), 255};
        EXPECT_EQ(at(a, -60, -50, p.sx, p.sy), want);
    }
    // corners 27/18, 19/18 twice and 11/18 average 19/18 at the centre
    EXPECT_EQ(at(a, -60, -50, 0, -24), (Pixel{106, 53, 106, 255}));
    // Two camera offsets must give the same pixel at every screen point, which holds only if the
    // gradient uses absolute screen coordinates.
    for (int64_t sy = -48; sy < 1; sy++)
        for (int64_t sx = -48; sx < 49; sx++)
            ASSERT_EQ(at(a, -60, -50, sx, sy), at(b, -75, -55, sx, sy)) << sx << "," << sy;
}

// A tile lit once into an image and then blitted draws the same bytes as
// lighting it while blitting, for a uniform light, a gradient and alphas
// between 0 and 255 over a non-empty background.
TEST(LightBlit, LitOnceThenBlittedIsTheSame)
{
    const int32_t iw = 40, ih = 20;
    Bytes src;
    for (int32_t i = 0; i < iw * ih; i++)
        src.insert(src.end(), {uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3), uint8_t((i % 5) * 60 + (i % 2))});
    TileLight gradient = uniform(0.5f, 1.2f, 0.9f);
    // Changing two corners makes the light non-uniform. The u/v coefficients are set directly
    // instead of coming from tileLighting.
    gradient.c11.rgb[0] = 1.7f, gradient.c01.rgb[2] = 0.1f;
    gradient.gradient.uX = 0.01, gradient.gradient.uY = -0.03, gradient.gradient.u0 = 0.4;
    gradient.gradient.vX = -0.02, gradient.gradient.vY = 0.01, gradient.gradient.v0 = 0.7;
    const float m[3] = {1, 0.75f, 1.25f};
    for (const TileLight& light : {uniform(0.6f, 1.3f, 0.2f), gradient}) {
        const int64_t camX = -13, camY = 7, left = -5, top = 12;
        // `direct` and `twice` start from the same half-transparent background.
        Bytes direct = filled(64 * 48, {9, 99, 199, 120}), twice = direct, lit;
        LightTableCache tables;
        blitLitTile(wholeBuffer(direct.data(), 64, 48, camX, camY), {src.data(), iw, ih}, left - camX, top - camY,
                    light, m, tables);
        // The image is lit at the same absolute position (left, top) where the blit then draws it,
        // so a gradient lines up.
        ASSERT_TRUE(lightTileImage({src.data(), iw, ih}, left, top, light, m, tables, lit));
        blitImage(wholeBuffer(twice.data(), 64, 48, camX, camY), {lit.data(), iw, ih}, left - camX, top - camY);
        EXPECT_EQ(twice, direct);
    }
    Bytes untouched = {1, 2, 3};
    LightTableCache tables;
    // White light with white multipliers has nothing to do. The call reports false and leaves the
    // output vector untouched.
    EXPECT_FALSE(lightTileImage({src.data(), iw, ih}, 0, 0, uniform(1, 1, 1), kWhite, tables, untouched));
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST(LightBlit, ClipRectangleAndPitchBound)
{
    // 6 x 5 pixels with rows 8 pixels apart; only (1, 1) .. (5, 4) may change.
    const Bytes src = filled(16, {1, 2, 3, 255});
    TileLight gradient = uniform(0.5f, 0.5f, 0.5f);
    gradient.c11.rgb[0] = 2;
    for (int mode = 0; mode < 3; mode++) {
        SCOPED_TRACE(mode);
        Bytes dst = filled(8 * 5, {0xAB, 0xAB, 0xAB, 0xAB});
        BlitTarget t = wholeBuffer(dst.data(), 6, 5);
        // The 32-byte pitch puts columns 6 and 7 outside the 6-pixel width, so they must never
        // change.
        t.pitch = 32;
        t.clipLeft = 1, t.clipTop = 1, t.clipRight = 5, t.clipBottom = 4;
        LightTableCache tables;
        // The modes cover the gradient, exact white (plain path) and uniform 2 (table path).
        const TileLight& light = mode == 1 ? uniform(1, 1, 1) : mode == 2 ? uniform(2, 2, 2) : gradient;
        for (int64_t x : {-1, 3})
            blitLitTile(t, {src.data(), 4, 4}, x, 2, light, kWhite, tables);
        blitLitTile(t, {src.data(), 4, 4}, -10, -10, light, kWhite, tables); // wholly outside
        for (size_t y = 0; y < 5; y++)
            for (size_t x = 0; x < 8; x++) {
                // Blits at x = −1 and 3, y = 2, each 4 × 4, cover x −1..6 and y 2..5. Clipping to
                // x 1..4 and y 1..3 leaves x 1..4, y 2..3.
                bool inside = x >= 1 && x < 5 && y >= 2 && y < 4;
                EXPECT_EQ(pixelAt(dst, 32, x, y)[3], inside ? 255 : 0xAB) << x << "," << y;
            }
    }
}

} // namespace
