// The world view's golden scenes, drawn by the real programs: mkdemo writes
// a scene, kestrune draws it headless into a 320x240 screenshot, and the
// picture is checked twice -- against what the projection, lighting and
// draw-order rules give when worked out here by hand, and pixel for pixel
// against the picture kept in tests/golden.
//
// Every scene's map light is ambient 0.5 with second colour 0, so the
// "white" light base lights by exactly 1 and the "map" one by 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "common/image.h"
#include "common/png.h"
#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::readBytes;
using testing_support::runProgram;
using testing_support::TempDir;

constexpr int kWidth = 320, kHeight = 240;

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
    auto operator<=>(const Rgba&) const = default;
};

std::string str(const Rgba& c)
{
    std::ostringstream s;
    s << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
    return s.str();
}

// A frame as RGBA bytes, row by row from the top.
struct Picture {
    int width = kWidth, height = kHeight;
    std::vector<uint8_t> px = std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0);

    Rgba at(int x, int y) const
    {
        const uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void set(int x, int y, Rgba c)
    {
        uint8_t* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
    }
    std::set<Rgba> colours() const
    {
        std::set<Rgba> all;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                all.insert(at(x, y));
        return all;
    }
};

bool decode(const std::string& path, Picture& out, std::string& err)
{
    std::string bytes = readBytes(path);
    Image image;
    if (!readPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image, err))
        return false;
    out.width = image.width, out.height = image.height;
    out.px = image.pixels;
    return true;
}

// ---- Expectations, from the rules ----

// A screen rectangle in the projected world: left, top inclusive; right,
// bottom exclusive.
struct Rect {
    int64_t left, top, right, bottom;
};

