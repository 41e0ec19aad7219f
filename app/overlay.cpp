#include "app/overlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/hudfont.h"

namespace {

// Coordinates are carried in 128 bits so that no sum or difference of
// 64-bit screen positions, cameras and path deltas can overflow; only
// positions inside the buffer are ever narrowed.
__extension__ typedef __int128 Wide;

uint8_t* pixelBytes(const Canvas& canvas, Wide x, Wide y)
{
    return reinterpret_cast<uint8_t*>(canvas.pixels + size_t(y) * size_t(canvas.width) + size_t(x));
}

bool inside(const Canvas& canvas, Wide x, Wide y)
{
    return x >= 0 && y >= 0 && x < canvas.width && y < canvas.height;
}

void put(const Canvas& canvas, Wide x, Wide y, Rgb colour)
{
    if (!inside(canvas, x, y))
        return;
    uint8_t* p = pixelBytes(canvas, x, y);
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = 255;
}

// The angles of a ring's points, computed once: the rings of every entity
// and every frame use the same 256.
struct RingAngles {
    double cosine[256];
    double sine[256];
};

const RingAngles& ringAngles()
{
    static const RingAngles angles = [] {
        RingAngles a{};
        for (int k = 0; k < 256; ++k) {
            double angle = k * 2 * std::numbers::pi / 256;
            a.cosine[k] = std::cos(angle);
            a.sine[k] = std::sin(angle);
        }
        return a;
    }();
    return angles;
}

// Beyond 2^52 a double no longer holds every integer, so rounding there in
// absolute screen coordinates would move the whole ring; such centres are
// rounded relative to themselves instead.
constexpr Wide kExactDouble = Wide(1) << 52;

// One coordinate of a ring point, relative to the buffer: `centre` in screen
// coordinates, `relative` the same centre minus the camera.
Wide ringCoordinate(double offset, Wide centre, Wide relative)
{
    if (centre > kExactDouble || centre < -kExactDouble)
        return Wide(std::lround(offset)) + relative;
    int64_t c = int64_t(centre);
    return Wide(std::lround(offset + double(c))) - c + relative;
}

// Point s of a path line along one axis: start + delta x s / steps, the
// division truncating towards zero as integer division does.
Wide lineCoordinate(Wide start, Wide delta, Wide s, Wide steps)
{
    return start + delta * s / steps;
}

// The first s in 0..steps at which the coordinate has reached `bound`
// (at or above it when the line rises along this axis, at or below it
// otherwise), or steps + 1 when it never does. The coordinate moves in one
// direction only, so this is a binary search.
Wide firstReaching(Wide start, Wide delta, Wide steps, Wide bound, bool rising)
{
    Wide lo = 0, hi = steps + 1;
    while (lo < hi) {
        Wide mid = lo + (hi - lo) / 2;
        Wide v = lineCoordinate(start, delta, mid, steps);
        if (rising ? v >= bound : v <= bound)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

// The half-open range of s for which the coordinate stays within lo..hi.
void clipAxis(Wide start, Wide delta, Wide steps, Wide lo, Wide hi, Wide& first, Wide& end)
{
    if (delta >= 0) {
        first = std::max(first, firstReaching(start, delta, steps, lo, true));
        end = std::min(end, firstReaching(start, delta, steps, hi + 1, true));
    } else {
        first = std::max(first, firstReaching(start, delta, steps, hi, false));
        end = std::min(end, firstReaching(start, delta, steps, lo - 1, false));
    }
}

// A path line from (x0, y0) to (x1, y1), buffer-relative, each point with
// the pixel below it. Only the points that can touch the buffer are
// visited, so a line from far away costs no more than one across the screen.
void pathLine(const Canvas& canvas, Wide x0, Wide y0, Wide x1, Wide y1)
{
    Wide dx = x1 - x0, dy = y1 - y0;
    Wide steps = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy) + 1;
    Wide first = 0, end = steps + 1;
    clipAxis(x0, dx, steps, 0, Wide(canvas.width) - 1, first, end);
    clipAxis(y0, dy, steps, -1, Wide(canvas.height) - 1, first, end); // the pixel below may be inside
    for (Wide s = first; s < end; ++s) {
        Wide x = lineCoordinate(x0, dx, s, steps);
        Wide y = lineCoordinate(y0, dy, s, steps);
        put(canvas, x, y, kPathLineColour);
        put(canvas, x, y + 1, kPathLineColour);
    }
}

void pathNode(const Canvas& canvas, Wide x, Wide y)
{
    // Half-widths of the diamond's rows from the middle outwards; every
    // other pixel is lit, so it reads as dotted over any floor.
    static constexpr int kHalfWidth[4] = {6, 4, 2, 0};
    for (int row = -3; row <= 3; ++row) {
        int half = kHalfWidth[row < 0 ? -row : row];
        for (int dx = -half; dx <= half; dx += 2)
            put(canvas, x + dx, y + row, kPathNodeColour);
    }
}

Wide projectX(const std::array<int32_t, 3>& node)
{
    return Wide(6) * node[0] - Wide(6) * node[2];
}

Wide projectY(const std::array<int32_t, 3>& node)
{
    return Wide(-3) * node[0] - Wide(3) * node[2] - Wide(7) * node[1];
}

void horizontalRun(const Canvas& canvas, Wide y, Wide x0, Wide x1, Rgb colour)
{
    if (y < 0 || y >= canvas.height)
        return;
    for (Wide x = std::max<Wide>(x0, 0); x <= std::min<Wide>(x1, Wide(canvas.width) - 1); ++x)
        put(canvas, x, y, colour);
}

void verticalRun(const Canvas& canvas, Wide x, Wide y0, Wide y1, Rgb colour)
{
    if (x < 0 || x >= canvas.width)
        return;
    for (Wide y = std::max<Wide>(y0, 0); y <= std::min<Wide>(y1, Wide(canvas.height) - 1); ++y)
        put(canvas, x, y, colour);
}

} // namespace

void putPixel(const Canvas& canvas, int64_t x, int64_t y, Rgb colour)
{
    put(canvas, x, y, colour);
}

void drawRing(const Canvas& canvas, const int64_t (&rect)[4], int32_t thickness, Rgb colour, int64_t cameraX,
              int64_t cameraY)
{
    if (thickness <= 0)
        return;
    Wide cx = (Wide(rect[0]) + rect[2]) / 2;
    Wide cy = Wide(rect[3]) - 4;
    Wide relX = cx - cameraX, relY = cy - cameraY;
    // The outermost ellipse reaches 16 + (n - 1) / 2 pixels sideways and
    // less up and down; one more covers the rounding.
    Wide reach = 18 + Wide(thickness);
    if (relX < -reach || relY < -reach || relX > canvas.width + reach || relY > canvas.height + reach)
        return;
    const RingAngles& angles = ringAngles();
    for (int k = 0; k < 256; ++k) {
        for (int32_t j = 0; j < thickness; ++j) {
            double radiusX = 16 - (thickness - 1) * 0.5 + j;
            double radiusY = 7.5 - (thickness - 1) * 0.25 + j * 0.5;
            Wide x = ringCoordinate(angles.cosine[k] * radiusX, cx, relX);
            Wide y = ringCoordinate(angles.sine[k] * radiusY, cy, relY);
            put(canvas, x, y, colour);
        }
    }
}

void drawPath(const Canvas& canvas, std::span<const std::array<int32_t, 3>> nodes, int64_t cameraX,
              int64_t cameraY)
{
    for (size_t i = 1; i < nodes.size(); ++i)
        pathLine(canvas, projectX(nodes[i - 1]) - cameraX, projectY(nodes[i - 1]) - cameraY,
                 projectX(nodes[i]) - cameraX, projectY(nodes[i]) - cameraY);
    for (const std::array<int32_t, 3>& node : nodes)
        pathNode(canvas, projectX(node) - cameraX, projectY(node) - cameraY);
}

void drawDragOutline(const Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    Wide left = std::min(x0, x1), right = std::max(x0, x1);
    Wide top = std::min(y0, y1), bottom = std::max(y0, y1);
    horizontalRun(canvas, top, left, right, kDragOutlineColour);
    horizontalRun(canvas, bottom, left, right, kDragOutlineColour);
    verticalRun(canvas, left, top, bottom, kDragOutlineColour);
    verticalRun(canvas, right, top, bottom, kDragOutlineColour);
}

void drawHudLine(const Canvas& canvas, int64_t y, std::string_view text, Rgb colour)
{
    size_t n = std::min(text.size(), kHudMaxChars);
    if (n == 0)
        return;
    Wide boxLeft = std::max<Wide>(kHudTextX - 1, 0);
    Wide boxRight = std::min<Wide>(kHudTextX + Wide(kHudAdvance) * Wide(n), Wide(canvas.width) - 1);
    Wide boxTop = std::max<Wide>(Wide(y) - 1, 0);
    Wide boxBottom = std::min<Wide>(Wide(y) + kHudGlyphHeight, Wide(canvas.height) - 1);
    for (Wide row = boxTop; row <= boxBottom; ++row) {
        for (Wide col = boxLeft; col <= boxRight; ++col) {
            uint8_t* p = pixelBytes(canvas, col, row);
            p[0] = uint8_t(p[0] / 4);
            p[1] = uint8_t(p[1] / 4);
            p[2] = uint8_t(p[2] / 4);
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* glyph = hudGlyph(static_cast<unsigned char>(text[i]));
        if (!glyph)
            continue;
        Wide left = kHudTextX + Wide(kHudAdvance) * Wide(i);
        if (left >= canvas.width)
            break;
        for (int row = 0; row < kHudGlyphHeight; ++row)
            for (int col = 0; col < kHudGlyphWidth; ++col)
                if (glyph[row] >> (kHudGlyphWidth - 1 - col) & 1)
                    put(canvas, left + col, Wide(y) + row, colour);
    }
}

int64_t hudMessageRow(size_t k, bool hasLead)
{
    return (hasLead ? kHudMessageRow : kHudLeadRow) + kHudLineStep * int64_t(k);
}

void drawHud(const Canvas& canvas, std::string_view modeLine, std::optional<std::string_view> leadLine,
             std::span<const std::string> messages)
{
    drawHudLine(canvas, kHudModeRow, modeLine, kHudModeColour);
    if (leadLine)
        drawHudLine(canvas, kHudLeadRow, *leadLine, kHudLeadColour);
    for (size_t k = 0; k < messages.size(); ++k)
        drawHudLine(canvas, hudMessageRow(k, leadLine.has_value()), messages[k], kHudMessageColour);
}
