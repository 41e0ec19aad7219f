#include "demo.h"
#include "demo_mission.h"
#include "demo_sprites.h"
#include "demo_tiles.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "common/png.h"
#include "kit/bytes.h"
#include "kit/jpeg_writer.h"
#include "kit/tree.h"
#include "kit/zar_writer.h"
#include "kit/zip_writer.h"

namespace {

constexpr const char* kReadme =
    "Kestrune demo core\n"
    "==================\n"
    "\n"
    "This is the kestrune demo core: a small, free data set made entirely by\n"
    "the project's own tools. It lets the kestrune engine start, run and be\n"
    "tested without the commercial game data. It holds no material from any\n"
    "commercial game.\n"
    "\n"
    "To play with the full game, point kestrune at a core folder from your own\n"
    "copy of the original game instead.\n";

constexpr const char* kLicence =
    "Kestrune demo core licence\n"
    "\n"
    "The files of the kestrune demo core are free data. Anyone may use, copy,\n"
    "modify and redistribute them, in whole or in part, for any purpose, with\n"
    "or without changes, without fee and without asking.\n"
    "\n"
    "The demo core is provided as is, without warranty of any kind, express or\n"
    "implied. In no event shall its authors be liable for any claim, damages\n"
    "or other liability arising from its use.\n";

// Options the engine reads at start-up; values a fresh install would have.
constexpr const char* kConfig =
    "{game.runMode}{1}\n"
    "{game.formationMode}{0}\n"
    "{sound.masterVolume}{100}\n"
    "{sound.musicVolume}{60}\n"
    "{sound.sfxVolume}{100}\n"
    "{sound.speechVolume}{100}\n";

// The readme is deflated and the licence stored so the demo archive exercises
// both methods a reader must support.
kit::TreeEntry demoArchive() {
  kit::ZipWriter zip;
  zip.addDeflated("readme.txt", kit::bytesOf(kReadme));
  zip.addStored("licence.txt", kit::bytesOf(kLicence));
  return {.path = "demo.mgt", .data = zip.bytes()};
}

kit::TreeEntry demoConfig() { return {.path = "mgt.cfg", .data = kit::bytesOf(kConfig)}; }

// The interface counts as present when it finds its style file; every style
// key has a default, so an empty file is a complete style.
kit::TreeEntry demoStyle() { return {.path = "gui/def_style.cfg", .data = {}}; }

// A bitmap font: one glyph per character from the space to '~', side by side,
// each `glyphWidth` columns wide and as tall as the picture. A magenta pixel in
// the top row marks where each glyph after the first begins. The glyphs are
// plain white boxes, one pixel in from their cell; the space is empty.
kit::TreeEntry demoFont(const std::string& name, int glyphWidth, int height) {
  const int glyphs = 126 - 32 + 1;
  const int width = glyphs * glyphWidth;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
  auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  };
  for (int k = 0; k < glyphs; k++) {
    const int left = k * glyphWidth;
    if (k > 0) put(left, 0, 255, 0, 255);
    if (k == 0) continue;
    for (int y = 2; y < height - 1; y++)
      for (int x = left + 1; x < left + glyphWidth - 1; x++)
        if (y == 2 || y == height - 2 || x == left + 1 || x == left + glyphWidth - 2) put(x, y, 255, 255, 255);
  }
  std::vector<uint8_t> png;
  std::string err;
  if (!encodePng(width, height, rgba, png, err)) throw std::runtime_error("cannot encode gui/font/" + name + ": " + err);
  return {.path = "gui/font/" + name, .data = png};
}

kit::TreeEntry demoFontMonitor() { return demoFont("fnt_monitor.png", 7, 12); }
kit::TreeEntry demoFontLite() { return demoFont("fnt_lite.png", 6, 10); }
kit::TreeEntry demoFontMedium() { return demoFont("fnt_medium.png", 8, 14); }
kit::TreeEntry demoFontLarge() { return demoFont("fnt_large.png", 10, 18); }

// Every run kind once, an index past the palette and a key colour: 4x2,
// version 4, red, green and blue with blue as the key.
kit::TreeEntry demoSwatch() {
  kit::ZarFile zar{.version = 4, .width = 4, .height = 2, .hasPalette = true,
                   .palette = {0x00FF0000, 0x0000FF00, 0x000000FF}, .keyIndex = 2};
  zar.payload = kit::zarPayload({
      {.kind = 1, .count = 1, .data = {0}},                   // red
      {.kind = 2, .count = 2, .data = {1, 0x80, 5, 0x40}},    // green at 128, index 5 (none) at 64
      {.kind = 0, .count = 1},                                // transparent
      {.kind = 3, .count = 1, .data = {0x80}},                // the key colour at 128
      {.kind = 0, .count = 3},
  });
  return {.path = "gui/demo/swatch.zar", .data = kit::zarBytes(zar)};
}

// No palette of its own: shown on its own it is black, with its alpha.
kit::TreeEntry demoGhost() {
  kit::ZarFile zar{.version = 2, .width = 3, .height = 1};
  zar.payload = kit::zarPayload({
      {.kind = 3, .count = 2, .data = {0x10, 0xFF}},
      {.kind = 0, .count = 1},
  });
  return {.path = "gui/demo/ghost.zar", .data = kit::zarBytes(zar)};
}

// A title screen: a dusk sky over a dark ridge of hills.
kit::TreeEntry demoTitle() {
  const int width = 800, height = 600;
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      const int ridge = 380 + (x % 200 < 100 ? 100 - x % 200 : x % 200 - 100) / 2;
      const int shade = y > ridge ? 3 : 1;
      rgb.push_back(static_cast<uint8_t>((40 + y / 4) / shade));
      rgb.push_back(static_cast<uint8_t>((20 + y / 6) / shade));
      rgb.push_back(static_cast<uint8_t>((90 + x / 8) / shade));
    }
  }
  std::vector<uint8_t> jpeg = kit::jpegBytes(width, height, rgb, 90);
  if (jpeg.empty()) throw std::runtime_error("cannot encode gui/demo/title.jpg");
  return {.path = "gui/demo/title.jpg", .data = jpeg};
}

}  // namespace

bool writeDemoCore(const std::string& core, std::string* err) {
  // One maker per file; new demo content adds its maker here.
  for (auto make : {demoArchive, demoConfig, demoStyle, demoFontMonitor, demoFontLite, demoFontMedium,
                    demoFontLarge, demoSwatch, demoGhost, demoTitle, demoAsh, demoWren, demoRaider, demoCrate,
                    demoLamp, demoTorch, demoMission, demoFloorTile, demoWallTile, demoRoofTile, demoBarrelTile, demoWaterTile,
                    demoStoneTile, demoHumanSprite, demoCrateSprite}) {
    kit::TreeEntry file;
    try {
      file = make();
    } catch (const std::runtime_error& e) {
      if (err) *err = e.what();
      return false;
    }
    if (!kit::writeTree(core, {file})) {
      if (err) *err = "cannot write " + core + "/" + file.path;
      return false;
    }
  }
  return true;
}
