/*
 * Turns a Scene's declarative lists into the files of a loose core: tile files, sprites, entity
 * templates and the mission's world file. sceneFiles gathers them all, the mission last, and wraps
 * sceneWorldBlob, which stacks the map from sceneMap, the early blocks, the entity file from
 * sceneEntityFile and the script blocks. Map elements name tiles by their position in scene.tiles,
 * so the tile order fixes the prototype numbers, and allSlots fixes the order in which the entity
 * file numbers its slots. boxSprite and actorProps build the sprites and template properties that
 * oneRoom uses for its furnished example.
 */
#include "kit/scene.h"

#include <algorithm>
#include <stdexcept>

#include "kit/map_writer.h"
#include "kit/tile_writer.h"
#include "kit/world.h"

namespace kit {

namespace {

// Program words that defaultProgram writes around the frame numbers: a delay word followed by its
// length, and a closing loop word.
constexpr uint16_t kDelay = 0xFFFD, kLoop = 0xFFFC;

// A shade lighter per step, so that the frames of an animation differ.
uint32_t lighter(uint32_t rgb, int steps) {
  // Each of the three colour bytes gains 24 per step and is capped at 255, so no channel carries
  // into the next and the top byte stays 0; e.g. 0x00706450 at two steps becomes 0x00A09480.
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    uint32_t c = std::min<uint32_t>(255, ((rgb >> shift) & 0xFF) + 24u * uint32_t(steps));
    out |= c << shift;
  }
  return out;
}

// Frame k is filled with palette index 1 + k, and the palette begins with a 0 entry, so frame k
// shows lighter(colour, k): frame 0 gets the tile colour itself. A frame takes its own offset only
// when frameOffsets has an entry k.
TreeEntry tileFile(const SceneTile& t) {
  TileSpec spec;
  spec.sizeX = t.size[0], spec.sizeY = t.size[1], spec.sizeZ = t.size[2];
  spec.surface = t.surface;
  spec.material = t.material;
  spec.flags = t.flags;
  spec.palette = {0};
  for (int k = 0; k < t.frames; k++) {
    std::array<int32_t, 2> at = size_t(k) < t.frameOffsets.size() ? t.frameOffsets[size_t(k)]
                                                                   : std::array<int32_t, 2>{t.offsetX, t.offsetY};
    spec.frames.push_back({tileFrameZar(t.width, t.height, uint8_t(1 + k)), at[0], at[1]});
    spec.palette.push_back(lighter(t.colour, k));
  }
  return {.path = "tiles/" + t.name + ".til", .data = tileBytes(spec)};
}

// The first tile with a matching name wins, so elements can never reach a later tile that has a
// duplicate name.
size_t tileIndex(const Scene& scene, const std::string& name) {
  for (size_t j = 0; j < scene.tiles.size(); j++)
    if (scene.tiles[j].name == name) return j;
  throw std::invalid_argument("scene element names no tile: '" + name + "'");
}

// The prototype is the tile's index plus 1, since prototype j is tiles[j-1]. The box runs from at
// to at + size; e.g. a floor tile with size bytes 4, 0, 4 placed at (4, 0, 8) gets min (4, 0, 8)
// and max (8, 0, 12).
MapElementSpec mapElement(const Scene& scene, const SceneElement& e) {
  size_t j = tileIndex(scene, e.tile);
  const SceneTile& t = scene.tiles[j];
  std::array<int32_t, 3> size = e.size ? *e.size : std::array<int32_t, 3>{t.size[0], t.size[1], t.size[2]};
  MapElementSpec m;
  m.prototype = int16_t(j + 1);
  m.flags = e.flags;
  for (int k = 0; k < 3; k++) {
    m.min[k] = e.at[size_t(k)];
    m.max[k] = e.at[size_t(k)] + size[size_t(k)];
  }
  return m;
}

// This order, spawn point, lights, placements, is the order in which sceneEntityFile numbers the
// slots from 1.
std::vector<ScenePlacement> allSlots(const Scene& scene) {
  std::vector<ScenePlacement> slots;
  if (scene.spawn) slots.push_back(spawnPlacement(*scene.spawn));
  for (const SceneLight& l : scene.lights) slots.push_back(lightPlacement(l));
  slots.insert(slots.end(), scene.placements.begin(), scene.placements.end());
  return slots;
}

// A name not yet in the table is appended, so indices follow first use: in oneRoom, SpawnPoint is
// 0, Actor 1 and Container 2.
uint16_t classIndex(std::vector<std::string>& classes, const std::string& name) {
  auto it = std::find(classes.begin(), classes.end(), name);
  if (it != classes.end()) return uint16_t(it - classes.begin());
  classes.push_back(name);
  return uint16_t(classes.size() - 1);
}

// The fixed properties come first in this order, then the placement's own records appended
// unchanged, so a record with the same name as a fixed one is written twice.
Esh slotProps(const ScenePlacement& p) {
  Esh props;
  if (!p.entPath.empty()) props.text("EntPath", p.entPath);
  if (p.frame) props.frame("frame", p.metres[0], p.metres[1], p.metres[2]);
  if (p.player >= 0) props.integer("Player Index", p.player);
  if (!p.tag.empty()) props.text("Tag Name", p.tag);
  props.records.insert(props.records.end(), p.props.records.begin(), p.props.records.end());
  return props;
}

// For 3 frames the program is {kDelay, 100, 0, 1, 2, kLoop}.
std::vector<uint16_t> defaultProgram(int frames) {
  std::vector<uint16_t> words = {kDelay, 100};
  for (int f = 0; f < frames; f++) words.push_back(uint16_t(f));
  words.push_back(kLoop);
  return words;
}

// Rects and images are pushed frame-major, matching the rect index frame x D + direction. The
// anchor sits at the bottom centre: width 8, height 16 gives rect (-4, -16, 4, 0); an odd width 5
// gives (-2, -h, 3, 0). Frame f uses palette index 1 + f % 4, so the colours cycle through the
// four non-zero entries of palette 0.
SpriteCollectionSpec boxCollection(const SpriteSequence& q, uint32_t directions, uint32_t width, uint32_t height) {
  SpriteCollectionSpec c;
  c.name = q.name;
  c.frames = q.frames;
  c.directions = directions;
  c.palettes[0] = {0, 0x00C04040, 0x0040C040, 0x004040C0, 0x00C0C040};
  int32_t halfWidth = int32_t(width / 2);
  for (int f = 0; f < q.frames; f++)
    for (uint32_t d = 0; d < directions; d++) {
      c.rects.push_back({{-halfWidth, -int32_t(height), int32_t(width) - halfWidth, 0}});
      c.images.push_back(
          {.frame = f, .direction = int(d), .layer = 0, .zar = tileFrameZar(width, height, uint8_t(1 + f % 4))});
    }
  return c;
}

}  // namespace

