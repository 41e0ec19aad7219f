#pragma once
// ZAR pictures built byte by byte, sound or deliberately damaged, for tests,
// the fuzz seeds, the benchmarks and the demo core.
//
// Layout written by zarBytes: tag "<zar>" and version as two NUL-terminated
// texts; width, height (u32); the has-palette byte; when it is set, the colour
// count (u32), the colours (u32 0x00RRGGBB, so B, G, R, 0 on disk) and, for
// version 4 only, the key index; the payload length (u32); the payload.
// Nothing is validated: counts and lengths may be made to lie.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// One run of the payload. The run byte is count << 2 | kind (count cut to six
// bits); `data` follows it as given: count indices for kind 1, count (index,
// alpha) pairs for kind 2, count alphas for kind 3, nothing for kind 0. A run
// whose data is shorter than its count describes models a cut payload.
struct ZarRun {
  uint8_t kind = 0;
  uint8_t count = 0;
  std::vector<uint8_t> data{};
};

std::vector<uint8_t> zarPayload(const std::vector<ZarRun>& runs);

// A pixel of a picture to encode: a palette index and an alpha.
struct ZarPixel {
  uint8_t index = 0;
  uint8_t alpha = 0;
};

// Rows of pixels as runs of at most 63 pixels that never cross a row: alpha 0
// becomes a transparent run, the key index with any other alpha an alpha-only
// run, other alpha 255 an index run, the rest (index, alpha) pairs.
std::vector<uint8_t> zarPayloadFromPicture(uint32_t width, uint32_t height, const std::vector<ZarPixel>& pixels,
                                           uint8_t keyIndex);

struct ZarFile {
  std::string tag = "<zar>";
  unsigned version = 4;
  uint32_t width = 0, height = 0;
  bool hasPalette = false;
  std::vector<uint32_t> palette{};  // 0x00RRGGBB
  int64_t paletteCount = -1;        // the count written; -1: palette.size()
  uint8_t keyIndex = 0;             // written for version 4 with a palette only
  std::vector<uint8_t> payload{};
  int64_t payloadLength = -1;       // the length written; -1: payload.size()
};

std::vector<uint8_t> zarBytes(const ZarFile& zar);

}  // namespace kit
