// Saved mission worlds: the save header, the container, save detection and
// the entity file that replaces the map's.
#include <gtest/gtest.h>

#include "data/savedworld.h"
#include "kit/bytes.h"
#include "kit/esh.h"
#include "kit/world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an entity file with one class and one slot whose only property is an EntPath text, so a
// test can tell which entity file a reader kept by the path it finds there.
Bytes entities(const std::string& path)
{
    kit::EntityFileSpec spec;
    spec.classes = {"Actor"};
    spec.slots = {{1, 0, 0, kit::Esh().text("EntPath", path)}};
    return kit::entityFileBytes(spec);
}

// The world data a save holds: the map's name, "<sgd>", then the entities
// and what followed them.
Bytes saveData(const std::string& map, bool wideName)
{
    Bytes b;
    kit::putFlaggedString(b, map, wideName);
    kit::putTagVersion(b, "<sgd>", 5);
    // Forty zero bytes sit between the <sgd> tag and the entity file, so a reader has to step over
    // them before the entities start.
    b.resize(b.size() + 40, 0);
    Bytes e = entities("entities/saved.ent");
    b.insert(b.end(), e.begin(), e.end());
    // putStr writes no terminator, so exactly the four bytes "tail" follow the entity file, which
    // is what ReplacesTheMapsEntities expects in afterEntityFile.
    kit::putStr(b, "tail");
    return b;
}

// A nonzero paletteCount gives the second of the eight <zar> blocks a palette, and pictureTag
// replaces the tag of the eighth block only, so a bad tag appears last.
Bytes saveHeader(uint32_t paletteCount = 0, const std::string& pictureTag = "<zar>")
{
    Bytes b;
    kit::putTagVersion(b, "<saveh>", 2);
    kit::putU8(b, 0);
    kit::putFlaggedString(b, "header", true);
    for (int i = 0; i < 4; i++)
        kit::putFlaggedString(b, "", true);
    for (int i = 0; i < 8; i++) {
        kit::putTagVersion(b, i == 7 ? pictureTag : "<zar>", 4);
        kit::putU32(b, 0);
        kit::putU32(b, 0);
        kit::putU8(b, i == 1 && paletteCount ? 1 : 0);
        if (i == 1 && paletteCount) {
            kit::putU32(b, paletteCount);
            // At most four colours are written, so a count of 70000 still adds only 4 * 4 + 1 = 17
            // bytes, and the reader must reject it by the count alone.
            b.resize(b.size() + std::min<uint32_t>(paletteCount, 4) * 4 + 1, 0);
        }
        kit::putU32(b, 0);
    }
    b.resize(b.size() + 24, 0);
    return b;
}

// The first argument is taken by value so it can be appended to and returned.
Bytes join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SavedWorld, ReadsSavesWithAndWithoutHeader)
{
    for (bool wide : {false, true}) {
        WorldData d;
        std::string err;
        // Narrow and wide map names must both read back as the same text.
        ASSERT_TRUE(readWorldFile(join(saveHeader(4), kit::worldFile(saveData("maps/a.mis", wide))), d, err)) << err;
        EXPECT_TRUE(d.isSave);
        EXPECT_EQ(d.mapName, "maps/a.mis");
        EXPECT_EQ(d.headerName, "header");
    }
    WorldData plain;
    std::string err;
    ASSERT_TRUE(readWorldFile(kit::worldFile(entities("x.ent")), plain, err)) << err;
    EXPECT_FALSE(plain.isSave);

    Bytes cut = saveHeader();
    // Dropping the last 3 of the header's 24 trailing bytes, with nothing after them, must fail
    // inside the header block.
    cut.resize(cut.size() - 3);
    struct Case {
        Bytes file;
        std::string error;
    };
    // Each case gives the exact message expected; the last has a <world> tag with version text
    // "70" followed by a single byte.
    const Case bad[] = {
        {join(saveHeader(70000), kit::worldFile({1, 2, 3})), "implausible palette in the save header"},
        {join(saveHeader(0, "<zap>"), kit::worldFile({1, 2, 3})), "bad <zar> in the save header: '<zap>'"},
        {cut, "truncated <saveh> block"},
        {join(saveHeader(), {'<', 'w', 'x', '>', 0, '1', 0}), "not a world file: tag='<wx>'"},
        {{'<', 'w', 'o', 'r', 'l', 'd', '>', 0, '7', '0', 0, 1}, "truncated <world> header"},
    };
    for (const Case& c : bad) {
        WorldData d;
        std::string e;
        EXPECT_FALSE(readWorldFile(c.file, d, e));
        EXPECT_EQ(e, c.error);
    }
}

TEST(SavedWorld, ReplacesTheMapsEntities)
{
    World w;
    // The map starts without an entity file, and applying the save must still give it one.
    w.entityFileError = "no <entity_file> section";
    std::string err;
    ASSERT_TRUE(applySavedWorld(w, kit::worldFile(saveData("m.mis", true)), err)) << err;
    ASSERT_TRUE(w.hasEntityFile);
    ASSERT_EQ(w.entityFile.slots.size(), 1u);
    EXPECT_EQ(w.entityFile.slots[0].entPath, "entities/saved.ent");
    EXPECT_EQ(w.afterEntityFile, kit::bytesOf("tail"));
    // The bytes in front of the entity file, from the map name through the padding, are kept apart
    // from the entities.
    EXPECT_FALSE(w.beforeEntityFile.empty());

    World map;
    EXPECT_FALSE(applySavedWorld(map, kit::worldFile(entities("x.ent")), err));
    EXPECT_EQ(err, "the supplied world is not a save (no <sgd> section)");
    Bytes broken = saveData("m.mis", false);
    // The tail is 4 bytes, so cutting 10 also removes the last 6 bytes of the entity file, and
    // that error comes back under the "save world entities: " prefix.
    broken.resize(broken.size() - 10);
    EXPECT_FALSE(applySavedWorld(map, kit::worldFile(broken), err));
    EXPECT_EQ(err.rfind("save world entities: ", 0), 0u) << err;
    // A failed apply leaves the world without an entity file.
    EXPECT_FALSE(map.hasEntityFile);
}

} // namespace
