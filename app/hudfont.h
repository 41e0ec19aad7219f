#pragma once
// The HUD's built-in 5x7 pixel font: printable ASCII only, one bit per pixel,
// compiled into the program so `--hud` works without any game files.
#include <cstdint>

inline constexpr int kHudGlyphWidth = 5;
inline constexpr int kHudGlyphHeight = 7;
inline constexpr int kHudAdvance = 6; // the glyph plus one blank column

// The seven rows of the glyph for `c`, top row first; in each row bit 4 is
// the leftmost column and bit 0 the rightmost. Null for bytes outside
// 32..126, which the HUD leaves as blank cells. The rows live for the whole
// run.
const uint8_t* hudGlyph(unsigned char c);
