#include "demo_tiles.h"

#include <cstdlib>
#include <utility>

#include "kit/map_writer.h"
#include "kit/tile_writer.h"
#include "kit/zar_writer.h"

namespace {

// One metre is 4 world units; its floor diamond is 48 x 24 pixels, drawn
// from the tile's anchor 24 pixels left and 24 up.
constexpr int kDiamondW = 48, kDiamondH = 24;

bool insideDiamond(int x, int y) {
  return std::abs(x - kDiamondW / 2) * kDiamondH + std::abs(2 * y - kDiamondH + 1) * (kDiamondW / 2) <=
         kDiamondW / 2 * kDiamondH;
}

// A picture from a function giving each pixel's palette index (0 = clear).
template <class Shade>
std::vector<uint8_t> frame(int w, int h, Shade shade) {
  std::vector<kit::ZarPixel> pixels(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      uint8_t index = shade(x, y);
      pixels[static_cast<size_t>(y) * w + x] = {index, uint8_t(index ? 255 : 0)};
    }
  kit::ZarFile zar;
  zar.width = uint32_t(w);
  zar.height = uint32_t(h);
  zar.payload = kit::zarPayloadFromPicture(uint32_t(w), uint32_t(h), pixels, 0);
  return kit::zarBytes(zar);
}

std::vector<uint8_t> diamond(uint8_t a, uint8_t b, int stripe) {
  return frame(kDiamondW, kDiamondH, [&](int x, int y) -> uint8_t {
    if (!insideDiamond(x, y)) return 0;
    return ((x + 2 * y + stripe) / 6) % 2 ? a : b;
  });
}

// The roof's diamond, `metres` on a side, shingled in rows.
std::vector<uint8_t> bigDiamond(int metres, uint8_t a, uint8_t b) {
  const int w = kDiamondW * metres, h = kDiamondH * metres;
  return frame(w, h, [&](int x, int y) -> uint8_t {
    if (std::abs(x - w / 2) * h + std::abs(2 * y - h + 1) * (w / 2) > w / 2 * h) return 0;
    return ((x / 2 + y) / 5) % 3 == 0 ? a : b;
  });
}

kit::TreeEntry tile(const char* name, kit::TileSpec spec) {
  return {.path = std::string("tiles/") + name + ".til", .data = kit::tileBytes(spec)};
}


enum Proto : int16_t { kFloor = 1, kWall, kRoof, kWater, kStone, kBarrel };

}  // namespace

kit::TreeEntry demoFloorTile() {
  kit::TileSpec t;
  t.sizeX = t.sizeZ = 4;
  t.surface = 1;
  t.frames = {{diamond(1, 2, 0), -24, -24}};
  t.palette = {0, 0x00706450, 0x00645A48};
  return tile("floor", t);
}

// A wall one metre long on x and three high, seen from the front.
kit::TreeEntry demoWallTile() {
  kit::TileSpec t;
  t.sizeX = 4, t.sizeY = 12, t.sizeZ = 1;
  t.surface = 0;
  t.frames = {{frame(24, 96, [](int x, int y) -> uint8_t {
                 int top = 12 - x / 2;
                 if (y < top || y >= top + 84) return 0;
                 return (y - top) % 12 == 0 ? 2 : 1;
               }),
               0, -96}};
  t.palette = {0, 0x008C7860, 0x00504030};
  return tile("wall", t);
}

// One piece over the whole house, eight metres square, so that `--inside`
// takes it off at once.
kit::TreeEntry demoRoofTile() {
  kit::TileSpec t;
  t.sizeX = t.sizeZ = 32;
  t.sizeY = 1;
  t.surface = 0;
  t.frames = {{bigDiamond(8, 1, 2), -24 * 8, -24 * 8}};
  t.palette = {0, 0x00803028, 0x00682018};
  return tile("roof", t);
}

