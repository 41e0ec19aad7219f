// The squad placed at the spawn point, written into the entity file.
#include <gtest/gtest.h>

#include "common/bytereader.h"
#include "common/resources.h"
#include "data/squad.h"
#include "kit/esh.h"
#include "kit/tree.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Four slots: a spawn point with a frame at 16, 0, 16 for player 0, an Actor placeholder for
// player 0, an Actor for player 1 and a Crate; the third value of each slot matches its class's
// place in the class list.
kit::EntityFileSpec map(std::vector<std::string> classes = {"SpawnPoint", "Actor", "Crate"})
{
    kit::EntityFileSpec spec;
    spec.classes = std::move(classes);
    spec.slots = {
        {1, 0, 0, kit::Esh().frame("frame", 16, 0, 16).integer("Player Index", 0)},
        {2, 0, 1, kit::Esh().text("EntPath", "entities/recruits/old.ent").integer("Player Index", 0)},
        {3, 0, 1, kit::Esh().text("EntPath", "entities/raider.ent").integer("Player Index", 1)},
        {4, 0, 2, kit::Esh().text("EntPath", "entities/crate.ent")},
    };
    return spec;
}

// Writes two recruit files into a temporary "core" tree and indexes them: ash has a Display Name
// and a Team remap, while wren has no properties.
struct Fixture {
    testing_support::TempDir dir;
    ResourceIndex index;
    EntityTemplates templates;

    Fixture()
    {
        kit::Esh ash = kit::Esh().text("Display Name", "Ash").remap("Team", 1, 2, 3, 4, 5);
        kit::writeTree(dir / "core", {{.path = "entities/recruits/ash.ent", .data = kit::entFile("Actor", ash)},
                                      {.path = "entities/recruits/wren.ent", .data = kit::entFile("Actor", {})}});
        indexEntityFiles(templates, index, dir / "core");
    }
};

// Serialises the spec and parses it back; a parse failure fails the test, but the partly read file
// is still returned.
EntityFile read(const kit::EntityFileSpec& spec)
{
    Bytes bytes = kit::entityFileBytes(spec);
    ByteReader r(bytes);
    EntityFile f;
    std::string err;
    EXPECT_TRUE(readEntityFile(r, f, err)) << err;
    return f;
}

// A bare name goes under entities/recruits/, a path that already starts with entities/ is kept,
// and .ent is added only when it is missing.
TEST(Squad, RecruitPaths)
{
    EXPECT_EQ(recruitPath("ash"), "entities/recruits/ash.ent");
    EXPECT_EQ(recruitPath("entities/x/ash.ent"), "entities/x/ash.ent");
    EXPECT_EQ(recruitPath("entities/ash"), "entities/ash.ent");
    EXPECT_EQ(recruitPath("ash.ent"), "entities/recruits/ash.ent");
}

