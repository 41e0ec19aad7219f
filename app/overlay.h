#pragma once
// What the main loop draws over the world view: the selection and hostility
// rings, the lead's path, the band-selection rectangle and the `--hud` text.
//
// Every function here only writes pixels of the buffer it is given: a pixel
// that falls outside it is skipped, whatever the coordinates (the loops are
// clipped first, so far-away shapes cost nothing). Nothing allocates, so
// the overlays can run every frame.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// A width x height buffer of pixels without padding, each held in memory as
// the bytes red, green, blue, alpha. `pixels` must hold width x height values.
struct Canvas {
    uint32_t* pixels = nullptr;
    int32_t width = 0, height = 0;
};

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

inline constexpr Rgb kSelectionRingColour{240, 228, 212};
inline constexpr Rgb kHostileRingColour{200, 40, 40};
inline constexpr int32_t kSelectionRingThickness = 3;
inline constexpr int32_t kHostileRingThickness = 2;
inline constexpr Rgb kPathLineColour{255, 230, 60};
inline constexpr Rgb kPathNodeColour{255, 90, 90};
inline constexpr Rgb kDragOutlineColour{60, 255, 90};

// Sets one pixel to the colour with alpha 255 when (x, y) is inside.
void putPixel(const Canvas& canvas, int64_t x, int64_t y, Rgb colour);

// A ring of `thickness` concentric ellipses (about 32 x 15 pixels) under the
// entity whose screen rectangle is `rect` (left, top, right, bottom): centred
// on ((left + right) / 2, bottom - 4), 256 points per ellipse. Each point is
// rounded (halves away from zero) in screen coordinates before the camera is
// subtracted, so a ring looks the same wherever the camera is. A thickness
// of 0 or less draws nothing.
void drawRing(const Canvas& canvas, const int64_t (&rect)[4], int32_t thickness, Rgb colour, int64_t cameraX,
              int64_t cameraY);

// A path of world positions (x, y, z): consecutive nodes joined by lines
// two pixels thick (each point and the one below it), then a dotted diamond
// on every node, the first included. Projection: (6x - 6z, -3x - 3z - 7y)
// minus the camera.
void drawPath(const Canvas& canvas, std::span<const std::array<int32_t, 3>> nodes, int64_t cameraX,
              int64_t cameraY);

// The one-pixel outline of the rectangle with corners (x0, y0) and (x1, y1),
// both corners included, in buffer pixels (the mouse's coordinates).
void drawDragOutline(const Canvas& canvas, int64_t x0, int64_t y0, int64_t x1, int64_t y1);

// The HUD's text lines.
inline constexpr int64_t kHudTextX = 6;
inline constexpr size_t kHudMaxChars = 118;
inline constexpr int64_t kHudModeRow = 6, kHudLeadRow = 16, kHudMessageRow = 26, kHudLineStep = 9;
inline constexpr Rgb kHudModeColour{255, 220, 120};
inline constexpr Rgb kHudLeadColour{160, 255, 160};
inline constexpr Rgb kHudMessageColour{255, 255, 255};

// One text line with its top at row `y`, starting at x = 6, cut after 118
// characters. Behind the text, its character cells plus one pixel all round
// (columns 5 .. 6 + 6n, rows y - 1 .. y + 7 for n characters) are darkened
// to a quarter: red, green and blue divided by 4, alpha kept. Then the lit
// pixels of each glyph get the colour with alpha 255. Bytes outside 32..126
// take a cell but show nothing. An empty line draws nothing.
void drawHudLine(const Canvas& canvas, int64_t y, std::string_view text, Rgb colour);

// Row of the k-th message line: below the lead's line, or in its place when
// there is no lead.
int64_t hudMessageRow(size_t k, bool hasLead);

// The whole HUD: the mode line, the lead's line when there is a lead, then
// the messages, oldest first.
void drawHud(const Canvas& canvas, std::string_view modeLine, std::optional<std::string_view> leadLine,
             std::span<const std::string> messages);
