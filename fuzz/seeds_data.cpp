/*
 * Builds corpus inputs with kit for the config, command-line, property-block, entity-template,
 * entity-file, mission-world, tile and map-layout fuzz targets. A few private builders are shared
 * between them: richBlock feeds the property-block and template seeds and also goes into
 * entityFile, and entityFile is in turn embedded in the scripted world that scriptBlob assembles.
 * Each public function returns its seeds as name/bytes pairs, which the seed writer saves under
 * the target's folder.
 */
#include "fuzz/seeds_data.h"

#include "kit/bytes.h"
#include "kit/esh.h"
#include "kit/map_writer.h"
#include "kit/tile_writer.h"
#include "kit/world.h"
#include "kit/zar_writer.h"

namespace {

// One record from each Esh writer used here, including a nested block, so a single block exercises
// many value encodings.
kit::Esh richBlock()
{
    kit::Esh inner;
    inner.integer("agility", 6).boolean("Human", true);
    return kit::Esh()
        .text("Display Name", "Lamp")
        .text("Wide", "wide", 8, true)
        .boolean("On", true)
        .real("Radius (meters)", 4)
        .integer("Player Index", 2)
        .vector3("Color1", 1, 0.5f, 0.25f)
        .remap("Team", 1, 2, 3, 4, 5)
        .frame("frame", 1.125f, 0, -2.5f)
        .nested("Attributes", inner)
        .player("Player", 1)
        .compare("Count", 2, 1, 5)
        .pair("Pair", "a", "b")
        .raw("Opaque", 77, {1, 2, 3});
}

kit::EntityFileSpec entityFile(uint32_t version)
{
    kit::EntityFileSpec spec;
    spec.version = version;
    spec.classes = {"SpawnPoint", "Actor"};
    spec.secondTable = {"old"};
    // Three slots: one holding only a frame, one with class index 65535 and no properties, and one
    // of class 1 ("Actor") carrying the rich block.
    spec.slots = {{1, 0, 0, kit::Esh().frame("frame", 4, 0, 4)}, {2, 0, 65535, {}}, {3, 0, 1, richBlock()}};
    return spec;
}

kit::Blob scriptBlob()
{
    // Only one cell of the 9×9 matrix is non-zero; the ambient and music blocks are joined so they
    // go into the world as a single add.
    int8_t matrix[9][9] = {};
    matrix[0][1] = -1;
    kit::AmbientSpec wind;
    wind.name = "wind";
    wind.files = {"a.wav"};
    kit::Blob ambient = kit::ambientBlock(wind);
    kit::Blob music = kit::musicBlock("calm", {"m.mp3"});
    ambient.insert(ambient.end(), music.begin(), music.end());
    kit::TriggerSpec t;
    t.name = "Intro";
    t.conditions = {{"Speech Occured", kit::Esh().text("Node", "hello")}};
    t.actions = {{"Set Variable", kit::Esh().text("Variable", "x").compare("Value", 2, 1, 1)}};
    kit::SpeechSpec s;
    s.name = "hello";
    s.lines = {{"Hi.", "None"}};
    // The world holds the map manager, a version 3 entity file, script blocks and one trigger
    // whose condition names the speech node "hello" defined just above.
    kit::WorldBlob blob;
    blob.add(kit::emptyMapManager())
        .add(kit::entityFileBytes(entityFile(3)))
        .add(kit::zoneBlock("House", 0, 0, 0, 4, 3, 4))
        .add(kit::playerBlock("Squad", 0))
        .add(kit::pinfoBlock(1))
        .add(kit::teamBlock("Wardens"))
        .add(kit::alignmentAndSpeechList(matrix))
        .add(kit::speechNodeBlock(s))
        .add(ambient)
        .add(kit::mnobBlock(1, 2, "Go", 3, 4, 5))
        .add(kit::triggerManagerBlock({t}));
    return blob.data;
}

std::vector<uint8_t> nulJoined(const std::vector<std::string>& args)
{
    // Arguments are separated by a single NUL with none after the last, so {"a", "b"} becomes the
    // three bytes a, NUL, b.
    std::vector<uint8_t> out;
    for (size_t i = 0; i < args.size(); i++) {
        if (i)
            out.push_back(0);
        kit::putStr(out, args[i]);
    }
    return out;
}

kit::TileSpec tile(unsigned version, size_t frames)
{
    kit::TileSpec spec;
    spec.version = version;
    spec.flags = 0x83;
    spec.words[1] = 0x01020304;
    // Frame i gets a ZAR built from 3 + i, 2 and i + 1 and the integers i and -i, so frame 2
    // carries 2 and -2.
    for (size_t i = 0; i < frames; i++)
        spec.frames.push_back({kit::tileFrameZar(uint32_t(3 + i), 2, uint8_t(i + 1)), int32_t(i), -int32_t(i)});
    spec.palette = {0x000000, 0x102030, 0x405060, 0x708090};
    return spec;
}

} // namespace

std::vector<NamedSeed> mgtcfgSeeds()
{
    // odd.cfg mixes an over-long number, a brace broken across lines, stray text between pairs and
    // empty keys and values.
    return {{"demo.cfg", kit::bytesOf("{game.runMode}{1}\r\n{game.formationMode}{0}\n{sound.masterVolume}{100}\n")},
            {"odd.cfg", kit::bytesOf("{a}{99999999999}\n{b\n}{c}{-4}x{d}{e}\n{}{}")}};
}

