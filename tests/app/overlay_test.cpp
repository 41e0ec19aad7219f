// The overlays of the main loop and the HUD font, pixel by pixel, on buffers
// fenced by guard words so that any write outside them is caught.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/hudfont.h"
#include "app/overlay.h"
#include "tests/support/alloccount.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

// A pixel as its four bytes in memory: red, green, blue, alpha.
struct Px {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Px&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Px& p)
{
    return os << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
}

Px opaque(Rgb c)
{
    return {c.r, c.g, c.b, 255};
}

using Point = std::pair<int64_t, int64_t>;
using Expected = std::map<Point, Px>;

constexpr uint32_t kGuardWord = 0xA5C3E1F7u;
constexpr size_t kGuard = 64;

// A width x height buffer filled with one colour, with guard words on both
// sides of it.
struct Frame {
    Frame(int32_t w, int32_t h, Px fill = {11, 22, 33, 44}) : width(w), height(h), background(fill)
    {
        words.assign(kGuard + size_t(w) * size_t(h) + kGuard, kGuardWord);
        for (int64_t y = 0; y < h; ++y)
            for (int64_t x = 0; x < w; ++x)
                set(x, y, fill);
    }

    Canvas canvas() { return {words.data() + kGuard, width, height}; }

    uint8_t* bytes(int64_t x, int64_t y)
    {
        return reinterpret_cast<uint8_t*>(words.data() + kGuard + size_t(y) * size_t(width) + size_t(x));
    }

    Px at(int64_t x, int64_t y)
    {
        uint8_t* p = bytes(x, y);
        return {p[0], p[1], p[2], p[3]};
    }

    void set(int64_t x, int64_t y, Px v)
    {
        uint8_t* p = bytes(x, y);
        p[0] = v.r;
        p[1] = v.g;
        p[2] = v.b;
        p[3] = v.a;
    }

    bool guardsIntact() const
    {
        for (size_t i = 0; i < kGuard; ++i)
            if (words[i] != kGuardWord || words[words.size() - 1 - i] != kGuardWord)
                return false;
        return true;
    }

    // Every pixel that differs from the background, with its value.
    Expected changed()
    {
        Expected out;
        for (int64_t y = 0; y < height; ++y)
            for (int64_t x = 0; x < width; ++x)
                if (!(at(x, y) == background))
                    out[{x, y}] = at(x, y);
        return out;
    }

    int32_t width, height;
    Px background;
    std::vector<uint32_t> words;
};

// --- rings ---

TEST(Overlay, RingPointsAreRoundedHalvesAwayFromZeroInScreenSpace)
{
    struct Case {
        const char* what;
        int64_t rect[4];
        int32_t thickness;
        int64_t cameraX, cameraY;
        std::vector<Point> present, absent;
    };
    // Centre (110, 76) unless noted. Radii for thickness n, ring j:
    // 16 - (n - 1) / 2 + j across and 7.5 - (n - 1) / 4 + j / 2 up and down.
    const Case cases[] = {
        {"thickness 1: the right, bottom, left, top and 45-degree points",
         {100, 50, 120, 80}, 1, 0, 0,
         {{126, 76}, {110, 84}, {94, 76}, {110, 69}, {121, 81}}, // 83.5 -> 84, 68.5 -> 69, (121.31, 81.30)
         {{127, 76}, {93, 76}, {110, 85}, {110, 68}}},
        {"thickness 3: radii 15, 16, 17 and 7, 7.5, 8",
         {100, 50, 120, 80}, 3, 0, 0,
         {{125, 76}, {126, 76}, {127, 76}, {93, 76}, {94, 76}, {95, 76}, {110, 83}, {110, 84}, {110, 68}, {110, 69}},
         {{124, 76}, {128, 76}, {110, 85}, {110, 67}}},
        {"thickness 2: radii 15.5, 16.5 and 7.25, 7.75",
         {100, 50, 120, 80}, 2, 0, 0,
         {{126, 76}, {127, 76}, {95, 76}, {94, 76}, {110, 83}, {110, 84}, {110, 68}, {110, 69}}, // 125.5, 94.5
         {{124, 76}, {128, 76}, {93, 76}, {96, 76}}},
        {"centre (-110, 76) seen from camera x -200: -94.5 rounds to -95 before the camera moves it",
         {-120, 50, -100, 80}, 2, -200, 0,
         {{105, 76}, {106, 76}, {74, 76}, {73, 76}}, // -94.5 -> -95, -93.5 -> -94, -125.5 -> -126, -126.5 -> -127
         {{107, 76}}}, // where rounding after the camera would reach
        {"odd rectangle widths: the centre truncates towards zero",
         {-5, 0, 0, 10}, 1, -50, -50,
         {{64, 56}, {32, 56}}, // centre (-2, 6): 14 and -18 on screen
         {{63, 56}, {31, 56}}}, // where a centre of -3 would put them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(240, 120);
        drawRing(f.canvas(), c.rect, c.thickness, kSelectionRingColour, c.cameraX, c.cameraY);
        for (const Point& p : c.present)
            EXPECT_EQ(f.at(p.first, p.second), opaque(kSelectionRingColour)) << p.first << "," << p.second;
        for (const Point& p : c.absent)
            EXPECT_EQ(f.at(p.first, p.second), f.background) << p.first << "," << p.second;
        EXPECT_TRUE(f.guardsIntact());
    }
}

