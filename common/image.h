#pragma once
// Image: what every picture decoder produces and every drawing routine takes.
//
// Pixels are row-major from the top row, no padding, 4 bytes a pixel in the
// order red, green, blue, alpha: the frame buffer's own layout, so decoded
// pictures and screenshots need no conversion. The image owns its pixels.
#include <cstdint>
#include <vector>

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels; // width x height x 4 bytes
    bool valid = false;          // loaded, and at least 1 x 1
};

// The largest side any picture may have; larger ones are damaged files or
// attempts to make a small file allocate gigabytes.
inline constexpr int32_t kMaxImageSide = 32768;
