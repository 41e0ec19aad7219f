#include "scenes.h"

#include <bit>
#include <stdexcept>

#include "kit/tile_writer.h"
#include "kit/tree.h"

namespace {

kit::Scene room() { return kit::oneRoom(); }

// The room under a steady warm lamp, a flickering torch and a cold light
// that flickers slowly.
kit::Scene lights() {
  kit::Scene s = kit::oneRoom();
  s.lights = {
      {.metres = kit::units(4, 10, 4), .radius = 4, .colour = {{1, 0.85f, 0.6f}}},
      {.metres = kit::units(12, 6, 10), .radius = 3, .colour = {{1, 0.6f, 0.3f}}, .intensity = "abcdcbazmm",
       .rate = 100},
      {.metres = kit::units(10, 8, 2), .radius = 2.5f, .colour = {{0.5f, 0.6f, 1}}, .intensity = "mmaz", .rate = 400},
  };
  return s;
}

// No tiles and no entities: only a spawn point.
kit::Scene empty() {
  kit::Scene s;
  s.spawn = kit::SceneSpawn{.metres = kit::units(8, 0, 8), .player = 1};
  return s;
}

// The room and one floor tile 10^8 units away on x, which the navigation
// grid must not try to cover.
kit::Scene stray() {
  kit::Scene s = kit::oneRoom();
  s.elements.push_back({.tile = "scene_floor", .at = {{100000000, 0, 0}}});
  return s;
}

// The editor's markers with templates and a sprite of their own, for
// `--markers`.
kit::Scene markers() {
  kit::Scene s = kit::oneRoom();
  const char* sprite = "sprites/scene/marker.spr";
  s.sprites.push_back({sprite, kit::boxSprite({{"default", 1, {}}}, 1, 6, 6)});
  for (const char* kind : {"SpawnPoint", "Light", "WayPoint"})
    s.templates.push_back({std::string("entities/scene/") + kind + ".ent", kind, kit::Esh().text("Sprite", sprite)});
  s.spawn->entPath = "entities/scene/SpawnPoint.ent";
  s.lights = {{.metres = kit::units(4, 8, 12), .entPath = "entities/scene/Light.ent"}};
  s.placements.push_back(
      {.className = "WayPoint", .entPath = "entities/scene/WayPoint.ent", .metres = kit::units(12, 0, 12)});
  return s;
}

// The golden scenes of the world view. Each is small enough to sit inside a
// 320x240 window whole, and is lit so that its colours can be worked out by
// hand: the map's own light is ambient 0.5 and second colour 0, so the
// "white" light base multiplies by exactly 1 and the "map" one by 0.5.
// Every scene has colours of its own, so that a picture shows at a glance
// which scene it is and which thing is which.

kit::Scene goldenMap() {
  kit::Scene s;
  s.ambient = {{0.5f, 0.5f, 0.5f}};
  s.secondColour = {{0, 0, 0}};
  return s;
}

// A flat 1 m floor drawn as a 16x16 square centred in its diamond: the
// diamond of a 4 x 4 unit box spans 48 x 24 pixels above its anchor, so the
// square's corners just touch its edges.
kit::SceneTile squareFloor(std::string name, uint32_t colour) {
  return {.name = std::move(name), .width = 16, .height = 16, .offsetX = -8, .offsetY = -20, .colour = colour};
}

// A tile whose one frame fills the screen rectangle of its whole box: size
// bytes (sx, sy, sz) give 6 (sx + sz) x 3 (sx + sz) + 7 sy pixels, standing
// on the box's projected min corner.
kit::SceneTile boxTile(std::string name, uint8_t surface, std::array<uint8_t, 3> size, uint32_t colour) {
  uint32_t across = uint32_t(size[0]) + size[2];
  uint32_t height = 3 * across + 7u * size[1];
  return {.name = std::move(name), .surface = surface, .size = size, .width = 6 * across, .height = height,
          .offsetX = -6 * int32_t(size[2]), .offsetY = -int32_t(height), .colour = colour};
}

// A one-frame sprite of a single colour on layer 0, width x height standing
// on its anchor.
kit::SpriteSpec solidSprite(uint32_t colour, uint32_t width, uint32_t height) {
  kit::SpriteSpec s = kit::boxSprite({{"default", 1, {}}}, 1, width, height);
  s.collections[0].palettes[0] = {0, colour};
  return s;
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// One floor at the origin, colour (200, 100, 50). Its screen rectangle is
// (-8, -20)..(8, -4); run with the "white", "map" or "clock" light base.
kit::Scene singleFloor() {
  kit::Scene s = goldenMap();
  s.tiles = {squareFloor("golden_floor", 0x00C86432)};
  s.elements = {{.tile = "golden_floor", .at = {{0, 0, 0}}}};
  return s;
}

// 3 x 3 floors over 0..12 units both ways, colour (200, 100, 50), and a dim
// red light (0.25, 0, 0) of radius 2 m on the floor at the corner (0, 0, 0):
// the four floors nearest to it get unequal corner lights, the rest none.
kit::Scene pointLight() {
  kit::Scene s = goldenMap();
  s.tiles = {squareFloor("golden_floor", 0x00C86432)};
  for (int32_t x = 0; x < 12; x += 4)
    for (int32_t z = 0; z < 12; z += 4) s.elements.push_back({.tile = "golden_floor", .at = {{x, 0, z}}});
  s.lights = {{.metres = kit::units(0, 0, 0), .radius = 2, .colour = {{0.25f, 0, 0}}}};
  return s;
}

// One floor, colour (40, 80, 120), under a yellow light (0.6, 0.5, 0) of
// radius 2 m at its corner (0, 0, 0) that flickers "az" at 100 ms a letter:
// full for 100 ms, then off, then full again.
kit::Scene flicker() {
  kit::Scene s = goldenMap();
  s.tiles = {squareFloor("flicker_floor", 0x00285078)};
  s.elements = {{.tile = "flicker_floor", .at = {{0, 0, 0}}}};
  s.lights = {{.metres = kit::units(0, 0, 0), .radius = 2, .colour = {{0.6f, 0.5f, 0}}, .intensity = "az",
               .rate = 100}};
  return s;
}

// The draw order: what is flat, what is sorted and how a cycle is settled.
//   - floors (4 x 0 x 4) at y 0 on (0, 0), (4, 0), (0, 4), (4, 4): flat;
//   - a floor at (0, 5, 0), 5 above the floor under it: still flat;
//   - a floor at (4, 3, 0), 3 above the floor under it: sorted;
//   - a low wall x 0..8, y 0..4, z 8..9 along the floor's far side;
//   - actors (bounds x +-2, y 0..12, z +-2) at (4, 0, 6) in front of the
//     wall and at (4, 0, 12) behind it; 40 pixels tall, so the one behind
//     shows above the wall's rectangle;
//   - three boxes, each one behind the next -- P behind Q along x, Q behind
//     R along z, R behind P (below it) -- overlapping on the screen:
//       P x 20..24, y 2..6, z 2..8;  Q x 16..20, y 1..5, z 4..8;
//       R x 18..22, y 0..2, z 0..4.
// Everything lies within the window, so a frame draws the 5 flat floors,
// sorts 7 items (the raised floor, the wall, the three boxes, the two
// actors) and counts 5 + 7 - 2 = 10 tiles and 2 entities.
kit::Scene order() {
  kit::Scene s = goldenMap();
  const char* front = "sprites/order/front.spr";
  const char* behind = "sprites/order/behind.spr";
  s.tiles = {
      {.name = "order_floor", .colour = 0x00607060},
      {.name = "order_raised5", .colour = 0x00C8C878},
      {.name = "order_raised3", .colour = 0x0078C8C8},
      boxTile("order_wall", 0, {{8, 4, 1}}, 0x00965028),
      boxTile("order_box_p", 0, {{4, 4, 6}}, 0x00DC3C3C),
      boxTile("order_box_q", 0, {{4, 4, 4}}, 0x003CDC3C),
      boxTile("order_box_r", 0, {{4, 2, 4}}, 0x003C3CDC),
  };
  for (int32_t x = 0; x < 8; x += 4)
    for (int32_t z = 0; z < 8; z += 4) s.elements.push_back({.tile = "order_floor", .at = {{x, 0, z}}});
  s.elements.push_back({.tile = "order_raised5", .at = {{0, 5, 0}}});
  s.elements.push_back({.tile = "order_raised3", .at = {{4, 3, 0}}});
  s.elements.push_back({.tile = "order_wall", .at = {{0, 0, 8}}});
  s.elements.push_back({.tile = "order_box_p", .at = {{20, 2, 2}}});
  s.elements.push_back({.tile = "order_box_q", .at = {{16, 1, 4}}});
  s.elements.push_back({.tile = "order_box_r", .at = {{18, 0, 0}}});
  s.sprites = {{front, solidSprite(0x00FAA000, 8, 40)}, {behind, solidSprite(0x00A000FA, 8, 40)}};
  s.templates = {
      {"entities/order/front.ent", "Actor", kit::actorProps("Front", front)},
      {"entities/order/behind.ent", "Actor", kit::actorProps("Behind", behind)},
  };
  s.placements = {
      {.className = "Actor", .entPath = "entities/order/front.ent", .metres = kit::units(4, 0, 6)},
      {.className = "Actor", .entPath = "entities/order/behind.ent", .metres = kit::units(4, 0, 12)},
  };
  return s;
}

// An actor on a floor (colour (120, 90, 160)) at the floor's centre
// (2, 0, 2): a 12 x 24 body of (60, 160, 60) on layer 0 and a 4 x 4 patch of
// (200, 100, 50) on layer 3, 4 right of and 8 below the body's top left.
// Its "Team" remap (layer 3) tints by (0, 0, 1) with amount 1, which keeps
// only the blue of the patch.
kit::Scene remap() {
  kit::Scene s = goldenMap();
  const char* sprite = "sprites/remap/member.spr";
  s.tiles = {squareFloor("remap_floor", 0x00785AA0)};
  s.elements = {{.tile = "remap_floor", .at = {{0, 0, 0}}}};
  kit::SpriteSpec member = solidSprite(0x003CA03C, 12, 24);
  member.collections[0].palettes[3] = {0, 0x00C86432};
  member.collections[0].images.push_back(
      {.frame = 0, .direction = 0, .layer = 3, .x = 4, .y = 8, .zar = kit::tileFrameZar(4, 4, 1)});
  s.sprites = {{sprite, member}};
  s.templates = {{"entities/remap/member.ent", "Actor", kit::actorProps("Member", sprite)}};
  s.placements = {{.className = "Actor", .entPath = "entities/remap/member.ent", .metres = kit::units(2, 0, 2),
                   .props = kit::Esh().remap("Team", 1, bits(0), bits(0), bits(1), bits(1))}};
  return s;
}

// One floor animated over 4 frames of (40, 60, 200), each a shade (24 a
// channel) lighter than the one before and drawn 6 pixels further right.
kit::Scene animTile() {
  kit::Scene s = goldenMap();
  kit::SceneTile t = squareFloor("anim_floor", 0x00283CC8);
  t.frames = 4;
  t.frameOffsets = {{{-8, -20}}, {{-2, -20}}, {{4, -20}}, {{10, -20}}};
  s.tiles = {t};
  s.elements = {{.tile = "anim_floor", .at = {{0, 0, 0}}}};
  return s;
}

}  // namespace

const std::vector<DemoScene>& demoScenes() {
  static const std::vector<DemoScene> scenes = {
      {"room", room},
      {"lights", lights},
      {"empty", empty},
      {"stray", stray},
      {"markers", markers},
      {"floor-white", singleFloor},
      {"floor-map", singleFloor},
      {"floor-clock", singleFloor},
      {"point-light", pointLight},
      {"flicker", flicker},
      {"order", order},
      {"remap", remap},
      {"anim-tile", animTile},
  };
  return scenes;
}

// The same for every scene: a run differs only in the core folder it names.
std::string sceneMissionPath(const std::string&) { return "campaigns/missions/core/scene.mis"; }

bool writeScene(const std::string& name, const std::string& core, bool& unknown, std::string& err) {
  unknown = false;
  for (const DemoScene& s : demoScenes()) {
    if (s.name != name) continue;
    std::vector<kit::TreeEntry> files;
    try {
      files = kit::sceneFiles(s.make(), sceneMissionPath(name));
    } catch (const std::invalid_argument& e) {
      err = e.what();
      return false;
    }
    if (kit::writeTree(core, files)) return true;
    err = "cannot write the scene into " + core;
    return false;
  }
  unknown = true;
  err = "unknown scene '" + name + "' (mkdemo --scene list names them)";
  return false;
}