std::vector<NamedSeed> cmdlineSeeds()
{
    return {{"mission", nulJoined({"x.mis", "--frames", "5", "--size", "800,600", "--attack", "4:3"})},
            {"campaign", nulJoined({"--campaign", "--assets", "core", "--difficulty", "hard", "--time", "7:05"})},
            {"events", nulJoined({"x.mis", "--click", "5:1,2,right", "--ui-screen", "0:datapal", "--vehicle",
                                  "3:mount:1,2", "--weapon-dump", "-x", "--loot-dump", "--centre", "1,2,3"})}};
}

std::vector<NamedSeed> eshSeeds()
{
    return {{"rich.esh", richBlock().bytes()}, {"empty.esh", kit::Esh().bytes()}};
}

std::vector<NamedSeed> entTemplateSeeds()
{
    return {{"lamp.ent", kit::entFile("Light", richBlock())}, {"wide.ent", kit::entFile("Actor", kit::Esh(), 2, true)}};
}

std::vector<NamedSeed> entityFileSeeds()
{
    std::vector<NamedSeed> seeds;
    // Versions 0 to 3 of the same entity file, one seed each.
    for (uint32_t v = 0; v <= 3; v++)
        seeds.push_back({"v" + std::to_string(v), kit::entityFileBytes(entityFile(v))});
    return seeds;
}

std::vector<NamedSeed> missionWorldSeeds()
{
    kit::Blob blob = scriptBlob();
    // The bare blob serves the mission-world target's fallback path, where a non-container input
    // is read as world data directly.
    return {{"demo.mis", kit::worldFile(blob)}, {"blob", blob}, {"zero-announced.mis", kit::worldFile(blob, 70, 0)}};
}

std::vector<NamedSeed> tileSeeds()
{
    std::vector<NamedSeed> seeds;
    // Tile versions 6 to 10, one frame each.
    for (unsigned v = 6; v <= 10; v++)
        seeds.push_back({"v" + std::to_string(v) + ".til", kit::tileBytes(tile(v, 1))});
    // "empty" has no frames, "owned" gains a third frame whose ZAR has its own palette, and
    // "damaged" claims 300 palette entries while the spec holds 4.
    kit::TileSpec empty = tile(10, 0), owned = tile(9, 2), damaged = tile(10, 3);
    kit::ZarFile zar;
    zar.width = 2;
    zar.height = 1;
    zar.hasPalette = true;
    zar.palette = {0xFFFFFF, 0x00FF00};
    zar.payload = kit::zarPayload({{2, 2, {0, 128, 1, 255}}});
    owned.frames.push_back({kit::zarBytes(zar), 5, 6});
    damaged.paletteCount = 300;
    // The cut point is measured from a build that already includes the 300-entry count, so the
    // file ends three bytes short of its full length.
    damaged.cutAt = int64_t(kit::tileBytes(damaged).size()) - 3;
    seeds.push_back({"empty.til", kit::tileBytes(empty)});
    seeds.push_back({"water.til", kit::tileBytes(tile(10, 4))});
    seeds.push_back({"own-palette.til", kit::tileBytes(owned)});
    seeds.push_back({"damaged.til", kit::tileBytes(damaged)});
    return seeds;
}

std::vector<NamedSeed> mapLayoutSeeds()
{
    kit::MapSpec map;
    // Name 0 is empty, and region 1 stays empty in the plain map.
    map.names = {"", "floor", "wall"};
    map.records.resize(2);
    map.records[1].surface = 0;
    map.regions.resize(3);
    kit::MapElementSpec floor;
    floor.prototype = 1;
    floor.max[0] = floor.max[2] = 4;
    kit::MapElementSpec wall = floor;
    wall.prototype = 2;
    wall.flags = 0x80;
    wall.min[1] = 3;
    wall.max[1] = 12;
    wall.tail[5] = 0x5A;
    map.regions[0].elements = {floor, wall};
    map.regions[2].elements = {floor};
    // "big" declares capacity 0xFFFFFFFF and fills region 1 with boxes reaching INT32_MIN and
    // INT32_MAX; "old" marks region 2 as version 7.
    kit::MapSpec big = map;
    big.capacity = 0xFFFFFFFF;
    big.regions[1].elements = {wall, floor};
    big.regions[1].elements[0].min[0] = INT32_MIN;
    big.regions[1].elements[1].max[2] = INT32_MAX;
    kit::MapSpec old = map;
    old.regions[2].version = 7;
    kit::WorldBlob world;
    // A zone block comes first so the map manager sits after other data in the world rather than
    // at its start.
    world.add(kit::zoneBlock("House", 0, 0, 0, 1, 1, 1)).add(kit::mapManagerBytes(map));
    return {{"map.blob", kit::mapManagerBytes(map)},
            {"in-world.blob", world.data},
            {"empty.blob", kit::WorldBlob().add(kit::emptyMapManager()).data},
            {"capacity.blob", kit::mapManagerBytes(big)},
            {"old-region.blob", kit::mapManagerBytes(old)}};
}