// Four units to the metre: units(8, 0, 8) is (2, 0, 2).
Metres units(int32_t x, int32_t y, int32_t z) { return {float(x) * 0.25f, float(y) * 0.25f, float(z) * 0.25f}; }

ScenePlacement spawnPlacement(const SceneSpawn& s) {
  return {.className = "SpawnPoint", .entPath = s.entPath, .metres = s.metres, .frame = s.frame, .player = s.player};
}

// Radius and Color1 are always written; the intensity and rate only when set.
ScenePlacement lightPlacement(const SceneLight& l) {
  Esh props;
  props.real("Radius (meters)", l.radius).vector3("Color1", l.colour[0], l.colour[1], l.colour[2]);
  if (!l.intensity.empty()) props.text("Intensity string (a-z)", l.intensity);
  if (l.rate != 0) props.integer("Rate of change (ms)", l.rate);
  return {.className = "Light", .entPath = l.entPath, .metres = l.metres, .frame = l.frame, .props = props};
}

// Names and tile records follow scene.tiles order, which mapElement's prototype numbers rely on.
// With no elements the map gets no region at all.
std::vector<uint8_t> sceneMap(const Scene& scene) {
  MapSpec map;
  std::copy(scene.ambient.begin(), scene.ambient.end(), map.ambient);
  std::copy(scene.secondColour.begin(), scene.secondColour.end(), map.secondColour);
  for (const SceneTile& t : scene.tiles) {
    map.names.push_back(t.name);
    MapTileRecordSpec r;
    r.sizeX = t.size[0], r.sizeY = t.size[1], r.sizeZ = t.size[2];
    r.surface = t.surface;
    r.material = t.material;
    r.flags = t.flags;
    map.records.push_back(r);
  }
  if (!scene.elements.empty()) {
    MapRegionSpec region;
    for (const SceneElement& e : scene.elements) region.elements.push_back(mapElement(scene, e));
    map.regions.push_back(region);
  }
  return mapManagerBytes(map);
}

