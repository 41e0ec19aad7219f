/*
 * Checks how a CharacterSheet is filled from records built by the kit writer. The sources are the
 * named sub-records Stats, Traits, OTraits, Skills and Perks, and the packed attribute block
 * stored as an esbin raw field. decodeAttributeBlock is tested directly for its error messages.
 * readAttributes is tested for its choice between the block and the named records, and for its two
 * modes. Set mode replaces only what a record names; add mode adds values, saturating at the
 * 32-bit limits, and only ever sets flags. Sheets are compared through describe, so any differing
 * field appears in the failure text.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/sim/sheet_support.h"

namespace {

using namespace sheet_support;
using Bytes = std::vector<uint8_t>;

// There are 30 integer value names, and distinct gives each one a value from its index. A name
// missing from this list is therefore never checked by the value loops below.
const std::vector<std::string> kValueKeys = {
    "armorClass", "fallover", "meleeDamage", "criticalChance", "maxHitPoints", "maxActionPoints",
    "normalThresh", "energyThresh", "fireThresh", "gasThresh", "explodeThresh", "electricalThresh",
    "normalResist", "energyResist", "fireResist", "gasResist", "explodeResist", "electricalResist",
    "radiationResist", "poisonResist", "maxCarryWeight", "healRate", "bonusDamage", "skillPerLevel",
    "levelsPerPerk", "bonusAC", "race", "experience", "skillPoints", "perksToTake"};

// Every value different, some negative and some beyond 16 bits, so that a
// value landing in the wrong field or losing its sign shows.
kit::CharacterSpec distinct(int32_t seed)
{
    // Worked values for seed 3: armorClass (i = 0) is -3000, fallover is 3000 + 70001 = 73001, and
    // criticalChance (i = 3) is -(3000 + 210003) = -213003. The skills run 21, 24, 27 and so on,
    // and levSincePerk is 103.
    kit::CharacterSpec spec;
    for (size_t i = 0; i < 7; i++)
        spec.special[i] = seed + int32_t(i);
    for (size_t i = 0; i < kValueKeys.size(); i++)
        spec.values.push_back({kValueKeys[i], (i % 3 == 0 ? -1 : 1) * (seed * 1000 + int32_t(i) * 70001)});
    for (size_t k = 0; k < 18; k++)
        spec.skills[k] = seed * 7 + int32_t(k) * 3;
    spec.levSincePerk = seed + 100;
    return spec;
}

// s is a copy, so the caller's start sheet is unchanged. With add set, the block's values are
// added to it. A failed decode fails the test with its message but still returns whatever s holds.
CharacterSheet readBytes(const Bytes& block, bool add, CharacterSheet s = {})
{
    std::string err;
    EXPECT_TRUE(decodeAttributeBlock(block, s, add, err)) << err;
    return s;
}

TEST(SheetAttributes, NamedRecordsReachEveryField)
{
    kit::CharacterSpec spec = distinct(3);
    spec.traits = {"fastMetabolism", "Ghoul", "doNightPerson"};
    spec.tags = {"smallGuns", "outdoorsman"};
    spec.perks = {{"sharpshooter", 1}, {"healer", 3}, {"dieHard", -2}};
    // The traits mix a race (Ghoul), an ordinary trait and a perk switch, and all three must reach
    // the flag array.
    CharacterSheet s = read(kit::attributeRecords(spec));
    for (size_t i = 0; i < 7; i++)
        EXPECT_EQ(s.*kStatFields[i], spec.special[i]) << kStatKeys[i];
    for (const auto& [key, value] : spec.values)
        EXPECT_EQ(valueByKey(s, key), value) << key;
    EXPECT_EQ(s.levSincePerk, 103);
    for (int k = 0; k < skill::Count; k++) {
        EXPECT_EQ(s.skills[k], spec.skills[k]) << kSkillNames[k];
        EXPECT_EQ(s.tagged[k], k == skill::SmallGuns || k == skill::Outdoorsman) << kSkillNames[k];
    }
    for (int t = 0; t < trait::Count; t++)
        EXPECT_EQ(s.traits[t], t == trait::FastMetabolism || t == trait::Ghoul || t == trait::DoNightPerson)
            << kTraitNames[t];
    // This is indexed by perk order: sharpshooter first, dieHard ninth, healer last. A negative
    // rank is kept as given.
    const int32_t ranks[perk::Count] = {1, 0, 0, 0, 0, 0, 0, 0, -2, 3};
    for (int p = 0; p < perk::Count; p++)
        EXPECT_EQ(s.perks[p], ranks[p]) << kPerkKeys[p];
}

TEST(SheetAttributes, BlockAndNamedRecordsGiveTheSameSheet)
{
    // The negative seed makes most values large and negative, so a sign lost by either encoding
    // shows.
    for (int32_t seed : {3, -20000}) {
        SCOPED_TRACE(seed);
        kit::CharacterSpec spec = distinct(seed);
        spec.traits = {"bruiser", "RobotHumanoid", "doDrunkenMaster", "fastMetabolism"};
        spec.tags = {"bigGuns", "gambling", "outdoorsman"};
        spec.name = "Ash";
        CharacterSheet named = read(kit::attributeRecords(spec));
        CharacterSheet block = read(kit::attributeBlockRecord(spec));
        EXPECT_EQ(describe(block), describe(named));
        // Derived, they are still the same.
        deriveStats(named);
        deriveStats(block);
        EXPECT_EQ(describe(block), describe(named));
    }
}

TEST(SheetAttributes, DamagedBlockFallsBackToTheNamedRecords)
{
    struct Case {
        const char* what;
        kit::AttributeBlockShape shape;
        std::string name;
        const char* error; // null: the block decodes
    };
    // The marker is 9 bytes long. Placed at 23 it ends at byte 32 and is accepted; placed at 24 it
    // ends at byte 33 and is rejected. A 788-byte table is too short, while 2000 bytes is
    // accepted.
    const Case cases[] = {
        {"sound", {}, "Ash", nullptr},
        {"marker ends at byte 32", {.markerAt = 23}, "Ash", nullptr},
        {"empty name", {}, "", nullptr},
        {"longer than needed", {.tableBytes = 2000}, "Ash", nullptr},
        {"marker late", {.markerAt = 24}, "Ash", "no <attribs> marker"},
        {"marker far", {.markerAt = 400}, "Ash", "no <attribs> marker"},
        {"no marker", {.marker = false}, "Ash", "no <attribs> marker"},
        {"short", {.tableBytes = 788}, "Ash", "attribute block too short"},
        {"short, empty name", {.tableBytes = 788}, "", "attribute block too short"},
        {"name to the end", {.nameEnds = false}, "Ash", "unterminated attribute name"},
        {"nothing after the marker's byte", {.nameEnds = false}, "", "unterminated attribute name"},
        {"no table", {.tableBytes = 0}, "Ash", "unterminated attribute name"},
    };
    // The two sources use different seeds and races, so it is plain which one filled the sheet.
    kit::CharacterSpec fromBlock = distinct(3);
    fromBlock.traits = {"Mutant"};
    kit::CharacterSpec fromNames = distinct(8);
    fromNames.traits = {"Dog"};
    const CharacterSheet blockSheet = read(kit::attributeBlockRecord(fromBlock));
    const CharacterSheet namedSheet = read(kit::attributeRecords(fromNames));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fromBlock.name = c.name;
        Bytes block = kit::attributeBlock(fromBlock, c.shape);

        // When decoding fails, the sheet it was given must come back unchanged.
        CharacterSheet untouched = namedSheet;
        std::string err;
        EXPECT_EQ(decodeAttributeBlock(block, untouched, false, err), c.error == nullptr);
        if (c.error) {
            EXPECT_EQ(err, c.error);
            EXPECT_EQ(describe(untouched), describe(namedSheet));
        }

        // The block first, whatever its type; the named records when it fails.
        kit::Esh record = kit::attributeRecords(fromNames);
        // The block goes into the same record as fromNames' named records, so a single parse
        // carries both forms.
        record.raw("esbin", 4, block);
        CharacterSheet s;
        EXPECT_TRUE(readAttributes(parse(record), s, false));
        CharacterSheet expected = c.error ? namedSheet : blockSheet;
        // levSincePerk comes from the named records, so it holds fromNames' value even when the
        // block decodes.
        expected.levSincePerk = fromNames.levSincePerk; // read before either form
        EXPECT_EQ(describe(s), describe(expected));
    }
}

TEST(SheetAttributes, MarkerAloneIsTooShort)
{
    // A bare marker, with or without bytes before it, fails the length check first.
    for (const char* text : {"<attribs>", "....<attribs>"}) {
        Bytes b(text, text + std::string(text).size());
        CharacterSheet s;
        std::string err;
        EXPECT_FALSE(decodeAttributeBlock(b, s, false, err));
        EXPECT_EQ(err, "attribute block too short") << text;
    }
}

TEST(SheetAttributes, WhatCountsAsRead)
{
    struct Case {
        const char* what;
        kit::Esh record;
        bool read;
        int32_t levSincePerk;
    };
    kit::AttributeBlockShape cut;
    cut.tableBytes = 100;
    // Only a sub-record that is really nested, or a block that decodes, counts as read. A lone
    // levSincePerk is still stored, as its value of 4 shows.
    const Case cases[] = {
        {"nothing", kit::Esh(), false, 0},
        {"only levSincePerk", kit::Esh().integer("levSincePerk", 4), false, 4},
        {"empty block", kit::Esh().raw("esbin", 7, {}), false, 0},
        {"damaged block", kit::attributeBlockRecord({}, cut), false, 0},
        {"one empty sub-record", kit::Esh().nested("Perks", kit::Esh()), true, 0},
        {"a sub-record that is not nested", kit::Esh().integer("Stats", 4), false, 0},
        {"a block", kit::attributeBlockRecord({}), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterSheet s;
        EXPECT_EQ(readAttributes(parse(c.record), s, false), c.read);
        EXPECT_EQ(s.levSincePerk, c.levSincePerk);
    }
}

TEST(SheetAttributes, AddModeAddsAndNeverClears)
{
    kit::CharacterSpec base = distinct(3);
    base.traits = {"Human", "gifted"};
    base.tags = {"sneak"};
    base.perks = {{"dieHard", 2}};
    const CharacterSheet start = read(kit::attributeRecords(base));

    // A modifier record names a few values only.
    kit::Esh modifiers = kit::Esh()
        .integer("levSincePerk", 1)
        .nested("Stats", kit::Esh().integer("strength", 2).integer("luck", -4))
        .nested("Traits", kit::Esh().integer("experience", 100))
        .nested("OTraits", kit::Esh().boolean("Human", false).boolean("bruiser", true))
        .nested("Skills", kit::Esh().integer("sneak", 5).boolean("tgsneak", false).boolean("tglockpick", true))
        .nested("Perks", kit::Esh().integer("dieHard", 1));
    CharacterSheet s = start;
    // In add mode, Human false and tgsneak false clear nothing, while bruiser and tglockpick true
    // are set.
    EXPECT_TRUE(readAttributes(parse(modifiers), s, true));
    CharacterSheet expected = start;
    expected.levSincePerk += 1;
    expected.strength += 2;
    expected.luck -= 4;
    expected.experience += 100;
    expected.traits[trait::Bruiser] = true;
    expected.skills[skill::Sneak] += 5;
    expected.tagged[skill::Lockpick] = true;
    expected.perks[perk::DieHard] += 1;
    EXPECT_EQ(describe(s), describe(expected));

    // The block in add mode: every value added, flags joined.
    kit::CharacterSpec more = distinct(5);
    more.traits = {"Ghoul", "kamikaze"};
    more.tags = {"traps"};
    s = readBytes(kit::attributeBlock(more), true, start);
    expected = start;
    // The same block decoded into an empty sheet in set mode gives exactly the amounts that add
    // mode should add.
    CharacterSheet other = readBytes(kit::attributeBlock(more), false);
    for (size_t i = 0; i < 7; i++)
        expected.*kStatFields[i] += other.*kStatFields[i];
    for (const std::string& key : kValueKeys)
        valueByKey(expected, key) += valueByKey(other, key);
    for (int k = 0; k < skill::Count; k++)
        expected.skills[k] += other.skills[k];
    // Only the block's flags are added; start's Human, gifted and sneak tag stay set.
    for (int t : {trait::Ghoul, trait::Kamikaze})
        expected.traits[t] = true;
    expected.tagged[skill::Traps] = true;
    EXPECT_EQ(describe(s), describe(expected));
}

TEST(SheetAttributes, AddModeSaturates)
{
    CharacterSheet s;
    // Adding 1000 would pass INT32_MAX (2147483647) by 353, so the result stops at the limit, and
    // luck likewise stops at the lowest value.
    s.strength = 2147483000;
    s.luck = -2147483000;
    kit::Esh add = kit::Esh().nested("Stats", kit::Esh().integer("strength", 1000).integer("luck", -1000));
    readAttributes(parse(add), s, true);
    EXPECT_EQ(s.strength, 2147483647);
    EXPECT_EQ(s.luck, -2147483647 - 1);
}

TEST(SheetAttributes, SetModeReplaces)
{
    kit::CharacterSpec first = distinct(3);
    first.traits = {"Human", "gifted"};
    first.tags = {"sneak"};
    kit::CharacterSpec second = distinct(9);
    second.traits = {"Ghoul"};
    second.tags = {"traps"};
    // Each form is tried in turn; a full second record must leave nothing of the first behind.
    for (bool block : {false, true}) {
        SCOPED_TRACE(block ? "block" : "named");
        auto record = [&](const kit::CharacterSpec& spec) {
            return block ? kit::attributeBlockRecord(spec) : kit::attributeRecords(spec);
        };
        CharacterSheet s = read(record(first));
        readAttributes(parse(record(second)), s, false);
        EXPECT_EQ(describe(s), describe(read(record(second))));
    }
    // A partial record replaces what it names and keeps the rest.
    CharacterSheet s = read(kit::attributeRecords(first));
    CharacterSheet expected = s;
    // Set mode clears gifted when given false, unlike add mode above, and leaves every unnamed
    // field alone.
    readAttributes(parse(kit::Esh().nested("Stats", kit::Esh().integer("agility", 1))
                             .nested("OTraits", kit::Esh().boolean("gifted", false))),
                   s, false);
    expected.agility = 1;
    expected.traits[trait::Gifted] = false;
    EXPECT_EQ(describe(s), describe(expected));
}

// The writer refuses names it does not know, so a misspelt fixture cannot
// pass for a sheet of zeros.
TEST(SheetKit, UnknownNamesAreRefused)
{
    // Each name is off from a known one by case, spelling or a trailing space.
    std::vector<kit::CharacterSpec> specs(4);
    specs[0].values = {{"armourClass", 1}};
    specs[1].traits = {"human"};
    specs[2].tags = {"smallguns"};
    specs[3].perks = {{"dieHard ", 1}};
    for (const kit::CharacterSpec& spec : specs) {
        EXPECT_THROW(kit::attributeRecords(spec), std::invalid_argument);
        EXPECT_THROW(kit::attributeBlock(spec), std::invalid_argument);
    }
}

} // namespace
