#pragma once
// The camera over the projected map: a real position in screen pixels that
// scrolls smoothly, and the even integer position the world is drawn at
// (even so that the 2:1 floor diamonds never shift by half a pixel).
#include <cstdint>

struct AppState;

// Keeps the camera within 64 pixels of the world's screen bounds (a map
// narrower or lower than the window keeps its low edge in view), the lower
// bound first, then derives the integer camera.
void clampCamera(AppState& s);

// Rounded to the nearest integer, halves away from zero, then made even by
// clearing the lowest bit: 11.5 -> 12, 10.4 -> 10, -1.5 -> -2, -2.6 -> -4.
int64_t integerCamera(double v);

// The camera that centres world (x, y, z) in a view `viewHeight` pixels high
// (the window, or the part above the interface bar), then clamped. Half the
// view is taken in integers.
void centreCamera(AppState& s, int64_t x, int64_t y, int64_t z, int32_t viewHeight);

// Arrow keys and, for windowed runs with the mouse inside, the 8-pixel
// window edges: dt x 640 / 1000 pixels per axis and step, diagonals not
// normalised, then clamped. `mouseX`/`mouseY` < 0 means outside.
struct ScrollInput {
    bool left = false, right = false, up = false, down = false;
    bool edges = false; // windowed and the mouse inside the window
    int32_t mouseX = -1, mouseY = -1;
};
void scrollCamera(AppState& s, const ScrollInput& in, int64_t dtMs);
