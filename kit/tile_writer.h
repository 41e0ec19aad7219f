#pragma once
// Tile files (.til) built byte by byte, sound or deliberately damaged, for
// tests, the fuzz seeds and the demo core.
//
// Layout written by tileBytes: "<tile>" and the version as two NUL-terminated
// texts; sizeX, sizeY, sizeZ (u8); four u32 words; surface, material (u8); the
// flag bytes by version (10: u16; 9: u8; 8: unused u8, u8; 7: unused u8, bit 0
// of the flags as a byte, bit 1 as a byte; 6: as 7 with another unused byte
// before the second; any other version: u16); "<tiledata>" and its version;
// the u32 frame count; each frame's ZAR bytes and i32 x, y offsets; unless the
// count written is 0, the trailing palette's u32 count and colours.
// Nothing is validated: tags, versions and counts may be made to lie.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct TileFrameSpec {
  std::vector<uint8_t> zar{};  // a whole ZAR as zarBytes makes it
  int32_t offsetX = 0, offsetY = 0;
};

struct TileSpec {
  std::string tag = "<tile>";
  unsigned version = 10;
  uint8_t sizeX = 1, sizeY = 1, sizeZ = 1;
  uint32_t words[4] = {};
  uint8_t surface = 1;
  uint8_t material = 0;
  uint16_t flags = 0;
  uint8_t unusedByte = 0;             // the value of the flag layouts' unused bytes
  std::vector<uint8_t> flagBytes{};   // when not empty, written instead of the laid-out flags
  std::string dataTag = "<tiledata>";
  unsigned dataVersion = 1;
  std::vector<TileFrameSpec> frames{};
  int64_t frameCount = -1;            // the count written; -1: frames.size()
  std::vector<uint32_t> palette{};    // 0x00RRGGBB
  int64_t paletteCount = -1;          // the count written; -1: palette.size()
  bool omitPalette = false;           // end the file after the frames
  int64_t cutAt = -1;                 // keep only this many bytes; -1: all
};

// A width x height frame without a palette of its own, every pixel index
// `index` at alpha 255, as a version 4 ZAR.
std::vector<uint8_t> tileFrameZar(uint32_t width, uint32_t height, uint8_t index);

std::vector<uint8_t> tileBytes(const TileSpec& tile);

}  // namespace kit