// A barrel half a metre across and 0.75 m high: staves and two hoops.
kit::TreeEntry demoBarrelTile() {
  kit::TileSpec t;
  t.sizeX = t.sizeZ = 2;
  t.sizeY = 3;
  t.surface = 0;
  t.frames = {{frame(20, 30, [](int x, int y) -> uint8_t {
                 int bulge = (y > 4 && y < 26) ? 1 : 0;
                 if (x < 2 - bulge || x > 17 + bulge) return 0;
                 if (y == 6 || y == 7 || y == 22 || y == 23) return 3;
                 if (y < 4) return 2;
                 return (x % 5 == 0) ? 2 : 1;
               }),
               -10, -27}};
  t.palette = {0, 0x00806040, 0x00503820, 0x00404048};
  return tile("demo_barrel", t);
}

// Four frames of ripples, each shifted by a pixel so the water seems to move.
kit::TreeEntry demoWaterTile() {
  kit::TileSpec t;
  t.sizeX = t.sizeZ = 4;
  t.surface = 0;
  for (int i = 0; i < 4; i++) t.frames.push_back({diamond(1, 2, i * 3), -24, -24 + (i % 2)});
  t.palette = {0, 0x00285090, 0x00306CB0};
  return tile("water", t);
}

// Written with an old header version, as some of the game's own tiles are.
kit::TreeEntry demoStoneTile() {
  kit::TileSpec t;
  t.version = 7;
  t.sizeX = t.sizeZ = 4;
  t.surface = 0;
  t.frames = {{diamond(1, 1, 0), -24, -24}};
  t.palette = {0, 0x00909090};
  return tile("stone", t);
}

std::vector<uint8_t> demoMap() {
  kit::MapSpec map;
  map.names = {"", "floor", "wall", "roof", "water", "stone", "demo_barrel"};
  map.records.resize(6);
  map.records[kFloor - 1].surface = 1;
  for (int j : {kWall, kRoof, kWater, kStone, kBarrel}) map.records[size_t(j - 1)].surface = 0;
  map.records[kRoof - 1].sizeX = map.records[kRoof - 1].sizeZ = 32;
  map.records[kBarrel - 1].sizeX = map.records[kBarrel - 1].sizeZ = 2;
  map.records[kBarrel - 1].sizeY = 3;
  kit::MapRegionSpec ground, house, extras;
  // Floor from 8 to 28 m on x and z, under every entity of the mission.
  for (int x = 32; x < 112; x += 4)
    for (int z = 32; z < 112; z += 4) ground.elements.push_back(kit::elementAt(kFloor, x, 0, z, 4, 0, 4));
  // The house over the "House" zone (12..20 m): walls round it, a roof at 3 m.
  for (int i = 48; i < 80; i += 4) {
    house.elements.push_back(kit::elementAt(kWall, i, 0, 48, 4, 12, 1));
    house.elements.push_back(kit::elementAt(kWall, i, 0, 79, 4, 12, 1));
    house.elements.push_back(kit::elementAt(kWall, 48, 0, i, 1, 12, 4));
    house.elements.push_back(kit::elementAt(kWall, 79, 0, i, 1, 12, 4));
  }
  house.elements.push_back(kit::elementAt(kRoof, 48, 12, 48, 32, 1, 32));
  // A step two units up, a pool, a stone and one hidden floor piece.
  extras.elements.push_back(kit::elementAt(kFloor, 100, 2, 100, 4, 0, 4));
  for (int x = 88; x < 96; x += 4)
    for (int z = 40; z < 48; z += 4) extras.elements.push_back(kit::elementAt(kWater, x, 0, z, 4, 0, 4));
  extras.elements.push_back(kit::elementAt(kStone, 40, 0, 96, 4, 1, 4));
  extras.elements.push_back(kit::elementAt(kFloor, 36, 1, 36, 4, 0, 4, 0x80));
  // Barrels by the house's east wall.
  for (auto [x, z] : {std::pair{84, 56}, std::pair{84, 60}, std::pair{87, 58}})
    extras.elements.push_back(kit::elementAt(kBarrel, x, 0, z, 2, 3, 2));
  map.regions = {ground, house, extras};
  return kit::mapManagerBytes(map);
}