TEST(Overlay, RingPixelsAllLieOnTheEllipseBand)
{
    for (int32_t thickness : {1, 2, 3}) {
        SCOPED_TRACE(thickness);
        Frame f(100, 60);
        const int64_t rect[4] = {40, 10, 60, 34}; // centre (50, 30)
        drawRing(f.canvas(), rect, thickness, kHostileRingColour, 0, 0);
        Expected got = f.changed();
        EXPECT_GT(got.size(), 60u); // a closed ring, not a handful of points
        // Every pixel lies between the innermost ellipse shrunk by a pixel
        // and the outermost one grown by a pixel (rounding moves a point by
        // at most half a pixel on each axis).
        double spread = thickness - 1;
        double innerX = 16 - spread * 0.5 - 1, innerY = 7.5 - spread * 0.25 - 1;
        double outerX = 16 + spread * 0.5 + 1, outerY = 7.5 + spread * 0.25 + 1;
        for (const auto& [p, v] : got) {
            EXPECT_EQ(v, opaque(kHostileRingColour));
            double dx = double(p.first - 50), dy = double(p.second - 30);
            EXPECT_GE(dx * dx / (innerX * innerX) + dy * dy / (innerY * innerY), 1.0) << p.first << "," << p.second;
            EXPECT_LE(dx * dx / (outerX * outerX) + dy * dy / (outerY * outerY), 1.0) << p.first << "," << p.second;
        }
    }
}

TEST(Overlay, ZeroOrNegativeThicknessDrawsNoRing)
{
    for (int32_t thickness : {0, -1, kMin32}) {
        Frame f(64, 64);
        const int64_t rect[4] = {20, 0, 40, 36};
        drawRing(f.canvas(), rect, thickness, kSelectionRingColour, 0, 0);
        EXPECT_TRUE(f.changed().empty()) << thickness;
    }
}

