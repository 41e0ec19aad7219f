#pragma once
// Baseline JPEG files through stb_image_write, for tests and the demo core.
// Progressive files are made by the tests themselves with PIL.

#include <cstdint>
#include <vector>

namespace kit {

// `rgb` holds width x height x 3 bytes; quality 1..100. Empty on failure.
std::vector<uint8_t> jpegBytes(int width, int height, const std::vector<uint8_t>& rgb, int quality);

}  // namespace kit
