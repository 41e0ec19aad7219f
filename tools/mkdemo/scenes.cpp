#include "scenes.h"

#include <stdexcept>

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

}  // namespace

const std::vector<DemoScene>& demoScenes() {
  static const std::vector<DemoScene> scenes = {
      {"room", room}, {"lights", lights}, {"empty", empty}, {"stray", stray}, {"markers", markers},
  };
  return scenes;
}

std::string sceneMissionPath(const std::string& name) { return "campaigns/missions/scene/" + name + ".mis"; }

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
