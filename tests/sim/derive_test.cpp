/*
 * Checks deriveStats through the derived helper on specs built by the kit writer. The cases cover
 * an all-five Human, two recruits, RobotHumanoid overrides, the floor of 1 on the computed maxima,
 * each trait, race and perk switch, and saturation at the 32-bit limits. The switch test builds
 * its expected sheet by deriving a spec without the switch but with the statistics the switch
 * leaves behind, then applying the case's corrections. Each case therefore states only what the
 * switch does beyond changing statistics.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/sim/sheet_support.h"

namespace {

using namespace sheet_support;
using Stats = std::array<int32_t, 7>;

kit::CharacterSpec human(Stats special)
{
    kit::CharacterSpec spec;
    spec.special = special;
    spec.traits = {"Human"};
    return spec;
}

TEST(SheetDerive, AllFiveHuman)
{
    // Human at all fives gives 30 HP; the Human correction in TraitsRacesAndPerks adds 15 of that.
    CharacterSheet s = derived(human({5, 5, 5, 5, 5, 5, 5}));
    EXPECT_EQ(s.computedMaxHP, 30);
    EXPECT_EQ(s.computedMaxAP, 7);
    EXPECT_EQ(s.maxCarryWeight, 150);
    EXPECT_EQ(s.meleeDamage, 1);
    EXPECT_EQ(s.criticalChance, 5);
    EXPECT_EQ(s.skills[skill::SmallGuns], 25);
    EXPECT_EQ(s.skills[skill::Unarmed], 50);
    EXPECT_EQ(s.levelsPerPerk, 3);
    EXPECT_EQ(s.healRate, 1);
    EXPECT_EQ(s.skillPerLevel, 15);
    EXPECT_EQ(s.armorClass, 5);
    // The resistances at endurance 5 are the ones the RobotHumanoid test adds to its fixed 100s:
    // 10 radiation and 25 poison.
    EXPECT_EQ(s.electricalResist, 10);
    EXPECT_EQ(s.radiationResist, 10);
    EXPECT_EQ(s.poisonResist, 25);
    // The stored bases are left alone; only the computed maxima change.
    EXPECT_EQ(s.maxHitPoints, 0);
    EXPECT_EQ(s.maxActionPoints, 0);
}

// The demo recruits: a raider with every statistic 5 and Ash, whose numbers
// need nothing but the statistics and the Human race (no traits, no tags).
TEST(SheetDerive, Recruits)
{
    struct Case {
        const char* name;
        Stats special;
        int32_t hp, ac, ap;
        std::array<int32_t, 18> skills;
    };
    const Case cases[] = {
        {"Ash", {6, 5, 5, 4, 5, 6, 5}, 31, 6, 8,
         {29, 12, 12, 54, 44, 24, 50, 10, 18, 21, 18, 21, 20, 15, 22, 16, 25, 20}},
        {"raider", {5, 5, 5, 5, 5, 5, 5}, 30, 5, 7,
         {25, 10, 10, 50, 40, 20, 50, 10, 15, 20, 15, 20, 20, 15, 20, 20, 25, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSheet s = derived(human(c.special));
        EXPECT_EQ(s.computedMaxHP, c.hp);
        EXPECT_EQ(s.armorClass, c.ac);
        EXPECT_EQ(s.computedMaxAP, c.ap);
        // The skills are compared as whole vectors, so a value landing on a neighbouring index
        // shows.
        EXPECT_EQ(std::vector<int32_t>(s.skills, s.skills + 18),
                  std::vector<int32_t>(c.skills.begin(), c.skills.end()));
    }
}

TEST(SheetDerive, RobotHumanoidIgnoresTheFile)
{
    // Endurance 0, because the statistics step adds to the fixed resistances
    // afterwards; with endurance 5 they end at 110 and 125.
    struct Case {
        int32_t endurance;
        int32_t radiation, poison;
    };
    for (Case c : {Case{0, 100, 100}, Case{5, 110, 125}}) {
        SCOPED_TRACE(c.endurance);
        kit::CharacterSpec spec;
        spec.special = {5, 5, c.endurance, 5, 5, 5, 5};
        spec.traits = {"RobotHumanoid"};
        // These stored values would show if they were used; the RobotHumanoid race replaces all
        // three.
        spec.values = {{"levelsPerPerk", 7}, {"radiationResist", 37}, {"poisonResist", -5}};
        CharacterSheet s = derived(spec);
        EXPECT_EQ(s.levelsPerPerk, 99);
        EXPECT_EQ(s.radiationResist, c.radiation);
        EXPECT_EQ(s.poisonResist, c.poison);
    }
}

TEST(SheetDerive, MaximaAreAtLeastOne)
{
    // All statistics 0 and no race: the maxima are the stored bases, AP plus 5.
    struct Case {
        int32_t storedHP, storedAP;
        int32_t hp, ap;
    };
    // With zero statistics and no race, HP is the stored base and AP is the stored base plus 5. So
    // {0, -5} gives 0 and 0, which rise to 1, while {2, -3} gives 2 and 2 and is kept.
    const Case cases[] = {
        {-100, -50, 1, 1}, // far below
        {0, -5, 1, 1},     // exactly 0
        {-6, -7, 1, 1},    // just below
        {1, -4, 1, 1},     // already 1
        {2, -3, 2, 2},     // above 1: untouched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedHP);
        kit::CharacterSpec spec;
        spec.special = {0, 0, 0, 0, 0, 0, 0};
        spec.values = {{"maxHitPoints", c.storedHP}, {"maxActionPoints", c.storedAP}};
        CharacterSheet s = derived(spec);
        EXPECT_EQ(s.computedMaxHP, c.hp);
        EXPECT_EQ(s.computedMaxAP, c.ap);
    }
}

// Each trait, race and perk switch against a sheet without it. The expected
// sheet is the plain derivation from the statistics the trait leaves behind,
// then the listed corrections. That the statistics step, the skills and the
// maxima see the changed statistics, and skillPerLevel the unchanged ones
// (night person), is what the order of the rules says.
TEST(SheetDerive, TraitsRacesAndPerks)
{
    using Adjust = void (*)(CharacterSheet&);
    struct Case {
        std::vector<std::string> traits;
        Stats after; // statistics once the trait has acted
        Adjust adjust;
    };
    const Stats five = {5, 5, 5, 5, 5, 5, 5};
    // Relative to no race, Human adds 15 HP and 10 electrical resistance and fixes levelsPerPerk
    // at 3.
    const Adjust human = [](CharacterSheet& s) {
        s.computedMaxHP += 15;
        s.levelsPerPerk = 3;
        s.electricalResist += 10;
    };
    const std::vector<Case> cases = {
        {{"Human"}, five, human},
        {{"Human", "Ghoul"}, five, human}, // the first race in precedence order wins
        {{"Ghoul"}, five, [](CharacterSheet& s) {
             s.radiationResist += 40; s.poisonResist += 10; s.computedMaxHP += 10; s.electricalResist += 10; }},
        {{"Dog", "Mutant"}, five, [](CharacterSheet& s) {
             s.computedMaxHP += 25; s.gasResist += 30; s.fireThresh += 5; s.gasThresh += 5; s.explodeResist += 10;
             s.electricalResist += 10; s.bonusDamage += 6; s.normalResist += 25; s.energyResist += 10;
             s.fireResist += 15; s.normalThresh += 5; s.explodeThresh += 3; s.energyThresh += 2;
             s.electricalThresh += 2; s.radiationResist += 20; s.poisonResist += 20; }},
        {{"Deathclaw"}, five, [](CharacterSheet& s) {
             s.bonusDamage += 3; s.computedMaxHP += 30; s.explodeResist += 10; s.electricalResist += 10;
             s.normalResist += 15; s.energyResist += 10; s.gasResist += 25; s.normalThresh += 5;
             s.energyThresh += 3; s.gasThresh += 5; s.explodeThresh += 2; s.electricalThresh += 2;
             s.radiationResist += 10; }},
        {{"RobotHumanoid"}, five, [](CharacterSheet& s) {
             s.fireThresh += 20; s.skillPerLevel += 5; s.normalResist += 50; s.explodeResist += 15;
             s.energyResist += 15; s.electricalResist -= 50; s.fireResist += 55; s.normalThresh += 16;
             s.gasResist += 100; s.energyThresh += 4; s.levelsPerPerk = 99; s.explodeThresh += 4;
             // RobotHumanoid sets these two outright to the endurance-5 values 110 and 125 from
             // the test above.
             s.poisonResist = 125; s.radiationResist = 110; }},
        {{"Dog"}, five, [](CharacterSheet& s) {
             s.computedMaxHP += 8; s.levelsPerPerk = 2; s.electricalResist += 10; }},
        {{"bruiser"}, {7, 5, 5, 5, 5, 5, 5}, [](CharacterSheet& s) { s.computedMaxAP -= 2; }},
        {{"fastMetabolism"}, five, [](CharacterSheet& s) {
             s.healRate += 2; s.radiationResist -= 10; s.poisonResist -= 25; }},
        {{"smallFrame"}, {5, 5, 5, 5, 5, 6, 5}, [](CharacterSheet& s) { s.maxCarryWeight -= 50; }},
        {{"finesse"}, five, [](CharacterSheet& s) { s.criticalChance += 10; s.bonusDamage -= 25; }},
        {{"kamikaze"}, five, [](CharacterSheet& s) { s.bonusDamage += 25; s.armorClass -= 5; }},
        {{"heavyHanded"}, five, [](CharacterSheet& s) { s.meleeDamage += 4; }},
        {{"goodNatured"}, five, [](CharacterSheet& s) {
             using namespace skill;
             for (int k : {SmallGuns, BigGuns, EnergyWeapons, Unarmed, MeleeWeapons, Throwing})
                 s.skills[k] -= 10;
             for (int k : {FirstAid, Doctor, Barter})
                 s.skills[k] += 20; }},
        {{"skilled"}, five, [](CharacterSheet& s) { s.skillPerLevel += 5; s.levelsPerPerk += 1; }},
        {{"gifted"}, {6, 6, 6, 6, 6, 6, 6}, [](CharacterSheet& s) {
             for (int32_t& v : s.skills)
                 v -= 10;
             // Gifted raises every statistic by 1 (see after); the skill and skillPerLevel losses
             // are the listed corrections.
             s.skillPerLevel -= 5; }},
        {{"glowingOne"}, five, [](CharacterSheet& s) { s.radiationResist += 35; }},
        {{"techWizard"}, {5, 4, 5, 5, 5, 5, 5}, [](CharacterSheet& s) {
             for (int k : {skill::Lockpick, skill::Science, skill::Repair})
                 s.skills[k] += 20; }},
        {{"oneHander"}, five, [](CharacterSheet& s) {
             for (int k : {skill::SmallGuns, skill::Throwing, skill::Unarmed})
                 s.skills[k] += 10;
             s.skills[skill::BigGuns] -= 30; }},
        {{"fearTheReaper"}, five, [](CharacterSheet& s) { s.levelsPerPerk -= 1; }},
        {{"vatSkin"}, five, [](CharacterSheet& s) { s.armorClass += 10; }},
        {{"hamFisted"}, five, [](CharacterSheet& s) {
             using namespace skill;
             for (int k : {FirstAid, Doctor, Lockpick, Traps, Science, Repair})
                 s.skills[k] -= 10;
             // hamFisted also marks Unarmed as tagged, so describe must see that flag.
             s.tagged[Unarmed] = true;
             s.skills[Unarmed] += 20; }},
        {{"domesticated"}, {5, 5, 5, 5, 7, 5, 5}, [](CharacterSheet&) {}},
        {{"tightNuts"}, five, [](CharacterSheet& s) {
             s.normalThresh += 5; s.energyThresh += 5; s.fireThresh += 5; s.gasThresh += 5; s.explodeThresh += 5; }},
        {{"empShielding"}, {5, 5, 5, 5, 5, 3, 5}, [](CharacterSheet& s) { s.electricalResist += 30; }},
        {{"nightPerson"}, {5, 4, 5, 5, 4, 5, 5}, [](CharacterSheet& s) { s.skillPerLevel += 2; }},
        {{"nightPerson", "doNightPerson"}, {5, 6, 5, 5, 6, 5, 5}, [](CharacterSheet& s) { s.skillPerLevel -= 2; }},
        {{"doNightPerson"}, five, [](CharacterSheet&) {}},
        // Perk switches; every case has the ranks adrenalineRush 2, dieHard 1, hthEvade 2.
        {{"doAdrenalineRush"}, {7, 5, 5, 5, 5, 5, 5}, [](CharacterSheet&) {}},
        {{"doDieHard"}, five, [](CharacterSheet& s) {
             for (auto f : kResistFields)
                 s.*f += 10;
             // Radiation and poison get their own 10 in addition to the fields in kResistFields.
             s.radiationResist += 10;
             s.poisonResist += 10; }},
        // Unarmed is 30 when the armour class is worked out: 30 x 2 / 8.
        {{"doHthEvade"}, five, [](CharacterSheet& s) { s.armorClass += 7; }},
        {{"doDrunkenMaster"}, five, [](CharacterSheet& s) { s.skills[skill::Unarmed] += 20; }},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const std::string& t : c.traits)
            label += t + " ";
        SCOPED_TRACE(label);
        kit::CharacterSpec with;
        with.traits = c.traits;
        // Both sides carry the same perk ranks, so only the switches differ between them.
        with.perks = {{"adrenalineRush", 2}, {"dieHard", 1}, {"hthEvade", 2}};
        kit::CharacterSpec without = with;
        without.traits.clear();
        // without drops the switches and takes the statistics that the switch would leave.
        without.special = c.after;
        CharacterSheet expected = derived(without);
        c.adjust(expected);
        // Derivation keeps the switches set on the sheet, so expected sets the same trait flags by
        // name.
        for (const std::string& t : c.traits)
            for (int i = 0; i < trait::Count; i++)
                if (kTraitNames[i] == t)
                    expected.traits[i] = true;
        EXPECT_EQ(describe(derived(with)), describe(expected));
    }
}

// A hostile file cannot make a derived value wrap around.
TEST(SheetDerive, ExtremeValuesSaturate)
{
    kit::CharacterSpec spec;
    // Every addition here would pass INT32_MAX; bruiser, gifted and hthEvade all push upwards.
    spec.special = {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX};
    spec.traits = {"Human", "bruiser", "gifted", "doHthEvade"};
    spec.perks = {{"hthEvade", INT32_MAX}};
    spec.skills.fill(INT32_MAX);
    spec.values = {{"maxHitPoints", INT32_MAX}, {"armorClass", INT32_MAX}};
    CharacterSheet high = derived(spec);
    EXPECT_EQ(high.computedMaxHP, INT32_MAX);
    EXPECT_EQ(high.strength, INT32_MAX);
    EXPECT_EQ(high.armorClass, INT32_MAX);
    EXPECT_EQ(high.skills[skill::Unarmed], INT32_MAX);

    // At the low end, empShielding lowers agility, which must stay at INT32_MIN, and the computed
    // maxima still reach the floor of 1.
    spec.special.fill(INT32_MIN);
    spec.skills.fill(INT32_MIN);
    spec.traits = {"empShielding"};
    spec.values = {{"maxHitPoints", INT32_MIN}, {"maxActionPoints", INT32_MIN}};
    CharacterSheet low = derived(spec);
    EXPECT_EQ(low.agility, INT32_MIN);
    EXPECT_EQ(low.skills[skill::Sneak], INT32_MIN);
    EXPECT_EQ(low.computedMaxHP, 1);
    EXPECT_EQ(low.computedMaxAP, 1);
}

} // namespace
