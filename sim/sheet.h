#pragma once
// CharacterSheet: an actor's statistics, stored derived values, skills, tags,
// traits and perk ranks, with the rules that read it from an attribute record,
// derive the playing values once at load, gain levels and spend skill points.
//
// Arithmetic on sheet values saturates at the i32 limits: every stored number
// comes from a file, and a hostile one must not wrap into a plausible value.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct PropertySet;

// Skill numbers, used everywhere a skill is named by index.
namespace skill {
enum : int {
    SmallGuns, BigGuns, EnergyWeapons, Unarmed, MeleeWeapons, Throwing, FirstAid, Doctor, Sneak,
    Lockpick, Steal, Traps, Science, Repair, Pilot, Barter, Gambling, Outdoorsman,
    Count
};
}

// Trait flags. Human to Dog are the race flags; the Do... flags switch perk
// effects on.
namespace trait {
enum : int {
    FastMetabolism, Bruiser, SmallFrame, OneHander, Finesse, Kamikaze, HeavyHanded, FastShot,
    BloodyMess, Jinxed, GoodNatured, ChemReliant, ChemResistant, NightPerson, Skilled, Gifted,
    GlowingOne, TechWizard, FearTheReaper, VatSkin, HamFisted, Domesticated, Rabid, TightNuts,
    TargetingComputer, BetaSoftware, EmpShielding, Human, Ghoul, Mutant, RobotHumanoid, Deathclaw,
    Dog, DoAdrenalineRush, DoDieHard, DoHthEvade, DoDrunkenMaster, DoNightPerson,
    Count
};
}

namespace perk {
enum : int {
    Sharpshooter, BonusRangedDamage, BetterCriticals, BonusMove, SteadyArm, SilentRunning,
    AdrenalineRush, HthEvade, DieHard, Healer,
    Count
};
}

// The six damage kinds, in the order of every threshold and resistance list.
namespace damage {
enum : int { Normal, Energy, Fire, Gas, Explode, Electrical, Count };
}

// The keys under which the data stores these values; the dumps print them too.
constexpr std::string_view kStatKeys[7] = {"strength", "perception", "endurance", "charisma",
                                           "intelligence", "agility", "luck"};
constexpr std::string_view kSkillNames[skill::Count] = {
    "smallGuns", "bigGuns", "energyWeapons", "unarmed", "meleeWeapons", "throwing",
    "firstAid", "doctor", "sneak", "lockpick", "steal", "traps",
    "science", "repair", "pilot", "barter", "gambling", "outdoorsman"};
constexpr std::string_view kTraitNames[trait::Count] = {
    "fastMetabolism", "bruiser", "smallFrame", "oneHander", "finesse", "kamikaze", "heavyHanded",
    "fastShot", "bloodyMess", "jinxed", "goodNatured", "chemReliant", "chemResistant",
    "nightPerson", "skilled", "gifted", "glowingOne", "techWizard", "fearTheReaper", "vatSkin",
    "hamFisted", "domesticated", "rabid", "tightNuts", "targetingComputer", "betaSoftware",
    "empShielding", "Human", "Ghoul", "Mutant", "RobotHumanoid", "Deathclaw", "Dog",
    "doAdrenalineRush", "doDieHard", "doHthEvade", "doDrunkenMaster", "doNightPerson"};
constexpr std::string_view kPerkKeys[perk::Count] = {
    "sharpshooter", "bonusRangedDamage", "betterCriticals", "bonusMove", "steadyArm",
    "silentrunning", "adrenalineRush", "hthEvade", "dieHard", "healer"};
constexpr std::string_view kDamageKinds[damage::Count] = {"normal", "energy", "fire",
                                                          "gas", "explode", "electrical"};

