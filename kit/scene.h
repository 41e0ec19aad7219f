#pragma once
// Scenes: a small mission described in a few declarative lists -- tiles and
// where they lie, entity templates, placements, lights, a spawn point and
// sprites -- written out as the files of a loose core folder. Tests and the
// demo tool build maps with it without laying out blocks by hand.
//
// sceneFiles writes:
// - "tiles/<name>.til" per tile (one palette colour, `frames` plain frames);
// - each sprite and each template at its path;
// - the mission: a world blob holding the "<mapManager>" (one region with
//   every element; prototype j is tiles[j-1]), the early blocks, the
//   "<entity_file>" v3 and the script blocks, in that order.
// Slots are numbered from 1 in this order: the spawn point, the lights, the
// placements. The class table lists each class once, in order of first use.
// Positions are metres in the "frame" property; units(x, y, z) converts
// world units (4 to the metre), which stay exact in a float.
//
// A default Scene is an empty map without slots, which loads; oneRoom() is
// a furnished one to start from.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/character_writer.h"
#include "kit/esh.h"
#include "kit/sprite_writer.h"
#include "kit/tree.h"

namespace kit {

using Metres = std::array<float, 3>;

// World units to metres.
Metres units(int32_t x, int32_t y, int32_t z);

struct SceneTile {
  std::string name{};                 // the prototype's name; the file is tiles/<name>.til
  uint8_t surface = 1;                // the kind byte: 1 floor, 0 a wall or object ...
  uint8_t material = 0;
  uint16_t flags = 0;
  std::array<uint8_t, 3> size{{4, 0, 4}};  // sizeX, sizeY, sizeZ in world units
  uint32_t width = 48, height = 24;   // each frame, pixels
  int32_t offsetX = -24, offsetY = -24;
  int frames = 1;                     // more than one: an animated tile
  // Frame k's drawing offset when there is an entry k; frames without one
  // use offsetX, offsetY.
  std::vector<std::array<int32_t, 2>> frameOffsets{};
  uint32_t colour = 0x00808080;       // 0x00RRGGBB; later frames a shade lighter each
  bool writeFile = true;              // false: the map names it but no file exists
};

struct SceneElement {
  std::string tile{};                       // a SceneTile name; an unknown one throws std::invalid_argument
  std::array<int32_t, 3> at{};              // the box's min corner, world units
  std::optional<std::array<int32_t, 3>> size{};  // the box's extent; unset: the tile's size bytes
  uint16_t flags = 0;                       // bit 7: invisible
};

struct SceneTemplate {
  std::string path{};  // "entities/....ent"
  std::string className{};
  Esh props{};
};

struct ScenePlacement {
  std::string className{};
  std::string entPath{};   // "EntPath"; empty: not written
  Metres metres{};         // "frame" position
  bool frame = true;       // false: no "frame" property
  int32_t player = -1;     // "Player Index"; -1: not written
  std::string tag{};       // "Tag Name"; empty: not written
  Esh props{};             // further properties, after the ones above
  uint16_t id = 0;         // the slot's idA, which links name; 0: the slot number
  bool emptySlot = false;  // an empty slot-table entry instead (class 65535, no block)
};

struct SceneLight {
  Metres metres{};
  float radius = 3.0f;             // "Radius (meters)"
  Metres colour{{1, 1, 1}};        // "Color1"
  std::string intensity{};         // "Intensity string (a-z)"; empty: not written
  int32_t rate = 0;                // "Rate of change (ms)"; 0: not written
  bool frame = true;
  std::string entPath{};           // the light's template; the properties above sit on the placement
};

struct SceneSpawn {
  Metres metres{};
  int32_t player = 0;      // "Player Index"; -1: not written
  bool frame = true;
  std::string entPath{};   // only needed to draw it as a marker
};

struct SceneSprite {
  std::string path{};  // "sprites/....spr"
  SpriteSpec spec{};
};

struct Scene {
  // The map's two light colours (red, green, blue): the "map" light base uses
  // both, the "white" one only the second.
  std::array<float, 3> ambient{{0.5f, 0.5f, 0.5f}};
  std::array<float, 3> secondColour{{1, 1, 1}};
  std::vector<SceneTile> tiles{};
  std::vector<SceneElement> elements{};
  std::vector<SceneSprite> sprites{};
  std::vector<SceneTemplate> templates{};
  std::optional<SceneSpawn> spawn{};
  std::vector<SceneLight> lights{};
  std::vector<ScenePlacement> placements{};
  std::vector<std::vector<uint8_t>> earlyBlocks{};   // between the map and the entity file
  std::vector<std::vector<uint8_t>> scriptBlocks{};  // after the entity file
  bool entityFile = true;  // false: the world has no "<entity_file>" section
};

// Every file of the scene as a loose core, the mission at `missionPath`.
std::vector<TreeEntry> sceneFiles(const Scene& scene, const std::string& missionPath);

// The parts on their own, for tests that take them apart or hide one inside
// another block.
std::vector<uint8_t> sceneMap(const Scene& scene);
std::vector<uint8_t> sceneEntityFile(const Scene& scene);
std::vector<uint8_t> sceneWorldBlob(const Scene& scene);

// The slots the spawn point and a light become.
ScenePlacement spawnPlacement(const SceneSpawn& spawn);
ScenePlacement lightPlacement(const SceneLight& light);

// A plain sprite: every sequence has its own collection of `frames` x
// `directions` images, each a width x height box standing on the anchor
// (rect (-w/2, -h) .. (w/2, 0)), its colour changing with the frame. The
// program is: a 100 ms delay, frames 0 .. frames-1, loop -- or `words` as
// given. The header's footprint is 4, 12, 4 and its offsets 0.
struct SpriteSequence {
  std::string name = "default";
  int frames = 1;
  std::vector<uint16_t> words{};  // when not empty, the program written instead
};
SpriteSpec boxSprite(const std::vector<SpriteSequence>& sequences, uint32_t directions = 1, uint32_t width = 8,
                     uint32_t height = 16);
// One "default" sequence.
SpriteSpec boxSprite(int frames = 1, uint32_t directions = 1);

// An actor's template properties: "Display Name", "Sprite", "Race Type" and
// "Attributes" from the sheet.
Esh actorProps(const std::string& displayName, const std::string& sprite, const CharacterSpec& sheet = {},
               const std::string& race = "Human");

// A furnished room: a 4 x 4 m floor of 1 m tiles with walls along two sides,
// a spawn point for player 1 in the middle, two actors (player 1 and
// player 2) and a crate, with their templates and sprites.
Scene oneRoom();

}  // namespace kit