TEST(Overlay, RingsAreClippedAtTheEdgesAndFarAwayOnesAreSkipped)
{
    struct Case {
        const char* what;
        int64_t rect[4];
        int64_t cameraX, cameraY;
        std::vector<Point> present;
        bool anything;
    };
    const Case cases[] = {
        {"centred on the top-left corner", {-10, 0, 10, 4}, 0, 0, {{16, 0}, {0, 8}}, true},
        {"centred on the bottom-right corner", {29, 0, 29, 23}, 0, 0, {{13, 19}, {29, 12}}, true},
        {"far to the right", {kMax, 0, kMax, 10}, 0, 0, {}, false},
        {"far below", {0, 0, 0, kMax}, 0, 0, {}, false},
        {"far up and left", {kMin, kMin, kMin, kMin}, 0, 0, {}, false},
        {"huge centre, huge camera", {kMin, 0, kMin, kMin}, kMin, kMin, {{0, 4}, {0, 3}}, true},
        {"camera at the other end", {10, 0, 10, 10}, kMax, kMin, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(30, 20);
        for (int32_t thickness : {1, 3})
            drawRing(f.canvas(), c.rect, thickness, kSelectionRingColour, c.cameraX, c.cameraY);
        EXPECT_TRUE(f.guardsIntact());
        EXPECT_EQ(!f.changed().empty(), c.anything);
        for (const Point& p : c.present)
            EXPECT_EQ(f.at(p.first, p.second), opaque(kSelectionRingColour)) << p.first << "," << p.second;
    }
}

// --- paths ---

// The diamond's pixels relative to its node.
const std::vector<Point> kDiamond = {
    {0, -3}, {-2, -2}, {0, -2}, {2, -2}, {-4, -1}, {-2, -1}, {0, -1}, {2, -1}, {4, -1},
    {-6, 0}, {-4, 0}, {-2, 0}, {0, 0}, {2, 0}, {4, 0}, {6, 0},
    {-4, 1}, {-2, 1}, {0, 1}, {2, 1}, {4, 1}, {-2, 2}, {0, 2}, {2, 2}, {0, 3}};

TEST(Overlay, PathSegmentHasThePixelBelowAndDiamondsOnTop)
{
    // Nodes (0, 0, 0) and (1, 0, 0) project to (0, 0) and (6, -3); with the
    // camera at (-20, -20) that is (20, 20) to (26, 17). steps = 7, and
    // s x 6 / 7, s x -3 / 7 truncate towards zero:
    const std::vector<Point> line = {{20, 20}, {20, 20}, {21, 20}, {22, 19}, {23, 19}, {24, 18}, {25, 18}, {26, 17}};
    Expected want;
    for (const Point& p : line) {
        want[p] = opaque(kPathLineColour);
        want[{p.first, p.second + 1}] = opaque(kPathLineColour);
    }
    for (const Point& node : {Point{20, 20}, Point{26, 17}})
        for (const Point& d : kDiamond)
            want[{node.first + d.first, node.second + d.second}] = opaque(kPathNodeColour);

    Frame f(48, 40);
    const std::array<int32_t, 3> nodes[] = {{0, 0, 0}, {1, 0, 0}};
    drawPath(f.canvas(), nodes, -20, -20);
    EXPECT_EQ(f.changed(), want);
    // Spot checks: (23, 20) is the pixel below (23, 19), (21, 21) the one
    // below (21, 20); neither falls on a diamond's dots.
    EXPECT_EQ(f.at(23, 20), opaque(kPathLineColour));
    EXPECT_EQ(f.at(21, 21), opaque(kPathLineColour));
    // Flooring instead of truncating would have put (23, 18) on the line.
    EXPECT_EQ(f.at(23, 18), f.background);
}

TEST(Overlay, PathShapes)
{
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> nodes;
        int64_t cameraX, cameraY;
        Expected want;
    };
    Expected one;
    for (const Point& d : kDiamond)
        one[{10 + d.first, 10 + d.second}] = opaque(kPathNodeColour);
    // Height only: (0, 1, 0) projects 7 pixels up. A vertical line from
    // (10, 10) to (10, 3), every point with the one below.
    Expected up;
    for (int64_t y = 3; y <= 11; ++y)
        up[{10, y}] = opaque(kPathLineColour);
    for (const Point& node : {Point{10, 10}, Point{10, 3}})
        for (const Point& d : kDiamond)
            up[{node.first + d.first, node.second + d.second}] = opaque(kPathNodeColour);
    const Case cases[] = {
        {"no nodes", {}, 0, 0, {}},
        {"one node: its diamond only", {{0, 0, 0}}, -10, -10, one},
        {"straight up", {{0, 0, 0}, {0, 1, 0}}, -10, -10, up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(32, 24);
        drawPath(f.canvas(), c.nodes, c.cameraX, c.cameraY);
        EXPECT_EQ(f.changed(), c.want);
    }
}

TEST(Overlay, PathsFromFarAwayAreClippedWithoutWalkingTheirLength)
{
    // Lines billions of pixels long that cross the buffer: each must be drawn
    // exactly where it crosses, and only there.
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> nodes;
        int64_t cameraX, cameraY;
        std::vector<Point> lit; // rows or columns, as below
        bool horizontal;
    };
    const Case cases[] = {
        // (6x - 6z, -3x - 3z) = (-/+ 6 (2^32 - 1), 3) at both ends.
        {"left to right at row 3", {{kMin32, 0, kMax32}, {kMax32, 0, kMin32}}, 0, 0, {{3, 0}, {4, 0}}, true},
        {"right to left at row 3", {{kMax32, 0, kMin32}, {kMin32, 0, kMax32}}, 0, 0, {{3, 0}, {4, 0}}, true},
        // (0, -7y): column 5 from far below to far above.
        {"bottom to top at column 5", {{0, kMin32, 0}, {0, kMax32, 0}}, -5, 0, {{5, 0}}, false},
        {"top to bottom at column 5", {{0, kMax32, 0}, {0, kMin32, 0}}, -5, 0, {{5, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(40, 20);
        drawPath(f.canvas(), c.nodes, c.cameraX, c.cameraY);
        EXPECT_TRUE(f.guardsIntact());
        Expected want;
        for (const Point& l : c.lit) {
            if (c.horizontal)
                for (int64_t x = 0; x < f.width; ++x)
                    want[{x, l.first}] = opaque(kPathLineColour);
            else
                for (int64_t y = 0; y < f.height; ++y)
                    want[{l.first, y}] = opaque(kPathLineColour);
        }
        EXPECT_EQ(f.changed(), want);
    }

    // Nodes everywhere at the limits, with cameras at the limits: nothing
    // crashes or runs away, and no write leaves the buffer.
    for (int64_t camera : {kMin, int64_t(0), kMax}) {
        Frame f(16, 16);
        const std::array<int32_t, 3> nodes[] = {
            {kMin32, kMin32, kMin32}, {kMax32, kMax32, kMax32}, {kMin32, kMax32, kMin32}, {0, 0, 0}};
        drawPath(f.canvas(), nodes, camera, camera);
        EXPECT_TRUE(f.guardsIntact());
    }
}

// --- the drag rectangle ---

TEST(Overlay, DragOutline)
{
    auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        Expected e;
        for (int64_t x = l; x <= r; ++x)
            e[{x, t}] = e[{x, b}] = opaque(kDragOutlineColour);
        for (int64_t y = t; y <= b; ++y)
            e[{l, y}] = e[{r, y}] = opaque(kDragOutlineColour);
        return e;
    };
    struct Case {
        const char* what;
        int64_t x0, y0, x1, y1;
        Expected want;
    };
    const Case cases[] = {
        {"corners included", 2, 1, 6, 4, box(2, 1, 6, 4)},
        {"dragged up and left", 6, 4, 2, 1, box(2, 1, 6, 4)},
        {"dragged down and left", 6, 1, 2, 4, box(2, 1, 6, 4)},
        {"no movement: one pixel", 3, 3, 3, 3, {{{3, 3}, opaque(kDragOutlineColour)}}},
        {"a flat drag is a line", 1, 5, 4, 5, box(1, 5, 4, 5)},
        {"off the top-left: only the inside edges", -3, -2, 4, 3, [] {
             Expected e;
             for (int64_t x = 0; x <= 4; ++x)
                 e[{x, 3}] = opaque(kDragOutlineColour);
             for (int64_t y = 0; y <= 3; ++y)
                 e[{4, y}] = opaque(kDragOutlineColour);
             return e;
         }()},
        {"to the far corner: two edges run to the buffer's end", 2, 3, kMax, kMax, [] {
             Expected e;
             for (int64_t x = 2; x < 10; ++x)
                 e[{x, 3}] = opaque(kDragOutlineColour);
             for (int64_t y = 3; y < 8; ++y)
                 e[{2, y}] = opaque(kDragOutlineColour);
             return e;
         }()},
        {"around the whole buffer from the limits", kMin, kMin, kMax, kMax, {}},
        {"entirely outside", 20, 20, 30, 30, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(10, 8);
        drawDragOutline(f.canvas(), c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(f.changed(), c.want);
        EXPECT_TRUE(f.guardsIntact());
    }
    // The colour is the bytes red 60, green 255, blue 90, alpha 255.
    Frame f(4, 4);
    drawDragOutline(f.canvas(), 0, 0, 0, 0);
    EXPECT_EQ(f.at(0, 0), (Px{60, 255, 90, 255}));
}

TEST(Overlay, OverlayColoursAsStoredBytes)
{
    // The pixel values 0xFF3CE6FF, 0xFF5A5AFF and 0xFF5AFF3C read as the
    // 32-bit values of bytes R, G, B, A.
    EXPECT_EQ(opaque(kPathLineColour), (Px{255, 230, 60, 255}));
    EXPECT_EQ(opaque(kPathNodeColour), (Px{255, 90, 90, 255}));
    EXPECT_EQ(opaque(kDragOutlineColour), (Px{60, 255, 90, 255}));
    Frame f(1, 1);
    putPixel(f.canvas(), 0, 0, kPathLineColour);
    EXPECT_EQ(f.at(0, 0), (Px{255, 230, 60, 255}));
}

// --- HUD ---

// What one HUD line should leave on a frame of one colour, from the layout
// rules: the box columns 5 .. 6 + 6n and rows y - 1 .. y + 7 quartered,
// then the glyph pixels of each cell starting at x = 6 + 6i.
Expected hudLineModel(const Frame& f, int64_t y, std::string_view text, Rgb colour)
{
    Expected e;
    size_t n = std::min<size_t>(text.size(), 118);
    if (n == 0)
        return e;
    Px dark{uint8_t(f.background.r / 4), uint8_t(f.background.g / 4), uint8_t(f.background.b / 4), f.background.a};
    for (int64_t row = y - 1; row <= y + 7; ++row)
        for (int64_t col = 5; col <= 6 + 6 * int64_t(n); ++col)
            e[{col, row}] = dark;
    for (size_t i = 0; i < n; ++i)
        if (const uint8_t* g = hudGlyph(static_cast<unsigned char>(text[i])))
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g[row] & (0x10 >> col))
                        e[{6 + 6 * int64_t(i) + col, y + row}] = opaque(colour);
    Expected inside;
    for (const auto& [p, v] : e)
        if (p.first >= 0 && p.second >= 0 && p.first < f.width && p.second < f.height)
            inside[p] = v;
    return inside;
}

TEST(Overlay, HudLineDarkensItsBoxAndDrawsTheText)
{
    struct Case {
        const char* what;
        int64_t y;
        std::string text;
        int32_t width, height;
    };
    const Case cases[] = {
        {"one letter", 6, "A", 64, 24},
        {"a sentence", 16, "REAL-TIME (continuous turn-based)", 240, 32},
        {"an empty line draws nothing", 6, "", 64, 24},
        {"cut above the buffer", -3, "Hg!", 64, 24},
        {"cut below the buffer", 20, "Hg!", 64, 24},
        {"cut at the right edge", 6, "ABCDEFGHIJ", 30, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(c.width, c.height, {200, 101, 43, 77});
        drawHudLine(f.canvas(), c.y, c.text, kHudLeadColour);
        EXPECT_EQ(f.changed(), hudLineModel(f, c.y, c.text, kHudLeadColour));
        EXPECT_TRUE(f.guardsIntact());
    }
    for (int64_t y : {kMax, kMin, int64_t(-8), int64_t(17)}) {
        Frame f(16, 16);
        drawHudLine(f.canvas(), y, "A", kHudLeadColour);
        EXPECT_TRUE(f.changed().empty()) << y;
        EXPECT_TRUE(f.guardsIntact());
    }

    // By hand for "A" at row 6: the box is x 5..12, y 5..13; the glyph's top
    // row is .###. and its fourth row #####.
    Frame f(20, 20, {200, 101, 43, 77});
    drawHudLine(f.canvas(), 6, "A", kHudModeColour);
    const Px dark{50, 25, 10, 77}, lit{255, 220, 120, 255};
    EXPECT_EQ(f.at(5, 5), dark);
    EXPECT_EQ(f.at(12, 13), dark);
    EXPECT_EQ(f.at(13, 6), f.background);
    EXPECT_EQ(f.at(5, 14), f.background);
    EXPECT_EQ(f.at(4, 6), f.background);
    EXPECT_EQ(f.at(6, 6), dark);
    EXPECT_EQ(f.at(7, 6), lit);
    EXPECT_EQ(f.at(9, 6), lit);
    EXPECT_EQ(f.at(10, 6), dark); // the fifth column, blank in the top row
    EXPECT_EQ(f.at(11, 6), dark); // the gap column
    for (int64_t x = 6; x <= 10; ++x)
        EXPECT_EQ(f.at(x, 9), lit) << x;
}

TEST(Overlay, HudLinesAreCutAt118Characters)
{
    struct Case {
        size_t length;
        int64_t boxRight; // last darkened column
    };
    const Case cases[] = {{117, 6 + 6 * 117}, {118, 6 + 6 * 118}, {119, 6 + 6 * 118}, {300, 6 + 6 * 118}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Frame f(800, 20, {200, 200, 200, 255});
        std::string text(c.length, 'H');
        drawHudLine(f.canvas(), 6, text, kHudMessageColour);
        EXPECT_EQ(f.changed(), hudLineModel(f, 6, text, kHudMessageColour));
        EXPECT_EQ(f.at(c.boxRight, 6), (Px{50, 50, 50, 255}));
        EXPECT_EQ(f.at(c.boxRight + 1, 6), f.background);
        // H's left column is lit on every row: the last cell drawn starts
        // six pixels before the box's right edge.
        EXPECT_EQ(f.at(c.boxRight - 6, 8), (Px{255, 255, 255, 255}));
    }
}

TEST(Overlay, BytesOutsidePrintableAsciiAreBlankCells)
{
    for (char blank : {'\x01', '\x1f', '\x7f', '\x80', '\xff', '\0'}) {
        SCOPED_TRACE(int(static_cast<unsigned char>(blank)));
        Frame f(64, 20, {100, 100, 100, 10});
        std::string text = std::string("H") + blank + "H";
        drawHudLine(f.canvas(), 6, text, kHudMessageColour);
        EXPECT_EQ(f.changed(), hudLineModel(f, 6, text, kHudMessageColour));
        // The middle cell, x 12..16, is only darkened; the third H still
        // starts at x = 18 and the box still ends at x = 24.
        for (int64_t y = 6; y < 13; ++y)
            for (int64_t x = 12; x <= 17; ++x)
                EXPECT_EQ(f.at(x, y), (Px{25, 25, 25, 10})) << x << "," << y;
        EXPECT_EQ(f.at(18, 6), (Px{255, 255, 255, 255}));
        EXPECT_EQ(f.at(24, 6), (Px{25, 25, 25, 10}));
        EXPECT_EQ(f.at(25, 6), f.background);
    }
}

TEST(Overlay, HudRowsAndColours)
{
    EXPECT_EQ(hudMessageRow(0, true), 26);
    EXPECT_EQ(hudMessageRow(1, true), 35);
    EXPECT_EQ(hudMessageRow(6, true), 80);
    EXPECT_EQ(hudMessageRow(0, false), 16);
    EXPECT_EQ(hudMessageRow(2, false), 34);

    struct Line {
        int64_t row;
        Rgb colour;
    };
    struct Case {
        const char* what;
        bool lead;
        std::vector<Line> lines;
    };
    const Case cases[] = {
        {"with a lead", true,
         {{6, kHudModeColour}, {16, kHudLeadColour}, {26, kHudMessageColour}, {35, kHudMessageColour}}},
        {"without a lead", false, {{6, kHudModeColour}, {16, kHudMessageColour}, {25, kHudMessageColour}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f(64, 64);
        const std::vector<std::string> messages = {"H", "H"};
        std::optional<std::string_view> lead;
        if (c.lead)
            lead = "H";
        drawHud(f.canvas(), "H", lead, messages);
        Expected want;
        for (const Line& l : c.lines)
            for (const auto& [p, v] : hudLineModel(f, l.row, "H", l.colour))
                want[p] = v;
        EXPECT_EQ(f.changed(), want);
        // H's left column marks where each line starts.
        for (const Line& l : c.lines)
            EXPECT_EQ(f.at(6, l.row), opaque(l.colour)) << l.row;
    }
}

// --- the font ---

TEST(HudFont, CoversPrintableAsciiWithDistinctGlyphs)
{
    std::set<std::vector<uint8_t>> seen;
    for (int c = 32; c <= 126; ++c) {
        const uint8_t* g = hudGlyph(static_cast<unsigned char>(c));
        ASSERT_NE(g, nullptr) << c;
        std::vector<uint8_t> rows(g, g + kHudGlyphHeight);
        int lit = 0;
        for (uint8_t row : rows) {
            EXPECT_EQ(row & ~0x1F, 0) << "glyph " << char(c) << " is wider than five pixels";
            lit += __builtin_popcount(row);
        }
        if (c == ' ')
            EXPECT_EQ(lit, 0);
        else
            EXPECT_GT(lit, 0) << "glyph " << char(c) << " is empty";
        EXPECT_TRUE(seen.insert(rows).second) << "glyph " << char(c) << " repeats another one";
    }
    for (int c : {0, 9, 31, 127, 128, 200, 255})
        EXPECT_EQ(hudGlyph(static_cast<unsigned char>(c)), nullptr) << c;
}

TEST(HudFont, SomeGlyphsAsDrawn)
{
    struct Case {
        char c;
        uint8_t rows[7];
    };
    const Case cases[] = {
        {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
        {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
        {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
        {'\\', {0b00000, 0b10000, 0b01000, 0b00100, 0b00010, 0b00001, 0b00000}},
        {'~', {0b00000, 0b00000, 0b01000, 0b10101, 0b00010, 0b00000, 0b00000}},
    };
    for (const Case& c : cases)
        for (int row = 0; row < 7; ++row)
            EXPECT_EQ(hudGlyph(static_cast<unsigned char>(c.c))[row], c.rows[row]) << c.c << " row " << row;
}

// --- steady state ---

TEST(Overlay, DrawingAllocatesNothing)
{
    Frame f(320, 200);
    const int64_t rect[4] = {100, 40, 130, 90};
    const std::array<int32_t, 3> nodes[] = {{0, 0, 0}, {5, 0, -3}, {kMax32, 0, kMin32}};
    const std::vector<std::string> messages = {"[tick 12] hello", std::string(300, 'x')};
    auto frame = [&] {
        drawRing(f.canvas(), rect, kSelectionRingThickness, kSelectionRingColour, 0, 0);
        drawRing(f.canvas(), rect, kHostileRingThickness, kHostileRingColour, 3, 5);
        drawPath(f.canvas(), nodes, -100, -100);
        drawDragOutline(f.canvas(), 10, 10, 200, 150);
        drawHud(f.canvas(), "REAL-TIME (continuous turn-based)", std::string_view("lead  HP 10/12"), messages);
    };
    frame(); // first use sets up what is kept for the whole run
    startCountingAllocations();
    frame();
    frame();
    EXPECT_EQ(stopCountingAllocations().count, 0u);
}

} // namespace
