// The whole mission load, over kit-made scenes in a mounted temporary core:
// squad, markers, lights, the entity file's place in the world data, entity
// filling, selection, vehicle guns and the summary.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/resources.h"
#include "kit/item_writer.h"
#include "kit/scene.h"
#include "kit/world.h"
#include "sim/missionload.h"
#include "tests/support/support.h"

namespace {

using Position = std::array<int32_t, 3>;

// Control words that base() mixes into sprite frame lists alongside plain frame numbers.
constexpr uint16_t kDelay = 0xFFFD, kLoop = 0xFFFC;

const char* const kFigure = "sprites/figure.spr"; // 8 directions; "default" 2 frames, "Death"
const char* const kStill = "sprites/still.spr";   // 1 direction; "default" only, 4 frames
const char* const kBox = "sprites/box.spr";       // 1 frame, 16 x 12

// Keeps the temporary directory alive as long as the world loaded from it. ok and error hold
// loadGameWorld's result, and stderrText holds what it printed.
struct Load {
    testing_support::TempDir dir;
    ResourceIndex index;
    GameWorld world;
    bool ok = false;
    std::string error, stderrText;
};

// Writes the scene into a core, mounts it and loads its mission.
std::unique_ptr<Load> load(const kit::Scene& scene, MissionOptions options = {})
{
    // Heap-held so the directory, index and world stay together while a test inspects them through
    // one pointer.
    auto l = std::make_unique<Load>();
    std::string core = l->dir / "core";
    EXPECT_TRUE(kit::writeTree(core, kit::sceneFiles(scene, "m.mis")));
    std::string errors;
    l->index.mountRoot(core, errors);
    // All three asset roots point at the one written core, so tiles, sprites and entity templates
    // all come from the scene.
    options.tilesRoot = options.spritesRoot = options.entsRoot = core;
    // Capture wraps only loadGameWorld. That way stderrText holds just its warnings, and tests can
    // require it to be empty or to match exactly.
    testing::internal::CaptureStderr();
    l->ok = loadGameWorld(l->world, l->index, core + "/m.mis", options, l->error);
    l->stderrText = testing::internal::GetCapturedStderr();
    // A failed load is flagged here but still returned.
    EXPECT_TRUE(l->ok) << l->error;
    return l;
}

// Sprites and one actor template ("entities/a.ent", drawn with the figure)
// that most cases share; the cases add tiles, placements and templates.
kit::Scene base()
{
    kit::Scene s;
    s.sprites = {
        {kFigure, kit::boxSprite({{"default", 2, {}}, {"Death", 5, {kDelay, 100, 1, 4, 2, kLoop}}}, 8)},
        {kStill, kit::boxSprite({{"default", 4, {kDelay, 100, 0, 3, 1, kLoop}}}, 1)},
        {kBox, kit::boxSprite({{"default", 1, {}}}, 1, 16, 12)},
    };
    s.templates = {{"entities/a.ent", "Actor", kit::actorProps("Actor A", kFigure)}};
    return s;
}

// A placement of the shared actor template at the given position. A player of -1, the default, is
// what the cases use for an actor of no player.
kit::ScenePlacement actor(Position at, int32_t player = -1, const std::string& tag = "")
{
    return {.className = "Actor", .entPath = "entities/a.ent", .metres = kit::units(at[0], at[1], at[2]),
            .player = player, .tag = tag};
}

// Copies the first three components, so whole positions compare in one EXPECT_EQ.
Position positionOf(const Entity& e)
{
    return {e.position[0], e.position[1], e.position[2]};
}

// The class names of the loaded entities in world order, for comparing the whole list at once.
std::vector<std::string> classesOf(const GameWorld& g)
{
    std::vector<std::string> out;
    for (const Entity& e : g.entities)
        out.push_back(e.className);
    return out;
}

// The tags of the loaded entities in world order. Dropped placements are absent from the list.
std::vector<std::string> tagsOf(const GameWorld& g)
{
    std::vector<std::string> out;
    for (const Entity& e : g.entities)
        out.push_back(e.tag);
    return out;
}

// ---------------------------------------------------------------------------
// Squad and spawn point

kit::Scene withRecruit(kit::Scene s)
{
    // The squad name "r" loads this template, as the expected entityPath of each member shows.
    s.templates.push_back({"entities/recruits/r.ent", "Actor", kit::actorProps("Recruit", kFigure)});
    return s;
}

// With nine members the ring of eight offsets wraps. Member 8 stands where member 0 does, at (40,
// 2, 34), and faces 8 mod 8 = 0. Every member keeps the spawn point's y of 2.
TEST(MissionLoadSquad, NineMembersGoRoundTheRingAndStartAgain)
{
    kit::Scene s = withRecruit(base());
    s.spawn = kit::SceneSpawn{.metres = kit::units(40, 2, 40), .player = 0};
    MissionOptions o;
    o.squad.assign(9, "r");
    auto l = load(s, o);
    const GameWorld& g = l->world;
    // (x, z) offsets from the spawn point, facing i mod 8.
    const int32_t ring[9][2] = {{0, -6}, {5, -4}, {6, 0}, {5, 4}, {0, 6}, {-5, 4}, {-6, 0}, {-5, -4}, {0, -6}};
    ASSERT_EQ(g.squadEntities.size(), 9u);
    for (size_t i = 0; i < 9; i++) {
        // squadEntities holds indexes into entities, one per member in squad order.
        const Entity& e = g.entities[size_t(g.squadEntities[i])];
        EXPECT_EQ(positionOf(e), (Position{40 + ring[i][0], 2, 40 + ring[i][1]})) << i;
        EXPECT_EQ(e.direction, int32_t(i % 8)) << i;
        EXPECT_EQ(e.player, 0) << i;
        EXPECT_EQ(e.entityPath, "entities/recruits/r.ent") << i;
    }
    // The spawn point and nine members, numbered after the one slot there was;
    // a save keeps each member's facing.
    const EntityFile& f = g.map.entityFile;
    EXPECT_EQ(f.headerWordA, 10);
    EXPECT_EQ(f.slotCount, 11);
    ASSERT_EQ(f.slots.size(), 10u);
    // Slot 0 is the spawn point, so member i is in slot 1 + i.
    for (size_t i = 0; i < 9; i++)
        EXPECT_EQ(f.slots[1 + i].rotation, int32_t(i % 8)) << i;
    // All nine belong to the squad's player 0, so all are selected.
    EXPECT_EQ(g.selection.size(), 9u);
}

TEST(MissionLoadSquad, OnlyASpawnPointWithAFrameTakesASquadOrClearsPlaceholders)
{
    struct Case {
        const char* what;
        std::optional<kit::SceneSpawn> spawn;
        std::vector<std::string> paths; // of the entities, in order
    };
    const Case cases[] = {
        {"no spawn point", std::nullopt, {"entities/a.ent"}},
        {"spawn point without a frame", kit::SceneSpawn{.player = 0, .frame = false}, {"entities/a.ent"}},
        {"spawn point", kit::SceneSpawn{.metres = kit::units(20, 0, 20), .player = 0}, {"entities/recruits/r.ent"}},
    };
    for (const Case& c : cases) {
        kit::Scene s = withRecruit(base());
        s.spawn = c.spawn;
        // A player-0 actor the map places itself. It is replaced only when a framed spawn point
        // lets the squad be placed.
        s.placements = {actor({8, 0, 8}, 0)}; // the map's own stand-in for the squad
        MissionOptions o;
        o.squad = {"r"};
        o.campaignStart = true;
        auto l = load(s, o);
        std::vector<std::string> paths;
        for (const Entity& e : l->world.entities)
            paths.push_back(e.entityPath);
        EXPECT_EQ(paths, c.paths) << c.what;
        EXPECT_EQ(l->world.squadEntities.size(), c.spawn && c.spawn->frame ? 1u : 0u) << c.what;
    }
}

// The demo's kind of map: a spawn point for player 1, two lights, the squad's
// stand-in, an emptied slot, an enemy, a crate and a way-point: 7 live slots.
kit::Scene demoLike()
{
    kit::Scene s = withRecruit(base());
    s.templates.push_back({"entities/crate.ent", "Container", kit::Esh().text("Sprite", kBox)});
    s.spawn = kit::SceneSpawn{.metres = kit::units(64, 0, 64), .player = 1};
    s.lights = {{.metres = kit::units(56, 10, 56)}, {.metres = kit::units(80, 6, 32)}};
    s.placements = {actor({60, 0, 56}, 1), {.emptySlot = true}, actor({96, 0, 96}, 2),
                    {.className = "Container", .entPath = "entities/crate.ent", .metres = kit::units(52, 0, 72)},
                    {.className = "WayPoint", .metres = kit::units(96, 0, 32)}};
    return s;
}

TEST(MissionLoadSquad, CampaignStartCountsTheLiveSlotsAgain)
{
    struct Case {
        bool campaignStart;
        std::vector<std::string> squad;
        uint16_t headerWordA, slotCount;
        size_t slots;
    };
    const Case cases[] = {
        {false, {}, 7, 9, 7},          // as written
        {true, {}, 6, 9, 6},           // the stand-in goes, the table keeps its size
        {true, {"r", "r"}, 8, 11, 8},  // and two members join at the end
    };
    for (const Case& c : cases) {
        MissionOptions o;
        o.campaignStart = c.campaignStart;
        o.squad = c.squad;
        auto l = load(demoLike(), o);
        const EntityFile& f = l->world.map.entityFile;
        EXPECT_EQ(f.headerWordA, c.headerWordA) << c.campaignStart << " " << c.squad.size();
        EXPECT_EQ(f.slotCount, c.slotCount) << c.campaignStart << " " << c.squad.size();
        EXPECT_EQ(f.slots.size(), c.slots) << c.campaignStart << " " << c.squad.size();
    }
}

// ---------------------------------------------------------------------------
// Markers and lights

TEST(MissionLoadMarkers, WayPointsLightsAndSpawnPointsAreEntitiesOnlyWithMarkers)
{
    kit::Scene s = base();
    // Each marker kind gets a template with a sprite, so it can become an entity when markers are
    // on.
    for (const char* kind : {"SpawnPoint", "Light", "WayPoint"})
        s.templates.push_back({std::string("entities/") + kind + ".ent", kind, kit::Esh().text("Sprite", kBox)});
    s.spawn = kit::SceneSpawn{.metres = kit::units(8, 0, 8), .player = 3, .entPath = "entities/SpawnPoint.ent"};
    s.lights = {{.metres = kit::units(4, 8, 4), .entPath = "entities/Light.ent"}};
    s.placements = {actor({4, 0, 12}, 3),
                    {.className = "WayPoint", .entPath = "entities/WayPoint.ent", .metres = kit::units(12, 0, 4)}};
    // Markers decide only whether spawn points, lights and way-points become entities. The one
    // light is in the lighting list either way.
    for (bool markers : {false, true}) {
        MissionOptions o;
        o.markers = markers;
        auto l = load(s, o);
        std::vector<std::string> want = markers ? std::vector<std::string>{"SpawnPoint", "Light", "Actor", "WayPoint"}
                                                : std::vector<std::string>{"Actor"};
        EXPECT_EQ(classesOf(l->world), want) << markers;
        EXPECT_EQ(l->world.lighting.lights.size(), 1u) << markers;
        // Only actors of the squad's player are selected, markers or not.
        EXPECT_EQ(l->world.selection, std::vector<int32_t>{markers ? 2 : 0}) << markers;
    }
}

TEST(MissionLoadLights, EveryLightSlotWithAFrameIsALightWithItsTemplateAsFallBack)
{
    kit::Scene s = base();
    s.templates.push_back({"entities/wide.ent", "Light", kit::Esh().real("Radius (meters)", 7.5f)});
    // Framed slots become lights in slot order, and the unframed second slot is skipped. So
    // lights[1] is the third slot, whose template is missing but whose own radius and path are
    // kept.
    s.lights = {{.metres = kit::units(4, 8, 4), .radius = 2},
                {.metres = kit::units(8, 8, 8), .frame = false},
                {.metres = kit::units(12, 8, 4), .radius = 3, .entPath = "entities/missing.ent"}};
    // A slot of its own without a radius, which its template gives.
    s.placements = {{.className = "Light", .entPath = "entities/wide.ent", .metres = kit::units(2, 4, 6)}};
    auto l = load(s);
    const std::vector<LightSource>& lights = l->world.lighting.lights;
    ASSERT_EQ(lights.size(), 3u);
    // A light's position is the kit::units arguments divided by 4: (4, 8, 4) gives (1, 2, 1), and
    // the placement's z of 6 gives 1.5.
    EXPECT_EQ((std::array<float, 3>{lights[0].position[0], lights[0].position[1], lights[0].position[2]}),
              (std::array<float, 3>{1, 2, 1}));
    EXPECT_EQ(lights[0].radius, 2.0f);
    EXPECT_EQ(lights[1].radius, 3.0f);
    EXPECT_EQ(lights[1].entPath, "entities/missing.ent");
    EXPECT_EQ(lights[2].radius, 7.5f);
    EXPECT_EQ(lights[2].position[2], 1.5f);
    // Without markers no light becomes an entity, whether it comes from a light slot or from a
    // placement.
    EXPECT_TRUE(l->world.entities.empty());
}

// ---------------------------------------------------------------------------
// Where the entity file is found

// An entity file hidden inside a zone's name, ahead of the map's own one.
std::vector<uint8_t> zoneHolding(const std::vector<uint8_t>& bytes)
{
    // The bytes become the zone's name, so they lie inside another block ahead of the map's own
    // entity file.
    return kit::zoneBlock(std::string(bytes.begin(), bytes.end()), 0, 0, 0, 1, 1, 1);
}

TEST(MissionLoadEntityFile, TheFirstTagInTheWorldDataIsReadEvenInsideAnotherBlock)
{
    kit::Scene early = base();
    early.placements = {actor({4, 0, 4}, -1, "early")};
    // Starts like an entity file but cannot be read as one.
    std::vector<uint8_t> damaged = {'<', 'e', 'n', 't', 'i', 't', 'y', '_', 'f', 'i', 'l', 'e', '>', 0, '3', 0,
                                    0xFF, 0xFF, 0xFF, 0x7F};
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> earlyBlocks;
        std::vector<std::string> tags;
        bool hasEntityFile;
    };
    // The first tag found wins even when it cannot be read. In that case the map's own file after
    // it is not used either, so no entities load and an error is recorded.
    const Case cases[] = {
        {"only the map's own", {}, {"own"}, true},
        {"a sound one inside a zone before it", {zoneHolding(kit::sceneEntityFile(early))}, {"early"}, true},
        {"a damaged one before it", {zoneHolding(damaged)}, {}, false},
    };
    for (const Case& c : cases) {
        kit::Scene s = base();
        s.placements = {actor({8, 0, 8}, -1, "own")};
        s.earlyBlocks = c.earlyBlocks;
        auto l = load(s);
        EXPECT_EQ(tagsOf(l->world), c.tags) << c.what;
        EXPECT_EQ(l->world.map.hasEntityFile, c.hasEntityFile) << c.what;
        // entityFileError is empty exactly when an entity file was read.
        EXPECT_EQ(l->world.map.entityFileError.empty(), c.hasEntityFile) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Odd maps

const char* const kNoScript = "; script: 0 triggers, 0 zones, 0 players, 0 teams, 0 speech nodes, 0 minimap "
                             "objectives; ai 0 baseAI, 0 controllers";

TEST(MissionLoadMaps, AMapWithoutTilesOrEntitiesHasNoScreen)
{
    // An empty scene gives an all-zero summary, with or without an entity file, and prints
    // nothing.
    for (bool entityFile : {true, false}) {
        kit::Scene s;
        s.spawn = kit::SceneSpawn{.metres = kit::units(8, 0, 8)};
        s.entityFile = entityFile;
        auto l = load(s);
        EXPECT_EQ(l->world.map.summary, std::string("tiles 0/0 protos (0 animated), 0 placed (0 invisible, 0 roof); "
                                                    "entities 0 (0 animated); lights 0 (0 flickering); nav 0x0 cells "
                                                    "(0 walkable); screen 0x0") +
                                            kNoScript)
            << entityFile;
        EXPECT_EQ(l->stderrText, "");
    }
}

TEST(MissionLoadMaps, AStrayTileFarAwayLeavesTheGridAtItsBusiestPart)
{
    kit::Scene s = base();
    s.tiles = {{.name = "floor"}};
    // Four floors at x and z of 0 and 4 form the busy part. Each covers 4 x 4 nav cells, so 64
    // cells are walkable in all.
    for (int32_t x : {0, 4})
        for (int32_t z : {0, 4})
            s.elements.push_back({.tile = "floor", .at = {{x, 0, z}}});
    // The grid runs from each tile's start to 4 past it, inclusive, so this floor makes the span
    // 100000000 + 4 + 1 = 100000005 wide and 0 to 8 deep, that is 9. The width is clipped to 4096
    // with the origin kept at 0, 0 by the four floors.
    s.elements.push_back({.tile = "floor", .at = {{100000000, 0, 0}}});
    s.placements = {actor({4, 0, 4})};
    auto l = load(s);
    EXPECT_EQ(l->stderrText, "nav grid clipped to 4096x9 (tiles span 100000005x9)\n");
    const NavGrid& nav = l->world.nav;
    EXPECT_EQ((std::array<int32_t, 4>{nav.originX, nav.originZ, nav.width, nav.depth}),
              (std::array<int32_t, 4>{0, 0, 4096, 9}));
    EXPECT_EQ(walkableCells(nav), 64u);
    EXPECT_NE(l->world.map.summary.find("; nav 4096x9 cells (64 walkable); "), std::string::npos)
        << l->world.map.summary;
    // The actor still loads onto the clipped grid.
    EXPECT_EQ(l->world.entities.size(), 1u);
}

// ---------------------------------------------------------------------------
// Filling entities from placements

TEST(MissionLoadFill, NameFromTagDisplayNameInternalNameOrClass)
{
    // The name is the first non-empty one of the placement's tag, the template's Display Name, its
    // Internal Name, and then the class name.
    struct Case {
        const char *tag, *display, *internal, *name;
    };
    const Case cases[] = {
        {"Gate", "Iron gate", "gate01", "Gate"},
        {"", "Iron gate", "gate01", "Iron gate"},
        {"", "", "gate01", "gate01"},
        {"", "", "", "Thing"},
    };
    kit::Scene s = base();
    for (size_t i = 0; i < std::size(cases); i++) {
        kit::Esh props;
        props.text("Sprite", kBox);
        // An empty string in the table means the record is left out, not written empty.
        if (*cases[i].display)
            props.text("Display Name", cases[i].display);
        if (*cases[i].internal)
            props.text("Internal Name", cases[i].internal);
        std::string path = "entities/thing" + std::to_string(i) + ".ent";
        s.templates.push_back({path, "Thing", props});
        s.placements.push_back({.className = "Thing", .entPath = path, .tag = cases[i].tag});
    }
    auto l = load(s);
    ASSERT_EQ(l->world.entities.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(l->world.entities[i].name, cases[i].name) << i;
}

TEST(MissionLoadFill, ThePlacementsSpriteFirstElseTheTemplatesMustLoad)
{
    struct Case {
        const char *tag, *entPath, *own, *tmpl; // own/tmpl: "Sprite" of the placement and the template, "" none
        const char* shown;                      // the sprite the entity shows; null when it is dropped
    };
    // The placement's own Sprite is tried first. If it is set but fails to load, the entity is
    // dropped without trying the template's. A file that is not a sprite, or a missing template,
    // also drops the entity.
    const Case cases[] = {
        {"template's", "entities/t0.ent", "", kBox, kBox},
        {"own over a missing one", "entities/t1.ent", kBox, "sprites/missing.spr", kBox},
        {"own missing, template's not tried", "entities/t2.ent", "sprites/missing.spr", kBox, nullptr},
        {"none at all", "entities/t3.ent", "", "", nullptr},
        {"own only", "entities/t4.ent", kBox, "", kBox},
        {"not a sprite", "entities/t5.ent", "", "sprites/bad.spr", nullptr},
        {"no template", "entities/missing.ent", kBox, "", nullptr},
    };
    kit::Scene s = base();
    s.sprites.push_back({"sprites/bad.spr", kit::boxSprite(1, 1)});
    // The file's tag is altered so it no longer reads as a sprite.
    s.sprites.back().spec.tag = "<sprote>";
    std::vector<std::string> kept, shown;
    for (const Case& c : cases) {
        kit::Esh tmpl;
        if (*c.tmpl)
            tmpl.text("Sprite", c.tmpl);
        // The last case names a path that gets no template.
        if (std::string(c.entPath) != "entities/missing.ent")
            s.templates.push_back({c.entPath, "Thing", tmpl});
        kit::Esh own;
        if (*c.own)
            own.text("Sprite", c.own);
        s.placements.push_back({.className = "Thing", .entPath = c.entPath, .tag = c.tag, .props = own});
        // Only surviving entities are expected, in placement order.
        if (c.shown)
            kept.push_back(c.tag), shown.push_back(c.shown);
    }
    auto l = load(s);
    EXPECT_EQ(tagsOf(l->world), kept);
    std::vector<std::string> got;
    for (const Entity& e : l->world.entities)
        got.push_back(e.spritePath);
    EXPECT_EQ(got, shown);
}

// A placement record setting the current hitPoints, which decides whether the actor loads dead.
kit::Esh currentHitPoints(int32_t hp)
{
    return kit::Esh().nested("Current Attributes", kit::Esh().integer("hitPoints", hp));
}

TEST(MissionLoadFill, ADeadActorShowsTheLastFrameOfItsDeathSequence)
{
    struct Case {
        const char* what;
        const char* sprite;
        std::optional<int32_t> hp; // "Current Attributes" hitPoints; none: no record
        bool dead;
        const char *state, *sequence;
        int32_t frame; // the frame shown
        bool animated;
    };
    // Hit points of 0 or below mean dead. The expected frame is the last entry before kLoop in
    // each sprite's list in base(): 2 for the figure's Death, and 1 for the still sprite's
    // default, which it falls back to because it has no Death sequence.
    const Case cases[] = {
        {"dead", kFigure, 0, true, "Death", "Death", 2, false},
        {"below zero", kFigure, -5, true, "Death", "Death", 2, false},
        {"no death sequence", kStill, 0, true, "Death", "default", 1, false},
        {"wounded", kFigure, 3, false, "", "default", 0, true},
        {"no record", kFigure, std::nullopt, false, "", "default", 0, true},
    };
    kit::Scene s = base();
    s.templates.push_back({"entities/still.ent", "Actor", kit::actorProps("Still", kStill)});
    for (const Case& c : cases) {
        kit::ScenePlacement p = actor({4, 0, 4}, -1, c.what);
        // Compares the pointer, since the cases use the constant itself.
        if (c.sprite == kStill)
            p.entPath = "entities/still.ent";
        if (c.hp)
            p.props = currentHitPoints(*c.hp);
        s.placements.push_back(p);
    }
    auto l = load(s);
    ASSERT_EQ(l->world.entities.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        const Entity& e = l->world.entities[i];
        EXPECT_EQ(e.dead, c.dead) << c.what;
        EXPECT_EQ(e.stateName, c.state) << c.what;
        EXPECT_EQ(e.sequenceName, c.sequence) << c.what;
        EXPECT_EQ(e.currentFrame, c.frame) << c.what;
        EXPECT_EQ(e.animated, c.animated) << c.what;
        // A dead actor reads 0 even from -5. Without a record the actor has full hit points.
        EXPECT_EQ(e.hitPoints, c.dead ? 0 : c.hp ? *c.hp : e.hitPointsMax) << c.what;
    }
}

TEST(MissionLoadFill, ArmourBonusesExceptForLargeAndHugeRaces)
{
    kit::ArmourSpec armour;
    armour.armourClass = 10;
    armour.thresholds[0] = 3;
    armour.skills[0] = 7;
    struct Case {
        const char* race;
        bool armoured;
        int32_t ac, normalThresh, smallGuns;
    };
    // Without armour: AC 0 + agility 5; small guns 5 + 4 x 5.
    const Case cases[] = {
        {"Human", false, 5, 0, 25},          {"Human", true, 15, 3, 32},
        {"MutantLarge", true, 5, 0, 25},     {"DeathclawHuge", true, 5, 0, 25},
        {"LargeMutant", true, 15, 3, 32},
    };
    kit::Scene s = base();
    for (size_t i = 0; i < std::size(cases); i++) {
        kit::Esh props = kit::actorProps("A", kFigure, {}, cases[i].race);
        if (cases[i].armoured)
            props.nested("Armour", kit::armourRecords(armour));
        std::string path = "entities/r" + std::to_string(i) + ".ent";
        s.templates.push_back({path, "Actor", props});
        s.placements.push_back({.className = "Actor", .entPath = path});
    }
    auto l = load(s);
    ASSERT_EQ(l->world.entities.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const Case& c = cases[i];
        const CharacterSheet& sheet = l->world.entities[i].sheet;
        EXPECT_EQ(l->world.entities[i].race, c.race);
        EXPECT_EQ(sheet.armorClass, c.ac) << c.race << " " << c.armoured;
        EXPECT_EQ(sheet.normalThresh, c.normalThresh) << c.race << " " << c.armoured;
        EXPECT_EQ(sheet.skills[0], c.smallGuns) << c.race << " " << c.armoured;
    }
}

// A weapon with a six-round magazine and one default mode. Every hand filled from it must end with
// 6 rounds loaded.
kit::Esh weapon(const std::string& name)
{
    kit::WeaponSpec w;
    w.displayName = name;
    w.magazine = 6;
    w.modes = {kit::ModeSpec{}};
    return kit::weaponRecords(w);
}

// Adds a link-type record whose payload is the id of a placed item.
kit::Esh link(kit::Esh props, const std::string& name, uint16_t id)
{
    return props.raw(name, kit::kLinkType, kit::linkPayload(id));
}

TEST(MissionLoadFill, HandsFromNestedRecordsThenFromLinks)
{
    // Ids given to the placed items. kNowhere matches no placement.
    enum : uint16_t { kRifle = 50, kKnife = 51, kAmmo = 52, kNowhere = 99 };
    struct Case {
        const char* what;
        kit::Esh own;
        const char* hand1;
    };
    // Links are read after nested records and replace them. Hand1 is tried before Hand1_ unless
    // Hand1_override is set. A link whose target is not a weapon, or matches no placed id, is
    // passed over, leaving what came before.
    const Case cases[] = {
        {"the template's nested record", {}, "Pistol"},
        {"the placement's nested record first", kit::Esh().nested("Hand1_", weapon("Carbine")), "Carbine"},
        {"a link replaces it", link({}, "Hand1", kKnife), "Knife"},
        {"override clear: Hand1 first", link(link({}, "Hand1_", kRifle), "Hand1", kKnife), "Knife"},
        {"override set: Hand1_ first",
         link(link(kit::Esh().boolean("Hand1_override", true), "Hand1_", kRifle), "Hand1", kKnife), "Rifle"},
        {"a link to no weapon is passed over",
         link(link(kit::Esh().boolean("Hand1_override", true), "Hand1_", kAmmo), "Hand1", kKnife), "Knife"},
        {"a link to no slot", link({}, "Hand1", kNowhere), "Pistol"},
    };
    kit::Scene s = base();
    // The template's own Pistol is the fallback for every case.
    s.templates[0].props.nested("Hand1", weapon("Pistol"));
    for (const Case& c : cases)
        s.placements.push_back({.className = "Actor", .entPath = "entities/a.ent", .tag = c.what, .props = c.own});
    // The linked items have no template, so they lie on no map square themselves.
    s.placements.push_back({.className = "Weapon", .props = weapon("Rifle"), .id = kRifle});
    s.placements.push_back({.className = "Weapon", .props = weapon("Knife"), .id = kKnife});
    s.placements.push_back({.className = "Ammo", .props = kit::Esh().integer("Count", 5), .id = kAmmo});
    auto l = load(s);
    // The three linked items add no entities, so only the actors are counted.
    ASSERT_EQ(l->world.entities.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); i++) {
        const Entity& e = l->world.entities[i];
        EXPECT_EQ(e.hand1.displayName, cases[i].hand1) << cases[i].what;
        EXPECT_FALSE(e.hand1Unarmed) << cases[i].what;
        EXPECT_EQ(e.roundsLoaded, 6) << cases[i].what;
    }
}

TEST(MissionLoadFill, TheSquadPlayersActorsAreSelected)
{
    struct Case {
        const char* what;
        std::optional<kit::SceneSpawn> spawn;
        std::vector<int32_t> selection;
    };
    // Only Actor placements of the spawn point's player are selected, here entities 0 and 3. The
    // player-1 container and actors of other players are not, and with no spawn point or player
    // nothing is.
    const Case cases[] = {
        {"squad of player 1", kit::SceneSpawn{.player = 1}, {0, 3}},
        {"no spawn point", std::nullopt, {}},
        {"a spawn point without a player", kit::SceneSpawn{.player = -1}, {}},
    };
    for (const Case& c : cases) {
        kit::Scene s = base();
        s.templates.push_back({"entities/box.ent", "Container", kit::Esh().text("Sprite", kBox)});
        s.spawn = c.spawn;
        s.placements = {actor({4, 0, 4}, 1), actor({8, 0, 4}, 2),
                        {.className = "Container", .entPath = "entities/box.ent", .player = 1}, actor({4, 0, 8}, 1),
                        actor({8, 0, 8})};
        auto l = load(s);
        EXPECT_EQ(l->world.selection, c.selection) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Vehicle guns

TEST(MissionLoadVehicles, AGunWithin64UnitsArmsTheNearestUnarmedVehicle)
{
    struct Case {
        const char* what;
        std::vector<Position> vehicles;
        std::vector<bool> armed; // per vehicle, whether it had a weapon of its own
        Position gun;
        std::vector<const char*> weapons; // per vehicle afterwards; "" none
    };
    // Only horizontal distance counts, and it must be under 64: 45 x 45 + 45 x 45 = 4050 is under
    // 64 x 64 = 4096, while 46 x 46 + 45 x 45 = 4141 is not. A tie goes to the earlier vehicle.
    // When the nearest vehicle is armed, the gun is not handed on to a farther unarmed one.
    const Case cases[] = {
        {"63 units away", {{0, 0, 0}}, {false}, {63, 0, 0}, {"Gun"}},
        {"64 units away", {{0, 0, 0}}, {false}, {64, 0, 0}, {""}},
        {"just inside on a diagonal", {{0, 0, 0}}, {false}, {45, 0, 45}, {"Gun"}},
        {"just outside on a diagonal", {{0, 0, 0}}, {false}, {46, 0, 45}, {""}},
        {"height does not count", {{0, 0, 0}}, {false}, {0, 400, 10}, {"Gun"}},
        {"the nearest of two", {{0, 0, 0}, {30, 0, 0}}, {false, false}, {20, 0, 0}, {"", "Gun"}},
        {"a tie goes to the first", {{0, 0, 0}, {40, 0, 0}}, {false, false}, {20, 0, 0}, {"Gun", ""}},
        {"the nearest is armed", {{0, 0, 0}, {30, 0, 0}}, {false, true}, {20, 0, 0}, {"", "Cannon"}},
    };
    for (const Case& c : cases) {
        kit::Scene s = base();
        s.templates.push_back({"entities/gun.ent", "VehicleWeapon", weapon("Gun").text("Sprite", kBox)});
        s.templates.push_back({"entities/car.ent", "Vehicle", kit::Esh().text("Sprite", kBox)});
        for (size_t k = 0; k < c.vehicles.size(); k++) {
            kit::Esh own;
            if (c.armed[k])
                own.raw("Main Weapon", 11, kit::entFile("Weapon", weapon("Cannon")));
            const Position& v = c.vehicles[k];
            s.placements.push_back({.className = "Vehicle", .entPath = "entities/car.ent",
                                    .metres = kit::units(v[0], v[1], v[2]), .props = own});
        }
        s.placements.push_back({.className = "VehicleWeapon", .entPath = "entities/gun.ent",
                                .metres = kit::units(c.gun[0], c.gun[1], c.gun[2])});
        auto l = load(s);
        // The gun stays an entity of its own after arming a vehicle.
        ASSERT_EQ(l->world.entities.size(), c.vehicles.size() + 1) << c.what;
        for (size_t k = 0; k < c.vehicles.size(); k++) {
            const Entity& v = l->world.entities[k];
            EXPECT_EQ(v.mainWeapon.displayName, c.weapons[k]) << c.what << " " << k;
            // gunnerEnabled is set only on a vehicle that took a placed gun, not on one with its
            // own weapon.
            EXPECT_EQ(v.gunnerEnabled, !c.armed[k] && *c.weapons[k]) << c.what << " " << k;
        }
    }
}

// ---------------------------------------------------------------------------
// The summary

TEST(MissionLoadSummary, CountsOfASmallSceneWorkedOutByHand)
{
    kit::Scene s = base();
    // ghost writes no file, so 3 of 4 protos load, and water's two frames make it the one animated
    // proto.
    s.tiles = {{.name = "floor"},
               {.name = "wall", .surface = 0, .size = {{4, 12, 1}}, .width = 24, .height = 96, .offsetX = 0,
                .offsetY = -96},
               {.name = "water", .frames = 2},
               {.name = "ghost", .writeFile = false}};
    s.elements = {{.tile = "floor", .at = {{0, 0, 0}}}, {.tile = "floor", .at = {{4, 0, 0}}},
                  {.tile = "water", .at = {{8, 0, 0}}}, {.tile = "wall", .at = {{0, 0, 0}}},
                  {.tile = "ghost", .at = {{0, 0, 8}}}, {.tile = "floor", .at = {{0, 0, 4}}, .flags = 0x80}};
    s.templates.push_back({"entities/box.ent", "Container", kit::Esh().text("Sprite", kBox)});
    kit::ScenePlacement dead = actor({4, 0, 0});
    dead.props = currentHitPoints(0);
    s.placements = {actor({2, 20, 2}), dead,
                    {.className = "Container", .entPath = "entities/box.ent", .metres = kit::units(-10, 0, 10)},
                    {.className = "Container", .entPath = "entities/none.ent"}};
    // The unframed last light is not counted. Of the other five, only the second and third have
    // both letters and a rate of at least 1.
    s.lights = {{.metres = kit::units(1, 8, 1)},
                {.metres = kit::units(2, 8, 1), .intensity = "az", .rate = 100},
                {.metres = kit::units(3, 8, 1), .intensity = "az", .rate = 1},
                {.metres = kit::units(4, 8, 1), .intensity = "az"},
                {.metres = kit::units(5, 8, 1), .rate = 50},
                {.metres = kit::units(6, 8, 1), .intensity = "az", .rate = 100, .frame = false}};
    // One zone block gives the summary's 1 zone.
    s.scriptBlocks = {kit::zoneBlock("Yard", 0, 0, 0, 3, 3, 1)};
    auto l = load(s);
    // Tiles: floor, wall and water load, ghost has no file; water has two
    // frames. The hidden floor is not placed. Screen rectangles (offset +
    // 6 (x - z), offset - 7y - 3 (x + z)): floors -24..24 x -24..0 and
    // 0..48 x -36..-12, water 24..72 x -48..-24, wall 0..24 x -96..0. The
    // actor (anchor 0, -152; box 8 x 16 on its feet) covers -4..4 x -168..-152,
    // the dead one 20..28 x -28..-12, the crate (anchor -120, 0; 16 x 12)
    // -128..-112 x -12..0: 200 x 168. The dead actor is not animated.
    // Grid x 0..12 and z 0..4 inclusive: 13 x 5, floors on 12 x 4 cells, the
    // wall blocks 4 of them. Lights with a frame: 5; flickering needs letters
    // and a rate of at least 1.
    EXPECT_EQ(l->world.map.summary,
              "tiles 3/4 protos (1 animated), 4 placed (1 invisible, 0 roof); entities 3 (1 animated); lights 5 (2 "
              "flickering); nav 13x5 cells (44 walkable); screen 200x168; script: 0 triggers, 1 zones, 0 players, 0 "
              "teams, 0 speech nodes, 0 minimap objectives; ai 0 baseAI, 0 controllers");
    EXPECT_EQ(l->stderrText, "");
}

} // namespace