TEST(Squad, ReplacesPlaceholdersAndJoinsTheRing)
{
    Fixture fx;
    EntityFile f = read(map());
    SpawnPoint spawn = findSpawnPoint(f);
    ASSERT_TRUE(spawn.present);
    EXPECT_EQ(spawn.player, 0);
    // The frame's x of 16 comes back as a spawn world x of 64.
    EXPECT_EQ(spawn.world[0], 64);
    testing::internal::CaptureStderr();
    // A recruit with no file is reported on stderr and skipped, so the two found recruits take the
    // new slot ids 5 and 6.
    SquadResult r = placeSquad(f, fx.templates, fx.index, spawn, {"ash", "wren", "nobody"}, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "  SQUAD entities/recruits/nobody.ent: not found in ent directory\n");
    EXPECT_EQ(r.slots, (std::vector<int32_t>{5, 6}));
    // Only player 0's placeholder is emptied; the raider of player 1 stays.
    EXPECT_EQ(f.slotTable[1].classIndex, kEmptySlot); // the placeholder of player 0
    // Four slots, less the placeholder, plus two recruits gives five live slots, while slotCount
    // reaches 7 because ids now run up to 6.
    ASSERT_EQ(f.slots.size(), 5u);
    const EntitySlot& ash = f.slots[3];
    EXPECT_EQ(ash.className, "Actor");
    EXPECT_EQ(ash.entPath, "entities/recruits/ash.ent");
    EXPECT_EQ(ash.displayName, "Ash");
    EXPECT_TRUE(ash.hasTeam);
    EXPECT_EQ(ash.playerIndex, 0);
    EXPECT_TRUE(ash.hasRotation);
    EXPECT_EQ(ash.rotation, 0);
    // Ash takes the first place in the ring at 64, 0, 58 with rotation 0, and wren the next at 69,
    // 0, 60 with rotation 1.
    EXPECT_EQ((std::array<int32_t, 3>{ash.worldX, ash.worldY, ash.worldZ}), (std::array<int32_t, 3>{64, 0, 58}));
    const EntitySlot& wren = f.slots[4];
    EXPECT_EQ((std::array<int32_t, 3>{wren.worldX, wren.worldY, wren.worldZ}), (std::array<int32_t, 3>{69, 0, 60}));
    EXPECT_EQ(wren.rotation, 1);
    EXPECT_EQ(f.slotCount, 7);
    EXPECT_EQ(f.headerWordA, 5);
    // What a save would hold reads back the same.
    Bytes out;
    std::string err;
    ASSERT_TRUE(writeEntityFile(f, out, err)) << err;
    ByteReader again(out);
    EntityFile back;
    ASSERT_TRUE(readEntityFile(again, back, err)) << err;
    ASSERT_EQ(back.slots.size(), 5u);
    EXPECT_EQ(back.slots[4].worldX, 69);
}

TEST(Squad, RingWrapsAndEdgeMaps)
{
    Fixture fx;
    EntityFile f = read(map());
    // With nine recruits, the ninth ends at the same z of 58 and rotation 0 as the first.
    std::vector<std::string> nine(9, "wren");
    SquadResult r = placeSquad(f, fx.templates, fx.index, findSpawnPoint(f), nine, false);
    ASSERT_EQ(r.slots.size(), 9u);
    EXPECT_EQ(f.slots.back().worldZ, 58);
    EXPECT_EQ(f.slots.back().rotation, 0);

    // Without a spawn point nothing happens, not even the placeholders' removal.
    kit::EntityFileSpec noSpawn = map();
    // Replacing the spawn point's properties drops its frame, so no spawn point is found.
    noSpawn.slots[0].props = kit::Esh().integer("Player Index", 0);
    EntityFile g = read(noSpawn);
    EXPECT_FALSE(findSpawnPoint(g).present);
    EXPECT_TRUE(placeSquad(g, fx.templates, fx.index, findSpawnPoint(g), {"ash"}, true).slots.empty());
    EXPECT_EQ(g.slots.size(), 4u);

    // A campaign start clears the placeholders and counts the live slots again.
    kit::EntityFileSpec counted = map();
    // headerWordA starts at a wrong 40; with no recruits and the campaign flag set, the
    // placeholder goes and the count is redone as 3.
    counted.headerWordA = 40;
    EntityFile h = read(counted);
    placeSquad(h, fx.templates, fx.index, findSpawnPoint(h), {}, true);
    EXPECT_EQ(h.slots.size(), 3u);
    EXPECT_EQ(h.headerWordA, 3);

    // A map without actors gets the class.
    kit::EntityFileSpec noActor = map({"SpawnPoint", "Crate"});
    noActor.slots = {noActor.slots[0]};
    EntityFile k = read(noActor);
    testing::internal::CaptureStderr();
    placeSquad(k, fx.templates, fx.index, findSpawnPoint(k), {"ash"}, false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "  SQUAD: map had no Actor class; added it\n");
    EXPECT_EQ(k.classes.back(), "Actor");
    // The Actor class is appended after SpawnPoint and Crate, so the new slot points at class 2.
    EXPECT_EQ(k.slots.back().classIndex, 2);
}

} // namespace
