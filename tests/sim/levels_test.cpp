/*
 * Checks the level and skill-point rules of sheet_support. It covers the experience threshold of
 * each level and its inverse, raising a sheet to a target level with its perks, skill points and
 * hit points, buying skill points by value brackets, and spreading the pool over tagged skills.
 * Most tests are case tables run in a loop. Sheets are either default-built or read from kit
 * attribute records, so the rates a test sees are the ones the records derive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/sim/sheet_support.h"

namespace {

using namespace sheet_support;

// The saturation value: a threshold too large for int32 comes back as this, and a saturated
// sheet's experience ends here.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Past level 15 each threshold is the unrounded one before it times 1.25 (170000 x 1.25 = 212500),
// cut to its two leading digits. Levels of 1 or less need 0. Level 58 is the first whose exact
// value passes the int32 limit, so it and every higher level read kMax.
TEST(SheetLevels, ExperienceForLevel)
{
    struct Case {
        int level;
        int32_t xp;
    };
    const Case cases[] = {
        {std::numeric_limits<int>::min(), 0}, {-3, 0}, {0, 0}, {1, 0}, {2, 1000}, {5, 7000},
        {14, 130000}, {15, 170000},
        {16, 210000},     // 212500 cut to two digits
        {17, 260000},     // 265625
        {18, 330000},     // 332031.25
        {25, 1500000},    // 1583248.4
        {57, 1900000000}, // 1998340396: the last level below the i32 limit
        {58, kMax},       // 2497925495 saturates
        {1000, kMax}, {std::numeric_limits<int>::max(), kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xpForLevel(c.level), c.xp) << c.level;
}

// Negative experience is level 0, and 0 to 999 is level 1. The top is 51, so kMax and even the
// int64 maximum stop there, although thresholds go on past level 51.
TEST(SheetLevels, LevelForExperience)
{
    struct Case {
        int64_t xp;
        int level;
    };
    const Case cases[] = {
        {std::numeric_limits<int64_t>::min(), 0}, {-1, 0}, {0, 1}, {999, 1}, {1000, 2}, {129999, 13},
        {130000, 14}, {169999, 14}, {170000, 15}, {170001, 15}, {209999, 15}, {210000, 16},
        {212500, 16}, {259999, 16}, {260000, 17}, {kMax, 51}, {std::numeric_limits<int64_t>::max(), 51},
    };
    for (const Case& c : cases)
        EXPECT_EQ(levelForXp(c.xp), c.level) << c.xp;
}

TEST(SheetLevels, ThresholdsAndLevelsAgree)
{
    // Each threshold is an exact boundary. Reaching it gives the level, and one point short gives
    // the level below.
    for (int level = 2; level <= 50; level++) {
        EXPECT_EQ(levelForXp(xpForLevel(level)), level);
        EXPECT_EQ(levelForXp(int64_t(xpForLevel(level)) - 1), level - 1);
    }
    // The cap: levels past 50 all read as 51.
    for (int level : {51, 52, 57, 58, 200})
        EXPECT_EQ(levelForXp(xpForLevel(level)), 51) << level;
}

// The gain test's rates assume this sheet's SPECIAL values are all 5, since the spec sets only the
// Human trait.
CharacterSheet allFiveHuman()
{
    kit::CharacterSpec spec;
    spec.traits = {"Human"};
    return read(kit::attributeRecords(spec));
}

TEST(SheetLevels, GainBooksPerksPointsAndHitPoints)
{
    // Derived from the all-5 Human: levelsPerPerk 3, skillPerLevel 5 + 2 x 5,
    // hit points per level 5 / 2 + 3.
    struct Case {
        // experience and levSincePerk are the starting values, and level is the target. gained is
        // the expected return value, and the fields after it are the expected sheet afterwards.
        int32_t experience, levSincePerk;
        int level;
        int gained;
        int32_t xp, since, perks, points, maxHP;
    };
    // Worked case: 0 experience is level 1, so reaching 4 gains 3 levels, giving 3 x 15 = 45
    // points and 3 x 5 = 15 hit points. With 0 since the last perk, 0 + 3 = 3 books one perk. From
    // 1, 1 + 3 = 4 books one perk and leaves 1. At the cap, 1 to 51 is 50 levels, so 16 perks with
    // 2 left over, 750 points and 250 hit points.
    const Case cases[] = {
        {0, 0, 4, 3, 4000, 0, 1, 45, 15},       // the third level brings a perk
        {0, 1, 4, 3, 4000, 1, 1, 45, 15},       // the count starts again from 0 after a perk
        {1500, 0, 3, 1, 2000, 1, 0, 15, 5},     // from inside level 2
        {0, 0, 1, 0, 0, 0, 0, 0, 0},            // level 1 needs 0: nothing to gain
        {0, 0, 0, 0, 0, 0, 0, 0, 0},            // level 0
        {0, 0, -4, 0, 0, 0, 0, 0, 0},
        {4000, 0, 4, 0, 4000, 0, 0, 0, 0},      // already there
        {5000, 0, 4, 0, 5000, 0, 0, 0, 0},      // past it: experience is not lowered
        {0, 0, 60, 50, kMax, 2, 16, 750, 250},  // the cap of 51, and saturated experience
        {-10, 0, 1, 1, 0, 1, 0, 15, 5},         // negative experience is level 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.experience << " to " << c.level);
        CharacterSheet s = allFiveHuman();
        s.experience = c.experience;
        s.levSincePerk = c.levSincePerk;
        EXPECT_EQ(gainLevels(s, c.level), c.gained);
        EXPECT_EQ(s.experience, c.xp);
        EXPECT_EQ(s.levSincePerk, c.since);
        EXPECT_EQ(s.perksToTake, c.perks);
        EXPECT_EQ(s.skillPoints, c.points);
        EXPECT_EQ(s.maxHitPoints, c.maxHP);
    }
}

// hamFisted and a 9 in the third SPECIAL slot make a sheet whose derived rates differ from the
// all-5 Human's.
TEST(SheetLevels, GainWorksOnADerivedCopy)
{
    kit::CharacterSpec spec;
    spec.traits = {"Human", "hamFisted"};
    spec.special = {5, 5, 9, 5, 5, 5, 5};
    CharacterSheet s = read(kit::attributeRecords(spec));
    CharacterSheet before = s;
    // Level 1 to 2 is one level, so the rates of a single level can be read straight off the
    // sheet.
    ASSERT_EQ(gainLevels(s, 2), 1);
    // The copy's rates were used: 5 + 2 x 5 points, 9 / 2 + 3 hit points ...
    EXPECT_EQ(s.skillPoints, 15);
    EXPECT_EQ(s.maxHitPoints, 7);
    // ... and nothing of the derivation reached the sheet itself.
    s.skillPoints = before.skillPoints;
    s.maxHitPoints = before.maxHitPoints;
    s.experience = before.experience;
    s.levSincePerk = before.levSincePerk;
    EXPECT_EQ(describe(s), describe(before));
}

// The perk rate is taken from the derived sheet, so the stored levelsPerPerk is combined with what
// the traits give. A stored 0 with Human yields every 3rd level, while a stored -3 with Human
// falls to 0 or less and books no perks.
TEST(SheetLevels, PerkRateFromTheDerivedSheet)
{
    struct Case {
        std::vector<std::string> traits;
        int32_t storedLevelsPerPerk;
        int32_t perks, since; // after 10 levels
    };
    const Case cases[] = {
        {{"Human"}, 0, 3, 1},           // every 3rd level
        {{"RobotHumanoid"}, 0, 0, 10},  // every 99th
        {{"Human"}, -3, 0, 10},         // 0 or less: never
        {{}, -10, 0, 10},
        {{"Dog", "skilled"}, 0, 3, 1},  // 2 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedLevelsPerPerk);
        kit::CharacterSpec spec;
        spec.traits = c.traits;
        spec.values = {{"levelsPerPerk", c.storedLevelsPerPerk}};
        CharacterSheet s = read(kit::attributeRecords(spec));
        // Level 1 to 11 is 10 levels. At a rate of 3 that is 3 perks with 1 left over, and at a
        // rate of 99 or never it is 0 perks with all 10 still counted.
        ASSERT_EQ(gainLevels(s, 11), 10);
        EXPECT_EQ(s.perksToTake, c.perks);
        EXPECT_EQ(s.levSincePerk, c.since);
    }
}

// The cost of a step is set by the value before it: 1 point below 100, 2 to 125, 3 to 150, 4 to
// 175, 5 to 200 and 6 to 300, where buying stops. A tagged step adds 2, so it can end past a
// bracket's top or past 300.
TEST(SheetSkillPoints, SpendByBrackets)
{
    struct Case {
        int32_t value;
        bool tagged;
        int points;
        int32_t after;
        int left;
    };
    // The return value is the points left unspent. For example, 0 untagged with 10000 points: 100
    // + 25 x 2 + 25 x 3 + 25 x 4 + 25 x 5 + 100 x 6 = 1050 spent, leaving 8950. The minimum int32
    // value needs exactly int max one-point steps to reach -1. Zero or negative points are
    // returned untouched.
    const Case cases[] = {
        {98, true, 10, 108, 1},     // 2 to 100 for 1 point, then 4 steps of 2 points
        {98, false, 10, 104, 0},
        {99, true, 1, 101, 0},      // a tagged step may cross the bracket's top
        {124, false, 2, 125, 0},
        {124, false, 1, 124, 1},    // too poor for a 2-point step
        {0, false, 100, 100, 0},
        {-50, false, 10, -40, 0},
        {0, false, 10000, 300, 8950}, // 100 + 50 + 75 + 100 + 125 + 600 points
        {0, true, 10000, 300, 9476},  // 50 + 26 + 36 + 52 + 60 + 300 points
        {299, false, 12, 300, 6},
        {299, true, 6, 301, 0},
        {300, false, 100, 300, 100},
        {301, true, 100, 301, 100},
        {50, false, 0, 50, 0},
        {50, false, -7, 50, -7},
        {kMax, false, 100, kMax, 100},
        {std::numeric_limits<int32_t>::min(), false, std::numeric_limits<int>::max(), -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.tagged ? " tagged " : " ") << c.points);
        CharacterSheet s;
        s.skills[skill::Doctor] = c.value;
        s.tagged[skill::Doctor] = c.tagged;
        s.skillPoints = 20;
        EXPECT_EQ(spendSkillPoints(s, skill::Doctor, c.points), c.left);
        EXPECT_EQ(s.skills[skill::Doctor], c.after);
        // The points argument is not capped by the sheet's pool of 20. The pool just drops by what
        // was spent, worked out in 64 bits, and may go below zero.
        EXPECT_EQ(int64_t(s.skillPoints), std::max<int64_t>(20 - (int64_t(c.points) - c.left), INT32_MIN));
    }
}

// An index outside 0 to skill::Count - 1 spends nothing, returns the points and leaves every field
// of the sheet as a default sheet has them.
TEST(SheetSkillPoints, OnlyRealSkills)
{
    for (int k : {-1, int(skill::Count), 1000}) {
        CharacterSheet s;
        s.skillPoints = 10;
        EXPECT_EQ(spendSkillPoints(s, k, 10), 10);
        EXPECT_EQ(describe(s), describe([] { CharacterSheet t; t.skillPoints = 10; return t; }()));
    }
}

TEST(SheetSkillPoints, TaggedDistribution)
{
    struct Case {
        const char* what;
        int32_t skillPoints;
        std::vector<int> tags;
        std::vector<int32_t> gains; // per tag, in order
        int32_t pointsLeft;
    };
    // Each tag's share is the pool times 5, divided by 18. For example, 36 x 5 / 18 = 10 points
    // buy +20 at two per point below 100, and 36 - 30 = 6 is left. Shares are paid in tag order
    // until the pool runs out, so with 18 points the fourth tag gets the last 3.
    const Case cases[] = {
        {"too few", 3, {skill::Sneak}, {0}, 3},                         // 15 < 18
        {"just enough", 4, {skill::Sneak, skill::Pilot}, {2, 2}, 2},    // 20 / 18 = 1 point each
        {"share", 36, {skill::SmallGuns, skill::Barter, skill::Outdoorsman}, {20, 20, 20}, 6},
        {"none tagged", 36, {}, {}, 36},
        {"negative", -40, {skill::Sneak}, {0}, -40},
        // Eighteen tags want 5 points each of 18: the points run out and stop there.
        {"more tags than points", 18, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17},
         {10, 10, 10, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterSheet s;
        s.skillPoints = c.skillPoints;
        for (int k : c.tags)
            s.tagged[k] = true;
        distributeTaggedSkills(s);
        for (size_t i = 0; i < c.tags.size(); i++)
            EXPECT_EQ(s.skills[c.tags[i]], c.gains[i]) << kSkillNames[c.tags[i]];
        EXPECT_EQ(s.skillPoints, c.pointsLeft);
        // Untagged skills must not receive any of the pool.
        for (int k = 0; k < skill::Count; k++)
            EXPECT_TRUE(s.tagged[k] || s.skills[k] == 0) << kSkillNames[k];
    }
}

} // namespace
