/*
 * Tests reading and writing entity_file data and entity templates against bytes built by the kit
 * helpers, plus the template cache's error messages. A spec from sample becomes bytes, is parsed
 * with readEntityFile through a ByteReader and checked field by field, then is written back with
 * writeEntityFile and compared with the input bytes. Error tests build cut-short or out-of-range
 * inputs and compare the exact messages. The final test walks a temporary ents folder and checks
 * what getEntityFile reports for each kind of lookup.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/bytereader.h"
#include "data/entityfile.h"
#include "data/proptext.h"
#include "kit/bytes.h"
#include "kit/esh.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Wraps the bytes in a ByteReader so each test parses a whole buffer with one call.
bool read(const Bytes& b, EntityFile& f, std::string& err)
{
    ByteReader r(b);
    return readEntityFile(r, f, err);
}

// Has four table rows, each given as slot, second id number and class index: slot 1 is SpawnPoint,
// slot 2 is empty (class 65535), slot 3 is Actor with the full property set, and slot 4 is Light
// with only a sprite. The reader reports three live slots and one empty one.
kit::EntityFileSpec sample(uint32_t version)
{
    kit::EntityFileSpec spec;
    spec.version = version;
    spec.classes = {"SpawnPoint", "Actor", "Light"};
    spec.secondTable = {"old", "names"};
    spec.headerWordB = 7;
    spec.slots = {
        {1, 0, 0, kit::Esh().frame("frame", 16, 0, 16).integer("Player Index", 1)},
        {2, 0, 65535, {}},
        {3, 9, 1,
         kit::Esh()
             .text("EntPath", "entities/recruits/ash.ent")
             .text("Display Name", "Ash")
             .frame("frame", 1.125f, 0, -2.5f)
             .integer("animationRotation", 0x1FC)
             .integer("Player Index", 1)
             .remap("Team", 1, 2, 3, 4, 5)},
        {4, 0, 2, kit::Esh().text("Sprite", "lamp.spr")},
    };
    return spec;
}

TEST(EntityFile, ReadsEveryVersionAndWritesItBack)
{
    // All four versions are built from the same sample; only headerWordA and the handling of the
    // second table vary with the version.
    for (uint32_t version = 0; version <= 3; version++) {
        kit::EntityFileSpec spec = sample(version);
        Bytes bytes = kit::entityFileBytes(spec);
        EntityFile f;
        std::string err;
        ASSERT_TRUE(read(bytes, f, err)) << version << ": " << err;
        // slotCount is reported as 5, apart from the four table rows and the three live slots.
        EXPECT_EQ(f.slotCount, 5);
        // headerWordA reads 3 only for version 3, and 0 for older versions.
        EXPECT_EQ(f.headerWordA, version == 3 ? 3 : 0);
        EXPECT_EQ(f.headerWordB, 7);
        EXPECT_EQ(f.slotTable.size(), 4u);
        EXPECT_EQ(f.emptySlots, 1u);
        ASSERT_EQ(f.slots.size(), 3u);
        EXPECT_EQ(f.slots[1].slot, 3);
        EXPECT_EQ(f.slots[1].className, "Actor");

        Bytes out;
        ASSERT_TRUE(writeEntityFile(f, out, err)) << err;
        // Versions 2 and 3 must come back byte for byte.
        if (version >= 2) {
            EXPECT_EQ(out, bytes) << version;
        } else {
            // Old versions come back with an empty second table, so they read again.
            spec.secondTable.clear();
            EXPECT_EQ(out, kit::entityFileBytes(spec)) << version;
        }
        // Rereading the written bytes checks that every version's output parses again.
        EntityFile again;
        ASSERT_TRUE(read(out, again, err)) << err;
        EXPECT_EQ(again.slots.size(), 3u);
    }
}

TEST(EntityFile, LiftsTheSlotFields)
{
    EntityFile f;
    std::string err;
    ASSERT_TRUE(read(kit::entityFileBytes(sample(3)), f, err)) << err;
    const EntitySlot& ash = f.slots[1];
    EXPECT_EQ(ash.entPath, "entities/recruits/ash.ent");
    EXPECT_EQ(ash.displayName, "Ash");
    EXPECT_TRUE(ash.hasFrame);
    EXPECT_EQ((std::vector<int32_t>{ash.worldX, ash.worldY, ash.worldZ}), (std::vector<int32_t>{5, 0, -10}));
    EXPECT_TRUE(ash.hasRotation);
    // 0x1FC has low byte 0xFC, which is 252 unsigned and -4 as a signed byte.
    EXPECT_EQ(ash.rotation, -4); // the signed low byte
    EXPECT_EQ(ash.playerIndex, 1);
    // sample gives no property for these, so sequenceIndex reads -1 and hasBase reads false.
    EXPECT_EQ(ash.sequenceIndex, -1);
    EXPECT_TRUE(ash.hasTeam);
    EXPECT_FALSE(ash.hasBase);
    EXPECT_EQ(f.slots[2].spriteOverride, "lamp.spr");
    // A slot whose block holds only a sprite has no frame.
    EXPECT_FALSE(f.slots[2].hasFrame);

    struct Case {
        float metres;
        int32_t units;
    } cases[] = {{0.125f, 1}, {-0.125f, -1}, {0.1f, 0}, {NAN, 0}, {INFINITY, 0}, {1e30f, INT32_MAX},
                 {-1e30f, INT32_MIN}};
    // worldUnits gives 1 for 0.125 and 0 for 0.1, turns NaN and infinity into 0, and clamps values
    // beyond the int32 range to its limits.
    for (const Case& c : cases)
        EXPECT_EQ(worldUnits(c.metres), c.units) << c.metres;
}

TEST(EntityFile, ReadErrors)
{
    kit::EntityFileSpec badClass = sample(3);
    // Class index 3 is one past the three class names.
    badClass.slots[2].classIndex = 3;
    kit::EntityFileSpec badSlot = sample(3);
    // 100001 is written as the record count of slot 1's block, which the block reader rejects as
    // implausible.
    badSlot.slots[0].props.countOverride = 100001;
    // Each hand-built header stops right after the field under test: 4097 class names for version
    // 2, and, for version 1, zero classes followed by a second-table count of 65537.
    Bytes manyClasses;
    kit::putTagVersion(manyClasses, "<entity_file>", 2);
    kit::putU32(manyClasses, 4097);
    Bytes manyOld;
    kit::putTagVersion(manyOld, "<entity_file>", 1);
    kit::putU32(manyOld, 0);
    kit::putU32(manyOld, 65537);
    // Version 3 with no classes, and only two bytes where the slot header should be.
    Bytes noHeader;
    kit::putTagVersion(noHeader, "<entity_file>", 3);
    kit::putU32(noHeader, 0);
    kit::putU16(noHeader, 1);
    Bytes cutSlot = kit::entityFileBytes(sample(2));
    // slotCount 4 with only two table rows, so reading the third row fails as "truncated slot 3".
    kit::EntityFileSpec twoEmpty;
    twoEmpty.version = 2;
    twoEmpty.slotCount = 4;
    twoEmpty.slots = {{0, 0, 65535, {}}, {0, 0, 65535, {}}};
    Bytes shortTable = kit::entityFileBytes(twoEmpty);
    // A tag with version 4 and nothing after it; the version check fails before any further read.
    Bytes version4;
    kit::putTagVersion(version4, "<entity_file>", 4);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"empty", {}, "truncated <entity_file> token"},
        {"other tag", kit::Esh().bytes(), "expected <entity_file>, got <esh>"},
        {"version 4", version4, "<entity_file> version 4 not supported"},
        {"4097 classes", manyClasses, "bad <entity_file> class count"},
        {"old table", manyOld, "bad <entity_file> second table count"},
        {"no slot header", noHeader, "truncated <entity_file> slot header"},
        {"table cut", shortTable, "truncated slot 3"},
        {"class out of range", kit::entityFileBytes(badClass), "slot 3: class index 3 out of range"},
        {"bad block", kit::entityFileBytes(badSlot), "slot 1 (SpawnPoint): implausible <esh> record count"},
    };
    for (const Case& c : cases) {
        EntityFile f;
        std::string err;
        EXPECT_FALSE(read(c.bytes, f, err)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
    }

    // Files with slotCount 0 or 1 both read as valid and yield no slots.
    for (int64_t count : {0, 1}) {
        kit::EntityFileSpec none;
        none.slotCount = count;
        EntityFile f;
        std::string err;
        EXPECT_TRUE(read(kit::entityFileBytes(none), f, err)) << err;
        EXPECT_TRUE(f.slots.empty());
    }
}

TEST(EntityFile, WriterRefusesATableThatDisagreesWithTheSlots)
{
    EntityFile f;
    std::string err;
    ASSERT_TRUE(read(kit::entityFileBytes(sample(3)), f, err));
    EntityFile missing = f;
    // Removing the live Actor slot leaves table row 3 with a class but no slot; marking row 4
    // empty leaves the Light slot without a live row.
    missing.slots.erase(missing.slots.begin() + 1);
    EntityFile extra = f;
    extra.slotTable[3].classIndex = kEmptySlot;
    Bytes out;
    EXPECT_FALSE(writeEntityFile(missing, out, err));
    EXPECT_EQ(err, "slot table and slots disagree at slot 3");
    EXPECT_FALSE(writeEntityFile(extra, out, err));
    EXPECT_EQ(err, "slot table and slots disagree at slot 4");
    // out is still empty after both failures, so a refused write emits no bytes.
    EXPECT_TRUE(out.empty());
}

TEST(EntityFile, ClassNamesKeepTheirOwnWideFlag)
{
    kit::EntityFileSpec spec = sample(3);
    // One flag per class name; mixing wide and narrow names checks that each keeps its own
    // encoding when written back.
    spec.wideClasses = {true, false, true};
    Bytes bytes = kit::entityFileBytes(spec);
    EntityFile f;
    std::string err;
    ASSERT_TRUE(read(bytes, f, err)) << err;
    Bytes out;
    ASSERT_TRUE(writeEntityFile(f, out, err));
    EXPECT_EQ(out, bytes);
}

TEST(EntityFile, Dump)
{
    EntityFile f;
    std::string err;
    ASSERT_TRUE(read(kit::entityFileBytes(sample(3)), f, err));
    // The added records exercise the dump's formatting. The 48-character text counts as 52 bytes,
    // its tab prints as '.', and it is cut to 40 characters plus "...". Type 17 with bytes 34 12
    // prints as id 4660 (0x1234), and the 20-byte blob shows only its first 16 bytes in hex.
    f.slots[2].properties.records.push_back({"Long", 4, {}, false});
    kit::putFlaggedString(f.slots[2].properties.records.back().payload,
                          std::string("a\tb") + std::string(45, 'x'), false);
    f.slots[2].properties.records.push_back({"Who", 17, {0x34, 0x12}, false});
    f.slots[2].properties.records.push_back({"Blob", 40, std::vector<uint8_t>(20, 0xAB), false});
    // The header counts all 5 slots and the 3 live ones. The second argument picks which slots are
    // printed: "Light" matches slot 4's class, and "ash.ent" matches slot 3's path.
    EXPECT_EQ(entityFileDump(f, "Light"),
              "entity_file v3: 5 slots, 3 live\n"
              "slot    4 id     4/    0  Light" + std::string(57, ' ') + "frame=0 world=(0,0,0)\n" +
              "      Sprite                       t=4   12 bytes  lamp.spr\n"
              "      Long                         t=4   52 bytes  a.b" + std::string(37, 'x') + "...\n"
              "      Who                          t=17  2 bytes  id 4660\n"
              "      Blob                         t=40  20 bytes  abababababababababababababababab\n");
    EXPECT_NE(entityFileDump(f, "ash.ent").find("slot    3 id     3/    9  Actor          entities/recruits/ash.ent"),
              std::string::npos);
}

TEST(EntityTemplate, Reads)
{
    // Builds a template with class Light and the wide class-name flag; writing it back must give
    // identical bytes.
    Bytes bytes = kit::entFile("Light", kit::Esh().text("Display Name", "Lamp"), 3, true);
    EntityTemplate t;
    std::string err;
    ByteReader r(bytes);
    ASSERT_TRUE(readEntityTemplate(r, t, err)) << err;
    EXPECT_EQ(t.className, "Light");
    EXPECT_TRUE(t.wideClassName);
    Bytes out;
    writeEntityTemplate(t, out);
    EXPECT_EQ(out, bytes);

    Bytes noClass;
    kit::putTagVersion(noClass, "<entity>", 1);
    // Cutting three bytes from an empty block leaves its record count incomplete.
    Bytes cutBlock = kit::entFile("Light", kit::Esh());
    cutBlock.resize(cutBlock.size() - 3);
    struct Case {
        Bytes bytes;
        std::string error;
    } cases[] = {{{}, "truncated <entity> token"},
                 {kit::Esh().bytes(), "expected <entity>, got <esh>"},
                 {noClass, "truncated <entity> class name"},
                 {cutBlock, "truncated <esh> record count"}};
    for (const Case& c : cases) {
        ByteReader cr(c.bytes);
        EXPECT_FALSE(readEntityTemplate(cr, t, err));
        EXPECT_EQ(err, c.error);
    }
}

} // namespace

#include "common/resources.h"
#include "data/entcache.h"
#include "kit/tree.h"
#include "tests/support/support.h"

namespace {

// With an empty directory path, a lookup with a path fails with "no --ents directory". After the
// folder is walked, lookups report a missing file and a parse error as separate messages.
TEST(EntityTemplate, CacheMessages)
{
    testing_support::TempDir t;
    ASSERT_TRUE(kit::writeTree(t / "ents", {{.path = "entities/a.ent", .data = kit::entFile("Light", kit::Esh())},
                                            {.path = "entities/bad.ent", .data = {1, 2, 3}}}));
    ResourceIndex empty;
    EntityTemplates none;
    indexEntityFiles(none, empty, "");
    std::string err;
    // An empty EntPath is refused before the directory is considered.
    EXPECT_EQ(getEntityFile(none, empty, "", err), nullptr);
    EXPECT_EQ(err, "no EntPath");
    EXPECT_EQ(getEntityFile(none, empty, "entities/a.ent", err), nullptr);
    EXPECT_EQ(err, "no --ents directory");

    EntityTemplates walked;
    indexEntityFiles(walked, empty, t / "ents");
    ASSERT_NE(getEntityFile(walked, empty, "entities/a.ent", err), nullptr) << err;
    EXPECT_EQ(getEntityFile(walked, empty, "entities/missing.ent", err), nullptr);
    EXPECT_EQ(err, "not found in ent directory");
    // bad.ent holds three bytes that fail at the first token, and that parse error is passed back
    // unchanged.
    EXPECT_EQ(getEntityFile(walked, empty, "entities/bad.ent", err), nullptr);
    EXPECT_EQ(err, "truncated <entity> token");
}

} // namespace
