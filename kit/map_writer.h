#pragma once
// The "<mapManager>" block of a mission's world data, built byte by byte,
// sound or deliberately damaged, for tests, the fuzz seeds and the demo core.
//
// Layout written by mapManagerBytes: "<mapManager>" and the version as two
// NUL-terminated texts; ambient and second colour (3 x f32 each); nine u32
// header words; the u32 prototype count; each name as a length string; for
// each prototype after the first a tag and version header and the 23-byte
// tile record (sizeX, sizeY, sizeZ as u8, four u32 words, surface and
// material as u8, u16 flags); the i32 element capacity; six u32 region
// header words; the u32 region count; each region's tag and version, u32
// element count and 62-byte elements (i16 prototype, u16 flags, min and max
// x, y, z as i32, seven i32 extra words, six tail bytes).
// Nothing is validated: tags, versions and counts may be made to lie.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct MapTileRecordSpec {
  std::string tag = "<tile>";
  unsigned version = 10;
  uint8_t sizeX = 1, sizeY = 1, sizeZ = 1;
  uint32_t words[4] = {};
  uint8_t surface = 1;
  uint8_t material = 0;
  uint16_t flags = 0;
};

struct MapElementSpec {
  int16_t prototype = 0;
  uint16_t flags = 0;  // bit 7: invisible
  int32_t min[3] = {0, 0, 0};
  int32_t max[3] = {0, 0, 0};
  int32_t extra[7] = {};
  uint8_t tail[6] = {};  // the bytes after the listed fields
};

struct MapRegionSpec {
  std::string tag = "<region>";
  unsigned version = 8;
  std::vector<MapElementSpec> elements{};
  int64_t elementCount = -1;  // the count written; -1: elements.size()
};

struct MapSpec {
  std::string tag = "<mapManager>";
  unsigned version = 50;
  float ambient[3] = {0.5f, 0.5f, 0.5f};
  float secondColour[3] = {1, 1, 1};
  uint32_t headerWords[9] = {};
  std::vector<std::string> names{""};  // [0] is the empty prototype
  int64_t prototypeCount = -1;         // the count written; -1: names.size()
  // Records of prototypes 1, 2 ...; one is written for every name after the
  // first, a default record where this list runs short.
  std::vector<MapTileRecordSpec> records{};
  int64_t capacity = -1;  // the capacity written; -1: the number of elements
  uint32_t regionWords[6] = {};
  std::vector<MapRegionSpec> regions{};
  int64_t regionCount = -1;  // the count written; -1: regions.size()
  int64_t cutAt = -1;        // keep only this many bytes; -1: all
};

std::vector<uint8_t> mapManagerBytes(const MapSpec& map);

// An element of prototype `proto` whose box starts at (x, y, z) and extends
// (sx, sy, sz) world units.
MapElementSpec elementAt(int16_t proto, int32_t x, int32_t y, int32_t z, int32_t sx, int32_t sy, int32_t sz,
                         uint16_t flags = 0);

}  // namespace kit