// An id of 0 becomes the slot number k + 1. An empty slot gets class 65535 and no properties, and
// never adds a name to the class table.
std::vector<uint8_t> sceneEntityFile(const Scene& scene) {
  EntityFileSpec spec;
  std::vector<ScenePlacement> slots = allSlots(scene);
  for (size_t k = 0; k < slots.size(); k++) {
    const ScenePlacement& p = slots[k];
    uint16_t id = p.id ? p.id : uint16_t(k + 1);
    if (p.emptySlot)
      spec.slots.push_back({id, 0, 65535, {}});
    else
      spec.slots.push_back({id, 0, classIndex(spec.classes, p.className), slotProps(p)});
  }
  return entityFileBytes(spec);
}

std::vector<uint8_t> sceneWorldBlob(const Scene& scene) {
  WorldBlob blob;
  blob.add(sceneMap(scene));
  for (const auto& b : scene.earlyBlocks) blob.add(b);
  // With entityFile false the entity section is left out, and the script blocks follow the early
  // blocks directly.
  if (scene.entityFile) blob.add(sceneEntityFile(scene));
  for (const auto& b : scene.scriptBlocks) blob.add(b);
  return blob.data;
}

// Only tiles with writeFile set get a file, though sceneMap still names every tile.
std::vector<TreeEntry> sceneFiles(const Scene& scene, const std::string& missionPath) {
  std::vector<TreeEntry> files;
  for (const SceneTile& t : scene.tiles)
    if (t.writeFile) files.push_back(tileFile(t));
  for (const SceneSprite& s : scene.sprites) files.push_back({.path = s.path, .data = spriteBytes(s.spec)});
  for (const SceneTemplate& t : scene.templates)
    files.push_back({.path = t.path, .data = entFile(t.className, t.props)});
  files.push_back({.path = missionPath, .data = worldFile(sceneWorldBlob(scene))});
  return files;
}

// Sequence i always points at collection i. A sequence with no words gets the default program.
SpriteSpec boxSprite(const std::vector<SpriteSequence>& sequences, uint32_t directions, uint32_t width,
                     uint32_t height) {
  SpriteSpec s;
  s.headA = {{4, 12, 4}};
  s.headInts = {{0, 0}};
  s.headB = {{0, 0, 0}};
  for (size_t i = 0; i < sequences.size(); i++) {
    const SpriteSequence& q = sequences[i];
    s.sequences.push_back({.name = q.name, .words = q.words.empty() ? defaultProgram(q.frames) : q.words,
                           .collection = int16_t(i)});
    s.collections.push_back(boxCollection(q, directions, width, height));
  }
  return s;
}

// Uses the default box of 8 by 16 pixels.
SpriteSpec boxSprite(int frames, uint32_t directions) { return boxSprite({{"default", frames, {}}}, directions); }