struct CharacterSheet {
    int32_t strength = 0, perception = 0, endurance = 0, charisma = 0, intelligence = 0, agility = 0,
            luck = 0;
    int32_t armorClass = 0;
    int32_t normalThresh = 0, energyThresh = 0, fireThresh = 0, gasThresh = 0, explodeThresh = 0,
            electricalThresh = 0;
    int32_t normalResist = 0, energyResist = 0, fireResist = 0, gasResist = 0, explodeResist = 0,
            electricalResist = 0; // percent
    int32_t fallover = 0, meleeDamage = 0, criticalChance = 0;
    int32_t maxHitPoints = 0, maxActionPoints = 0; // stored bases; the playing maxima are below
    int32_t radiationResist = 0, poisonResist = 0, maxCarryWeight = 0, healRate = 0, bonusDamage = 0,
            skillPerLevel = 0, levelsPerPerk = 0;
    int32_t bonusAC = 0, race = 0, experience = 0, skillPoints = 0, perksToTake = 0, levSincePerk = 0;
    int32_t skills[skill::Count] = {};
    bool tagged[skill::Count] = {};
    bool traits[trait::Count] = {};
    int32_t perks[perk::Count] = {};
    // Written by deriveStats; at least 1 afterwards.
    int32_t computedMaxHP = 0, computedMaxAP = 0;
};

// The statistics in key order, and the thresholds and resistances in
// damage-kind order, for code that walks them: sheet.*kStatFields[i].
constexpr int32_t CharacterSheet::*kStatFields[7] = {
    &CharacterSheet::strength, &CharacterSheet::perception, &CharacterSheet::endurance,
    &CharacterSheet::charisma, &CharacterSheet::intelligence, &CharacterSheet::agility,
    &CharacterSheet::luck};
constexpr int32_t CharacterSheet::*kThresholdFields[damage::Count] = {
    &CharacterSheet::normalThresh, &CharacterSheet::energyThresh, &CharacterSheet::fireThresh,
    &CharacterSheet::gasThresh, &CharacterSheet::explodeThresh, &CharacterSheet::electricalThresh};
constexpr int32_t CharacterSheet::*kResistFields[damage::Count] = {
    &CharacterSheet::normalResist, &CharacterSheet::energyResist, &CharacterSheet::fireResist,
    &CharacterSheet::gasResist, &CharacterSheet::explodeResist, &CharacterSheet::electricalResist};

// Fills the sheet from an attribute record ("Attributes", "Modifiers"):
// "levSincePerk", then the "esbin" block when it is not empty and decodes,
// otherwise the named sub-records "Stats", "DerivedStats", "Traits",
// "OTraits", "Skills" (values and "tg" tags) and "Perks", each optional.
// With `add` every integer is added to the sheet's value and flags are only
// ever set; without it values and flags read replace the sheet's. True when
// the block or at least one sub-record was read.
bool readAttributes(const PropertySet& record, CharacterSheet& sheet, bool add);

// The binary attribute block: the marker "<attribs>" wholly within the first
// 32 bytes, a NUL-terminated name ten bytes after the marker's first byte,
// and a table of at least 789 bytes from that NUL on. On failure the sheet is
// unchanged and `err` says why: "no <attribs> marker", "unterminated
// attribute name", "attribute block too short".
bool decodeAttributeBlock(std::span<const uint8_t> data, CharacterSheet& sheet, bool add, std::string& err);

// Turns the stored values of a freshly read sheet into playing values: race,
// traits, statistics and tags, and the computed maxima. Adds to stored values,
// so it runs exactly once per sheet.
void deriveStats(CharacterSheet& sheet);

// Experience needed for a level; above 15 each level costs a quarter more,
// cut to two significant digits, and the result saturates at the i32 maximum.
int32_t xpForLevel(int level);

// The level an experience total reaches: 0 below 0, at most 51.
int levelForXp(int64_t xp);

// Raises experience to the level's threshold and books the levels gained:
// perks, skill points and base hit points, with the per-level rates taken
// from a derived copy so the sheet itself stays underived. Returns the
// number of levels gained.
int gainLevels(CharacterSheet& sheet, int level);

// Buys percent in skill `skill` (0..17) bracket by bracket; each step costs
// 1 point below 100 and up to 6 from 200 on, and nothing is sold at 300 or
// more. A tagged skill gains 2 per step. The points paid leave the sheet's
// skillPoints too. Returns the points left; another skill number buys nothing.
int spendSkillPoints(CharacterSheet& sheet, int skill, int points);

// After levels were gained at load: the tagged skills share five times the
// skill points, in skill order, each buying with at most the points the sheet
// still has, so skillPoints never falls below 0 here.
void distributeTaggedSkills(CharacterSheet& sheet);