Rect unite(Rect a, Rect b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

struct Camera {
    int64_t x, y;
};

// The start-up camera: the middle of the world's screen bounds less half the
// window, kept within 64 pixels of the bounds (a map narrower than the window
// pinned to its left or top edge), then rounded (halves away from zero) and
// made even.
Camera startCamera(Rect bounds)
{
    auto axis = [](int64_t lo, int64_t hi, int view) {
        double v = double(lo + hi) / 2 - view / 2;
        int64_t top = hi - view;
        if (top - lo < 1)
            top = lo;
        v = std::min(std::max(v, double(lo - 64)), double(top + 64));
        return int64_t(std::llround(v)) & ~int64_t(1);
    };
    return {axis(bounds.left, bounds.right, kWidth), axis(bounds.top, bounds.bottom, kHeight)};
}

// A pixel byte under a light: j / 255 x light x 255, rounded, limited.
int lit(int byte, double light)
{
    return int(std::clamp<long>(std::lround(byte / 255.0 * light * 255), 0, 255));
}

Rgba lit(Rgba c, double light) { return {lit(c.r, light), lit(c.g, light), lit(c.b, light), c.a}; }

void fill(Picture& p, Camera cam, Rect r, Rgba c)
{
    for (int64_t y = std::max<int64_t>(r.top - cam.y, 0); y < std::min<int64_t>(r.bottom - cam.y, p.height); y++)
        for (int64_t x = std::max<int64_t>(r.left - cam.x, 0); x < std::min<int64_t>(r.right - cam.x, p.width); x++)
            p.set(int(x), int(y), c);
}

// The square floor of the scenes: a 16x16 frame drawn at (-8, -20) from the
// projection 6 (x - z), -3 (x + z) - 7 y of the box's min corner.
Rect squareFloor(int64_t x, int64_t y, int64_t z)
{
    int64_t left = -8 + 6 * (x - z), top = -20 - 7 * y - 3 * (x + z);
    return {left, top, left + 16, top + 16};
}

const Rgba kFloor{200, 100, 50, 255};       // floor-*, point-light
const Rgba kFlickerFloor{40, 80, 120, 255};
const Rgba kRemapFloor{120, 90, 160, 255};
const Rgba kRemapBody{60, 160, 60, 255};
const Rgba kRemapPatch{200, 100, 50, 255};
const Rgba kAnimFrame0{40, 60, 200, 255};  // each later frame 24 a channel lighter

// Base light at 06:29 on day 0 (1 January 2197, the clock's origin, which is
// also the clock without --time): weather w = 1 x 1 x 2197 mod 7 = 6 >= 5 and
// the hour 6 is a multiple of 3, so overcast (a = 0.7, factor 0.65); sunrise
// is 5.25 h in the first year, so 74 minutes since sunrise (past dawn's 24)
// and 736 until sunset: day, colour 250/255 x a. Light = colour x (0.65 + 1).
const double kLight0629 = 250.0 / 255 * 0.7 * 1.65;
// 00:00 is 1051 minutes after the origin: hour 0 of day 1 (2 January).
// w = 2 x 1 x 2197 mod 7 = 5 and hour 0 is a multiple of 3: overcast again;
// 315 minutes before sunrise: night. Moon n = 1 mod 29 - 14 = -13,
// brightness trunc(13 x 0.285714 + 0.5) = 4; night colour (55, 60, 96) / 255
// x (1 + 4 x 0.0909091) x 0.7, factor (4 - 4) x 0.1 + 0.5. Light = colour x 1.5.
double light0000(double channel) { return channel / 255 * (1 + 4 * 0.0909091) * 0.7 * 1.5; }

// One lit square floor whose corners get different light: corner (x, z) of
// the box's top face is lit by 1 (white base) plus a light at `source` (world
// units, on the floor) of `radius` metres and colour `tint`, with falloff
// 1 - d^2 / radius^2. Each pixel's colour blends the corners bilinearly by
// the world point under it: u = (sx / 12 - sy / 6 - minX) / 4 and
// v = (-sx / 12 - sy / 6 - minZ) / 4, clamped to 0..1, with (sx, sy) the
// pixel plus the camera.
void fillShadedFloor(Picture& p, Camera cam, int64_t minX, int64_t minZ, Rgba colour, std::array<double, 3> tint,
                     std::array<double, 2> source, double radius)
{
    auto cornerLight = [&](int64_t x, int64_t z) {
        double dx = (double(x) - source[0]) / 4, dz = (double(z) - source[1]) / 4;
        double d2 = dx * dx + dz * dz, falloff = d2 <= radius * radius ? 1 - d2 / (radius * radius) : 0;
        std::array<double, 3> c;
        for (int k = 0; k < 3; k++)
            c[size_t(k)] = std::clamp(1 + tint[size_t(k)] * falloff, 0.0, 2.0);
        return c;
    };
    auto c00 = cornerLight(minX, minZ), c01 = cornerLight(minX, minZ + 4);
    auto c10 = cornerLight(minX + 4, minZ), c11 = cornerLight(minX + 4, minZ + 4);
    Rect r = squareFloor(minX, 0, minZ);
    for (int64_t sy = r.top; sy < r.bottom; sy++)
        for (int64_t sx = r.left; sx < r.right; sx++) {
            double u = std::clamp((sx / 12.0 - sy / 6.0 - double(minX)) / 4, 0.0, 1.0);
            double v = std::clamp((-sx / 12.0 - sy / 6.0 - double(minZ)) / 4, 0.0, 1.0);
            int out[3];
            int in[3] = {colour.r, colour.g, colour.b};
            for (size_t k = 0; k < 3; k++) {
                double near = c00[k] + (c01[k] - c00[k]) * v, far = c10[k] + (c11[k] - c10[k]) * v;
                out[k] = lit(in[k], near + (far - near) * u);
            }
            p.set(int(sx - cam.x), int(sy - cam.y), {out[0], out[1], out[2], 255});
        }
}

// Pixels differing by more than `tolerance` in a channel; the first of them.
struct Difference {
    size_t count = 0;
    int x = -1, y = -1;
    Rgba actual, expected;
};

Difference compare(const Picture& actual, const Picture& expected, int tolerance = 0)
{
    Difference d;
    for (int y = 0; y < expected.height; y++)
        for (int x = 0; x < expected.width; x++) {
            Rgba a = actual.at(x, y), e = expected.at(x, y);
            bool same = std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
                        std::abs(a.b - e.b) <= tolerance && a.a == e.a;
            if (same)
                continue;
            if (d.count++ == 0)
                d.x = x, d.y = y, d.actual = a, d.expected = e;
        }
    return d;
}

std::string describe(const Difference& d, const Picture& actual)
{
    std::ostringstream s;
    s << d.count << " pixels differ; the first at (" << d.x << "," << d.y << "): " << str(d.actual) << " instead of "
      << str(d.expected) << "; colours drawn:";
    for (const Rgba& c : actual.colours())
        s << " " << str(c);
    return s.str();
}

#define EXPECT_PICTURE(actual, expected, tolerance)                                                                \
    do {                                                                                                           \
        ASSERT_EQ((actual).width, (expected).width);                                                               \
        ASSERT_EQ((actual).height, (expected).height);                                                             \
        Difference diff_ = compare((actual), (expected), (tolerance));                                             \
        EXPECT_EQ(diff_.count, 0u) << describe(diff_, (actual));                                                   \
    } while (0)

// ---- Running the programs ----

struct Shot {
    ProgramResult run;
    Picture picture;
};

class E2EGoldenScenes : public testing::Test {
protected:
    // Writes `scene` into its own core and runs kestrune on it with
    // `options` after the common ones; `shot` names the --screenshot file.
    ProgramResult draw(const std::string& scene, std::vector<std::string> options, const std::string& shot)
    {
        std::string core = t / scene;
        if (!std::filesystem::exists(core)) {
            ProgramResult made = runProgram({testing_support::binDir() + "/mkdemo", "--scene", scene, core});
            EXPECT_EQ(made.exitCode, 0) << made.err;
            EXPECT_EQ(made.out, core + "/campaigns/missions/core/scene.mis\n");
        }
        std::vector<std::string> args = {testing_support::binDir() + "/kestrune",
                                         core + "/campaigns/missions/core/scene.mis",
                                         "--assets",
                                         core,
                                         "--no-sound",
                                         "--no-ui",
                                         "--size",
                                         "320,240"};
        bool frames = std::find(options.begin(), options.end(), "--frames") != options.end();
        if (!frames)
            args.insert(args.end(), {"--frames", "1"});
        args.insert(args.end(), {"--screenshot", shot});
        args.insert(args.end(), options.begin(), options.end());
        // A frame takes milliseconds; a draw order that never settles must
        // not hold the whole run.
        ProgramResult r = runProgram(args, {}, "", 20);
        EXPECT_FALSE(r.timedOut) << scene << " still drawing after 20 s";
        EXPECT_EQ(r.exitCode, 0) << scene << ": " << r.err;
        EXPECT_EQ(r.err, "") << scene;
        EXPECT_NE(r.out.find("\nrender: "), std::string::npos) << scene << ": " << r.out;
        return r;
    }

    Shot shoot(const std::string& scene, const std::vector<std::string>& options)
    {
        Shot s;
        std::string path = t / (scene + "-" + std::to_string(shots++) + ".png");
        s.run = draw(scene, options, path);
        std::string err;
        EXPECT_TRUE(decode(path, s.picture, err)) << scene << ": " << err;
        return s;
    }

    TempDir t;
    int shots = 0;
};

// Scenes whose every pixel is worked out exactly: a flat colour per thing.
TEST_F(E2EGoldenScenes, FlatColoursWhereTheRulesPutThem)
{
    // One floor at the origin: screen rectangle (-8, -20)..(8, -4). Far
    // narrower than the window, so the camera sits 64 pixels before the
    // bounds on both axes, (-72, -84), and the floor at (64, 64)..(80, 80).
    Rect floor = squareFloor(0, 0, 0);
    Camera floorCam = startCamera(floor);
    EXPECT_EQ(floorCam.x, -72);
    EXPECT_EQ(floorCam.y, -84);

    // 3 x 3 floors every 4 units: bounds (-56, -68)..(56, -4).
    std::vector<std::tuple<Rect, Rgba>> grid;
    Rect gridBounds = squareFloor(0, 0, 0);
    for (int64_t x = 0; x < 12; x += 4)
        for (int64_t z = 0; z < 12; z += 4) {
            grid.push_back({squareFloor(x, 0, z), kFloor});
            gridBounds = unite(gridBounds, squareFloor(x, 0, z));
        }

    // The actor stands at (2, 0, 2): anchor (0, -12); its 12x24 body from
    // the sprite's rect (-6, -24) on, the patch 4, 8 into it. Recoloured
    // by the team remap: c + ((c x tint) - c) x 1 = c x (0, 0, 1).
    Rect body{-6, -36, 6, -12}, patch{-2, -28, 2, -24};
    Camera remapCam = startCamera(unite(floor, body));
    Rgba tinted{0, 0, kRemapPatch.b, 255};

    // Frame 10 runs after 11 frames of 33 ms: 363 ms, 5 ticks of 70 ms;
    // 5 mod 4 = frame 1, drawn 6 pixels right of frame 0 (its offset less
    // frame 0's), 24 a channel lighter.
    Rect frame1{floor.left + 6, floor.top, floor.right + 6, floor.bottom};
    Rgba anim1{kAnimFrame0.r + 24, kAnimFrame0.g + 24, kAnimFrame0.b + 24, 255};

    Rgba midnight{lit(kFloor.r, light0000(55)), lit(kFloor.g, light0000(60)), lit(kFloor.b, light0000(96)), 255};

    struct Case {
        std::string scene;
        std::vector<std::string> options;
        Camera camera;
        std::vector<std::tuple<Rect, Rgba>> painted;  // in drawing order
    };
    std::vector<Case> cases = {
        {"floor-white", {"--light-base", "white"}, floorCam, {{floor, kFloor}}},
        {"floor-map", {"--light-base", "map"}, floorCam, {{floor, lit(kFloor, 0.5)}}},
        {"floor-clock", {"--time", "06:29"}, floorCam, {{floor, lit(kFloor, kLight0629)}}},
        {"floor-clock", {"--time", "00:00"}, floorCam, {{floor, midnight}}},
        {"point-light", {"--light-base", "white", "--lights", "off"}, startCamera(gridBounds), grid},
        {"remap", {"--light-base", "white"}, remapCam, {{floor, kRemapFloor}, {body, kRemapBody}, {patch, tinted}}},
        {"anim-tile", {"--light-base", "white", "--frames", "11"}, floorCam, {{frame1, anim1}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene + " " + c.options[0] + " " + c.options[1]);
        Shot s = shoot(c.scene, c.options);
        Picture expected;
        for (const auto& [rect, colour] : c.painted)
            fill(expected, c.camera, rect, colour);
        EXPECT_PICTURE(s.picture, expected, 0);
    }
    // The same colours as numbers, for whoever reads a failure.
    EXPECT_EQ(lit(kFloor, 0.5), (Rgba{100, 50, 25, 255}));
    EXPECT_EQ(lit(kFloor, kLight0629), (Rgba{226, 113, 57, 255}));
    EXPECT_EQ(midnight, (Rgba{62, 34, 27, 255}));
}

// Without --time the clock stands at its origin, 06:29.
TEST_F(E2EGoldenScenes, ClockWithoutTimeIsTheOrigin)
{
    draw("floor-clock", {}, t / "default.png");
    draw("floor-clock", {"--time", "06:29"}, t / "0629.png");
    std::string byDefault = readBytes(t / "default.png");
    EXPECT_FALSE(byDefault.empty());
    EXPECT_TRUE(byDefault == readBytes(t / "0629.png"));
}

// A dim red light (0.25, 0, 0) of radius 2 m at the grid's corner (0, 0, 0):
// corner falloffs 1 at the corner, 0.75 one floor along, 0.5 diagonally, 0
// from two floors away; the four floors nearest to it are shaded across,
// the others lit plainly by 1. Red only, never above 200 x 1.25 = 250.
TEST_F(E2EGoldenScenes, PointLightShadesTheFloorsNearItsCorner)
{
    std::vector<Rect> grid;
    for (int64_t x = 0; x < 12; x += 4)
        for (int64_t z = 0; z < 12; z += 4)
            grid.push_back(squareFloor(x, 0, z));
    Rect bounds = grid[0];
    for (const Rect& r : grid)
        bounds = unite(bounds, r);
    Camera cam = startCamera(bounds);
    EXPECT_EQ(cam.x, -120);
    EXPECT_EQ(cam.y, -132);

    Picture expected;
    for (int64_t x = 0; x < 12; x += 4)
        for (int64_t z = 0; z < 12; z += 4)
            fillShadedFloor(expected, cam, x, z, kFloor, {0.25, 0, 0}, {0, 0}, 2);
    // The corner pixel nearest the light sees most of it.
    EXPECT_GE(expected.at(int(-cam.x) - 1, int(-4 - cam.y) - 1).r, 240);

    Shot s = shoot("point-light", {"--light-base", "white"});
    // The engine blends in floats: a value on a half may round either way
    // (the golden picture holds the exact bytes).
    EXPECT_PICTURE(s.picture, expected, 1);
}

// Intensity "az" at 100 ms a letter under 33 ms frames: after frame 2 99 ms
// have passed (letter a, full), after frame 3 132 ms (z, level 0: the floor
// plainly lit), after frame 6 231 ms (a again).
TEST_F(E2EGoldenScenes, FlickerFollowsItsLetters)
{
    draw("flicker", {"--light-base", "white", "--frames", "7", "--shot-at", "2:" + t / "f2.png", "--shot-at",
                     "3:" + t / "f3.png", "--shot-at", "6:" + t / "f6.png"},
         t / "f7.png");
    std::string f2 = readBytes(t / "f2.png"), f3 = readBytes(t / "f3.png"), f6 = readBytes(t / "f6.png");
    ASSERT_FALSE(f2.empty());
    EXPECT_TRUE(f2 == f6);
    EXPECT_FALSE(f2 == f3);

    Rect floor = squareFloor(0, 0, 0);
    Camera cam = startCamera(floor);
    Picture dark, full, got;
    fill(dark, cam, floor, kFlickerFloor);
    fillShadedFloor(full, cam, 0, 0, kFlickerFloor, {0.6, 0.5, 0}, {0, 0}, 2);
    std::string err;
    ASSERT_TRUE(decode(t / "f3.png", got, err)) << err;
    EXPECT_PICTURE(got, dark, 0);
    ASSERT_TRUE(decode(t / "f2.png", got, err)) << err;
    // 40 x 1.3625 = 54.5 and others like it: the engine's floats may land
    // either side of such halves.
    EXPECT_PICTURE(got, full, 1);
}

// The order scene (its layout is described where mkdemo builds it). Flat:
// 4 floors and the floor 5 above one of them; sorted: the floor 3 above
// another, the wall, three boxes in a cycle and two actors.
TEST_F(E2EGoldenScenes, OrderCountsAndCovers)
{
    const size_t flat = 4 + 1, sorted = 1 + 1 + 3 + 2, entities = 2;
    std::ostringstream counts;
    counts << "last frame " << flat + sorted - entities << " tiles, " << entities << " entities, " << sorted
           << " sorted\n";
    Shot s = shoot("order", {"--light-base", "white"});
    std::string render = s.run.out.substr(s.run.out.rfind("render: "));
    EXPECT_TRUE(render.ends_with(counts.str())) << render;
    EXPECT_EQ(counts.str(), "last frame 10 tiles, 2 entities, 7 sorted\n");

    // Bounds: left the wall, 6 (0 - 9); right boxes P and R, 6 (24 - 2) and
    // 6 (22 - 0); top box P, -3 (24 + 8) - 7 x 6; bottom the floor at the
    // origin, 0.
    Camera cam = startCamera({-54, -138, 132, 0});
    EXPECT_EQ(cam.x, -118);
    EXPECT_EQ(cam.y, -190);
    const Rgba wall{150, 80, 40, 255}, front{250, 160, 0, 255}, behind{160, 0, 250, 255};
    struct Probe {
        int64_t x, y;  // screen, camera not yet taken off
        Rgba colour;
        const char* why;
    };
    // Wall (-54, -79)..(0, -24); actor in front (-16, -70)..(-8, -30);
    // actor behind (-52, -88)..(-44, -48); floor 5 up (-24, -59)..(24, -35).
    const Probe probes[] = {
        {-48, -84, behind, "the actor behind shows above the wall"},
        {-48, -70, wall, "the wall covers the actor behind it"},
        {-12, -50, front, "the actor in front covers the wall"},
        {-20, -45, wall, "the floor 5 up is flat: drawn before the wall"},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(s.picture.at(int(p.x - cam.x), int(p.y - cam.y)), p.colour) << p.why;
}

// ---- The checked-in pictures ----

void writeDiff(const Picture& actual, const Picture& golden, const std::string& path)
{
    Picture diff;
    for (int y = 0; y < diff.height; y++)
        for (int x = 0; x < diff.width; x++)
            diff.set(x, y, actual.at(x, y) == golden.at(x, y) ? Rgba{0, 0, 0, 255} : Rgba{255, 0, 0, 255});
    std::string err;
    EXPECT_TRUE(writePng(path, diff.width, diff.height, diff.px, err)) << err;
}

// Each scene against tests/golden/<scene>.png, every RGBA byte. A mismatch
// leaves golden-actual-<scene>.png and golden-diff-<scene>.png (differing
// pixels red on black) in the build folder. KESTRUNE_UPDATE_GOLDEN=1 writes
// the pictures drawn now as the new goldens instead.
// Compares the picture at `shot` with tests/golden/<name>.png, RGBA-exact.
// With KESTRUNE_UPDATE_GOLDEN=1 a differing or missing golden is written
// from this run instead; otherwise a mismatch leaves the drawn picture and a
// diff (differing pixels red on black) in the build folder.
void checkGolden(const std::string& name, const std::string& shot)
{
    SCOPED_TRACE(name);
    const char* update = std::getenv("KESTRUNE_UPDATE_GOLDEN");
    bool updating = update && std::string(update) == "1";
    std::string build = std::filesystem::path(testing_support::binDir()).parent_path().string();
    Picture actual, golden;
    std::string err;
    ASSERT_TRUE(decode(shot, actual, err)) << err;
    std::string goldenPath = testing_support::sourceDir() + "/tests/golden/" + name + ".png";
    bool have = decode(goldenPath, golden, err);
    bool same = have && golden.width == actual.width && golden.height == actual.height && golden.px == actual.px;
    if (same)
        return;
    if (updating) {
        EXPECT_TRUE(testing_support::writeBytes(goldenPath, readBytes(shot))) << goldenPath;
        std::printf("updated %s\n", goldenPath.c_str());
        return;
    }
    if (!have) {
        ADD_FAILURE() << "no golden picture " << goldenPath << " (" << err
                      << "); KESTRUNE_UPDATE_GOLDEN=1 writes it from this run";
        return;
    }
    std::string actualPath = build + "/golden-actual-" + name + ".png";
    EXPECT_TRUE(testing_support::writeBytes(actualPath, readBytes(shot)));
    if (golden.width != actual.width || golden.height != actual.height) {
        ADD_FAILURE() << "golden " << golden.width << "x" << golden.height << ", drawn " << actual.width << "x"
                      << actual.height << "; see " << actualPath;
        return;
    }
    std::string diffPath = build + "/golden-diff-" + name + ".png";
    writeDiff(actual, golden, diffPath);
    ADD_FAILURE() << describe(compare(actual, golden), actual) << "; see " << actualPath << " and " << diffPath;
}

TEST_F(E2EGoldenScenes, MatchTheCheckedInPictures)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> scenes = {
        {"floor-white", {"--light-base", "white"}},
        {"floor-map", {"--light-base", "map"}},
        {"floor-clock", {}},
        {"point-light", {"--light-base", "white"}},
        {"flicker", {"--light-base", "white"}},
        {"order", {"--light-base", "white"}},
        {"remap", {"--light-base", "white"}},
        {"anim-tile", {"--light-base", "white", "--frames", "11"}},
    };
    for (const auto& [scene, options] : scenes) {
        std::string shot = t / (scene + "-golden.png");
        draw(scene, options, shot);
        checkGolden(scene, shot);
    }
}

// The demo mission as a player first sees it, and from inside the house
// with two of the squad (no roof over them, rings round both).
TEST_F(E2EGoldenScenes, DemoMissionMatchesItsPictures)
{
    std::string core = t / "demo";
    ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    auto run = [&](const std::string& shot, std::vector<std::string> extra) {
        std::vector<std::string> args = {testing_support::binDir() + "/kestrune",
                                         core + "/campaigns/missions/core/demo01.mis",
                                         "--assets",
                                         core,
                                         "--no-sound",
                                         "--no-ui",
                                         "--frames",
                                         "1",
                                         "--screenshot",
                                         shot};
        args.insert(args.end(), extra.begin(), extra.end());
        ProgramResult r = runProgram(args, {}, "", 30);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("wrote " + shot + " (1024x768) at frame 1\n"), std::string::npos) << r.out;
        return r;
    };
    ProgramResult plain = run(t / "d.png", {"--sprite-manifest", t / "s.txt"});
    EXPECT_NE(plain.out.find("sprite-manifest: 1 sequences -> " + t / "s.txt\n"), std::string::npos) << plain.out;
    EXPECT_EQ(readBytes(t / "s.txt"), "default\n");
    checkGolden("demo01", t / "d.png");
    run(t / "d0629.png", {"--time", "06:29"});
    EXPECT_EQ(readBytes(t / "d0629.png"), readBytes(t / "d.png"));
    run(t / "inside.png", {"--squad", "ash,wren", "--inside", "64,64"});
    checkGolden("demo01-inside", t / "inside.png");
}

} // namespace