Esh actorProps(const std::string& displayName, const std::string& sprite, const CharacterSpec& sheet,
               const std::string& race) {
  Esh props;
  props.text("Display Name", displayName)
      .text("Sprite", sprite)
      .text("Race Type", race)
      .nested("Attributes", attributeRecords(sheet));
  return props;
}

namespace {

// These paths serve both as the sprites' file paths and as the templates' "Sprite" values, so each
// template names a file the scene writes.
const char* const kFigure = "sprites/scene/figure.spr";
const char* const kCrate = "sprites/scene/crate.spr";

std::vector<SceneTile> roomTiles() {
  return {
      {.name = "scene_floor", .colour = 0x00706450},
      {.name = "scene_wall_x", .surface = 0, .size = {{4, 12, 1}}, .width = 24, .height = 96, .offsetX = 0,
       .offsetY = -96, .colour = 0x008C7860},
      {.name = "scene_wall_z", .surface = 0, .size = {{1, 12, 4}}, .width = 24, .height = 96, .offsetX = -24,
       .offsetY = -96, .colour = 0x00786450},
  };
}

// Floor over 0..16 units both ways; walls along the two far sides.
std::vector<SceneElement> roomElements() {
  // The floor is a 4 by 4 grid of 4-unit tiles at 0, 4, 8 and 12. The walls stand at coordinate 15
  // with their thin side 1 unit, so they span 15 to 16 along the far edges.
  std::vector<SceneElement> elements;
  for (int32_t x = 0; x < 16; x += 4)
    for (int32_t z = 0; z < 16; z += 4) elements.push_back({.tile = "scene_floor", .at = {{x, 0, z}}});
  for (int32_t i = 0; i < 16; i += 4) {
    elements.push_back({.tile = "scene_wall_x", .at = {{i, 0, 15}}});
    elements.push_back({.tile = "scene_wall_z", .at = {{15, 0, i}}});
  }
  return elements;
}

CharacterSpec human(std::array<int32_t, 7> special) {
  CharacterSpec c;
  c.special = special;
  c.traits = {"Human"};
  return c;
}

std::vector<SceneTemplate> roomTemplates() {
  return {
      {"entities/scene/warden.ent", "Actor", actorProps("Warden", kFigure, human({6, 5, 5, 4, 5, 6, 5}))},
      {"entities/scene/raider.ent", "Actor", actorProps("Raider", kFigure, human({5, 5, 5, 5, 5, 5, 5}))},
      {"entities/scene/crate.ent", "Container", Esh().text("Display Name", "Crate").text("Sprite", kCrate)},
      {"entities/recruits/scout.ent", "Actor", actorProps("Scout", kFigure, human({5, 6, 5, 5, 6, 6, 5}))},
  };
}

}  // namespace

// The figure sprite has 8 directions and three sequences of 2, 4 and 3 frames; the crate is a
// single 16 by 12 frame.
Scene oneRoom() {
  Scene s;
  s.tiles = roomTiles();
  s.elements = roomElements();
  s.sprites = {
      {kFigure, boxSprite({{"default", 2, {}}, {"walk", 4, {}}, {"Death", 3, {}}}, 8)},
      {kCrate, boxSprite({{"default", 1, {}}}, 1, 16, 12)},
  };
  s.templates = roomTemplates();
  s.spawn = SceneSpawn{.metres = units(8, 0, 8), .player = 1};
  s.placements = {
      {.className = "Actor", .entPath = "entities/scene/warden.ent", .metres = units(6, 0, 10), .player = 1},
      {.className = "Actor", .entPath = "entities/scene/raider.ent", .metres = units(12, 0, 4), .player = 2,
       .props = Esh().integer("animationRotation", 4)},
      {.className = "Container", .entPath = "entities/scene/crate.ent", .metres = units(3, 0, 3)},
  };
  return s;
}

}  // namespace kit
