/*
 * Turns a sheet's stored values into playing values, converts between experience and levels, books
 * gained levels and buys skill percent with points. deriveStats copies the sheet as `base`, then
 * runs its steps in a fixed order: bases, race, traits, the intelligence share of skill points,
 * statistics, armour class, melee damage, perks and skills, each step reading what the earlier
 * ones left. gainLevels derives a copy only to read the per-level rates, so the stored sheet stays
 * underived. spendSkillPoints walks the cost brackets, and distributeTaggedSkills calls it once
 * per tagged skill. Every change to a sheet value goes through the saturating helpers.
 */
#include "sim/sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/saturate.h"

namespace {

using Sheet = CharacterSheet;

// ---- derived statistics ----
// Every step reads the values as the previous steps left them; `base` is the
// sheet as read, for the rules that replace a value instead of adding to it.

void applyBases(Sheet& s)
{
    addSaturated(s.meleeDamage, 1);
    addSaturated(s.maxCarryWeight, 25);
    // The computed maxima start from the stored bases rather than from whatever they held before,
    // so a stale computedMaxAP or computedMaxHP is discarded.
    s.computedMaxAP = saturateI32(int64_t(s.maxActionPoints) + 5);
    addSaturated(s.healRate, 1);
    addSaturated(s.skillPerLevel, 5);
    addSaturated(s.levelsPerPerk, 4);
    s.computedMaxHP = s.maxHitPoints;
    addSaturated(s.skills[skill::SmallGuns], 5);
    addSaturated(s.skills[skill::Unarmed], 30);
    addSaturated(s.skills[skill::MeleeWeapons], 20);
    addSaturated(s.skills[skill::FirstAid], 30);
    addSaturated(s.skills[skill::Lockpick], 10);
    addSaturated(s.skills[skill::Traps], 10);
}

void applyMutant(Sheet& s)
{
    addSaturated(s.computedMaxHP, 25);
    addSaturated(s.gasResist, 30);
    addSaturated(s.fireThresh, 5);
    addSaturated(s.gasThresh, 5);
    addSaturated(s.explodeResist, 10);
    addSaturated(s.electricalResist, 10);
    addSaturated(s.bonusDamage, 6);
    addSaturated(s.normalResist, 25);
    addSaturated(s.energyResist, 10);
    addSaturated(s.fireResist, 15);
    addSaturated(s.normalThresh, 5);
    addSaturated(s.explodeThresh, 3);
    addSaturated(s.energyThresh, 2);
    addSaturated(s.electricalThresh, 2);
    addSaturated(s.radiationResist, 20);
    addSaturated(s.poisonResist, 20);
}

void applyDeathclaw(Sheet& s)
{
    addSaturated(s.bonusDamage, 3);
    addSaturated(s.computedMaxHP, 30);
    addSaturated(s.explodeResist, 10);
    addSaturated(s.electricalResist, 10);
    addSaturated(s.normalResist, 15);
    addSaturated(s.energyResist, 10);
    addSaturated(s.gasResist, 25);
    addSaturated(s.normalThresh, 5);
    addSaturated(s.energyThresh, 3);
    addSaturated(s.gasThresh, 5);
    addSaturated(s.explodeThresh, 2);
    addSaturated(s.electricalThresh, 2);
    addSaturated(s.radiationResist, 10);
}

void applyRobot(Sheet& s, const Sheet& base)
{
    addSaturated(s.fireThresh, 20);
    // Replaces rather than adds, so the +5 from applyBases is dropped: a stored 0 gives 10, not
    // 15.
    s.skillPerLevel = saturateI32(int64_t(base.skillPerLevel) + 10);
    addSaturated(s.normalResist, 50);
    addSaturated(s.explodeResist, 15);
    addSaturated(s.energyResist, 15);
    addSaturated(s.electricalResist, -50);
    addSaturated(s.fireResist, 55);
    addSaturated(s.normalThresh, 16);
    addSaturated(s.gasResist, 100);
    addSaturated(s.energyThresh, 4);
    // A fixed 99 that the late traits can still move, e.g. Skilled makes it 100.
    s.levelsPerPerk = 99;
    addSaturated(s.explodeThresh, 4);
    // Later steps still add to these two 100s: endurance (without FastMetabolism) and DieHard.
    s.poisonResist = 100;
    s.radiationResist = 100;
}

// Only the first race flag set counts, in this order of precedence.
void applyRace(Sheet& s, const Sheet& base)
{
    if (s.traits[trait::Human]) {
        addSaturated(s.computedMaxHP, 15);
        // Replaces the +4 from applyBases: a stored 0 gives 3, not 7.
        s.levelsPerPerk = saturateI32(int64_t(base.levelsPerPerk) + 3);
        addSaturated(s.electricalResist, 10);
    } else if (s.traits[trait::Ghoul]) {
        addSaturated(s.radiationResist, 40);
        addSaturated(s.poisonResist, 10);
        addSaturated(s.computedMaxHP, 10);
        addSaturated(s.electricalResist, 10);
    } else if (s.traits[trait::Mutant]) {
        applyMutant(s);
    } else if (s.traits[trait::Deathclaw]) {
        applyDeathclaw(s);
    } else if (s.traits[trait::RobotHumanoid]) {
        applyRobot(s, base);
    } else if (s.traits[trait::Dog]) {
        addSaturated(s.computedMaxHP, 8);
        // As for Human: a stored 0 gives 2, not 6.
        s.levelsPerPerk = saturateI32(int64_t(base.levelsPerPerk) + 2);
        addSaturated(s.electricalResist, 10);
    }
}

void addToSkills(Sheet& s, std::initializer_list<int> skills, int delta)
{
    for (int k : skills)
        addSaturated(s.skills[k], delta);
}

// The traits fall into two functions only for length; their order is the rule.
void applyEarlyTraits(Sheet& s, const Sheet& base)
{
    const bool* t = s.traits;
    if (t[trait::Bruiser]) {
        addSaturated(s.strength, 2);
        // Drops the +5 from applyBases: a stored 8 gives 11, not 13.
        s.computedMaxAP = saturateI32(int64_t(base.maxActionPoints) + 3);
    }
    if (t[trait::FastMetabolism])
        s.healRate = saturateI32(int64_t(base.healRate) + 3);
    if (t[trait::SmallFrame]) {
        addSaturated(s.agility, 1);
        // Cancels the +25 from applyBases instead of subtracting from it: a stored 0 gives -25.
        s.maxCarryWeight = saturateI32(int64_t(base.maxCarryWeight) - 25);
    }
    if (t[trait::Finesse]) {
        addSaturated(s.criticalChance, 10);
        addSaturated(s.bonusDamage, -25);
    }
    if (t[trait::Kamikaze])
        addSaturated(s.bonusDamage, 25);
    if (t[trait::HeavyHanded])
        addSaturated(s.meleeDamage, 4);
    if (t[trait::GoodNatured]) {
        using namespace skill;
        addToSkills(s, {SmallGuns, BigGuns, EnergyWeapons, Unarmed, MeleeWeapons, Throwing}, -10);
        addToSkills(s, {FirstAid, Doctor, Barter}, 20);
    }
}

void applyLateTraits(Sheet& s)
{
    using namespace skill;
    const bool* t = s.traits;
    if (t[trait::Skilled]) {
        addSaturated(s.skillPerLevel, 5);
        addSaturated(s.levelsPerPerk, 1);
    }
    if (t[trait::Gifted]) {
        // Each of the seven statistics rises by 1, and every skill falls by 10 before applySkills
        // adds the statistic shares.
        for (auto field : kStatFields)
            addSaturated(s.*field, 1);
        for (int32_t& v : s.skills)
            addSaturated(v, -10);
        addSaturated(s.skillPerLevel, -5);
    }
    if (t[trait::GlowingOne])
        addSaturated(s.radiationResist, 35);
    if (t[trait::TechWizard]) {
        addToSkills(s, {Lockpick, Science, Repair}, 20);
        addSaturated(s.perception, -1);
    }
    if (t[trait::OneHander]) {
        addToSkills(s, {SmallGuns, Throwing, Unarmed}, 10);
        addSaturated(s.skills[BigGuns], -30);
    }
    if (t[trait::FearTheReaper])
        addSaturated(s.levelsPerPerk, -1);
    if (t[trait::VatSkin])
        addSaturated(s.armorClass, 10);
    if (t[trait::HamFisted]) {
        addToSkills(s, {FirstAid, Doctor, Lockpick, Traps, Science, Repair}, -10);
        // The tag makes applySkills add 20 to Unarmed later in the same pass.
        s.tagged[Unarmed] = true;
    }
    if (t[trait::Domesticated])
        addSaturated(s.intelligence, 2);
    if (t[trait::TightNuts])
        for (int d = damage::Normal; d <= damage::Explode; d++)
            addSaturated(s.*kThresholdFields[d], 5);
    if (t[trait::EmpShielding]) {
        addSaturated(s.agility, -2);
        addSaturated(s.electricalResist, 30);
    }
}

void applyStatistics(Sheet& s)
{
    // Read after the traits and Adrenaline Rush, so their statistic changes feed carry weight,
    // maxima and resistances.
    const int64_t st = s.strength, en = s.endurance, ag = s.agility, lk = s.luck;
    addSaturated(s.maxCarryWeight, 25 * st);
    addSaturated(s.criticalChance, lk);
    addSaturated(s.computedMaxAP, ag / 2);
    // Integer division: endurance 9 gives 2, and 3 to 5 give 0; the floor stops low endurance from
    // lowering the rate.
    addSaturated(s.healRate, std::max<int64_t>(0, (en - 3) / 3));
    addSaturated(s.computedMaxHP, 2 * en + st);
    if (!s.traits[trait::FastMetabolism]) {
        addSaturated(s.radiationResist, 2 * en);
        addSaturated(s.poisonResist, 5 * en);
    }
}

void applyArmourClass(Sheet& s)
{
    int64_t evade = 0;
    if (s.traits[trait::DoHthEvade])
        evade = int64_t(s.skills[skill::Unarmed]) * s.perks[perk::HthEvade] / 8;
    // Kamikaze only removes the agility part; evasion and bonusAC still count.
    addSaturated(s.armorClass, (s.traits[trait::Kamikaze] ? 0 : int64_t(s.agility)) + evade + s.bonusAC);
}

void applyDieHard(Sheet& s)
{
    // 10 per rank, added to the six resistances and to radiation and poison.
    const int64_t bonus = 10 * int64_t(s.perks[perk::DieHard]);
    for (auto field : kResistFields)
        addSaturated(s.*field, bonus);
    addSaturated(s.radiationResist, bonus);
    addSaturated(s.poisonResist, bonus);
}

void applySkills(Sheet& s, int64_t unarmedBase)
{
    using namespace skill;
    const int64_t st = s.strength, pe = s.perception, en = s.endurance, ch = s.charisma;
    const int64_t in = s.intelligence, ag = s.agility, lk = s.luck;
    int32_t* v = s.skills;
    addSaturated(v[SmallGuns], 4 * ag);
    addSaturated(v[BigGuns], 2 * ag);
    addSaturated(v[EnergyWeapons], 2 * ag);
    // unarmedBase is this very value plus the Drunken Master 20, as nothing touches the skills
    // between; assigning thus adds that 20 once along with the strength and agility share.
    v[Unarmed] = saturateI32(unarmedBase + 2 * (st + ag));
    addSaturated(v[MeleeWeapons], 2 * (st + ag));
    addSaturated(v[Throwing], 4 * ag);
    addSaturated(v[FirstAid], 2 * (pe + in));
    addSaturated(v[Doctor], pe + in);
    addSaturated(v[Sneak], 3 * ag);
    addSaturated(v[Lockpick], pe + ag);
    addSaturated(v[Steal], 3 * ag);
    addSaturated(v[Traps], pe + ag);
    addSaturated(v[Science], 4 * in);
    addSaturated(v[Repair], 3 * in);
    addSaturated(v[Pilot], 2 * (pe + ag));
    addSaturated(v[Barter], 4 * ch);
    addSaturated(v[Gambling], 3 * lk + 2 * in);
    addSaturated(v[Outdoorsman], 2 * (en + in));
    // The tag bonus comes after the statistic shares, so it is a flat 20 per tagged skill.
    for (int k = 0; k < skill::Count; k++)
        if (s.tagged[k])
            addSaturated(v[k], 20);
}

// ---- skill points ----

struct Bracket {
    int32_t top;  // first value of the next bracket
    int32_t cost; // points per step
};

// Below 100 a step costs 1, then 2 up to 124, 3 up to 149, 4 up to 174, 5 up to 199 and 6 up to
// 299; from 300 no bracket matches.
constexpr Bracket kBrackets[] = {{100, 1}, {125, 2}, {150, 3}, {175, 4}, {200, 5}, {300, 6}};

// The first bracket whose top lies above the value; negative values fall in the cheapest one.
const Bracket* bracketOf(int32_t value)
{
    for (const Bracket& b : kBrackets)
        if (value < b.top)
            return &b;
    return nullptr;
}

// Thresholds for levels 1 to 15, read as kXpTable[level - 1].
constexpr int32_t kXpTable[15] = {0,     1000,  2000,  4000,  7000,   10000,  15000, 20000,
                                  30000, 45000, 60000, 80000, 100000, 130000, 170000};
constexpr int kTableLevels = 15;
constexpr int kLevelCap = 51;

} // namespace

void deriveStats(CharacterSheet& s)
{
    // The unmodified copy lets the replacing rules ignore what earlier steps added.
    const CharacterSheet base = s;
    applyBases(s);
    applyRace(s, base);
    applyEarlyTraits(s, base);
    applyLateTraits(s);
    // After the traits, so Gifted and Domesticated intelligence counts here; the Night Person
    // change made later does not.
    addSaturated(s.skillPerLevel, 2 * int64_t(s.intelligence));
    if (s.traits[trait::DoAdrenalineRush])
        addSaturated(s.strength, s.perks[perk::AdrenalineRush]);
    applyStatistics(s);
    applyArmourClass(s);
    // Strength above 6 (10 when Domesticated) adds: strength 8 gives 2, or 0 when Domesticated.
    addSaturated(s.meleeDamage, std::max<int64_t>(0, int64_t(s.strength) - (s.traits[trait::Domesticated] ? 10 : 6)));
    if (s.traits[trait::DoDieHard])
        applyDieHard(s);
    // Taken before the Night Person change so applySkills can rebuild Unarmed from it.
    const int64_t unarmedBase = int64_t(s.skills[skill::Unarmed]) + (s.traits[trait::DoDrunkenMaster] ? 20 : 0);
    // Perception and intelligence move after the statistics and skill rate, so only the skill
    // shares see this.
    if (s.traits[trait::NightPerson]) {
        const int delta = s.traits[trait::DoNightPerson] ? 1 : -1;
        addSaturated(s.intelligence, delta);
        addSaturated(s.perception, delta);
    }
    applySkills(s, unarmedBase);
    s.computedMaxAP = std::max(s.computedMaxAP, 1);
    s.computedMaxHP = std::max(s.computedMaxHP, 1);
}

int32_t xpForLevel(int level)
{
    if (level <= 0)
        return 0;
    if (level <= kTableLevels)
        return kXpTable[level - 1];
    const double v = 170000.0 * std::pow(1.25, level - kTableLevels);
    // Past this the i32 result is saturated anyway; the guard keeps the
    // conversion below defined.
    if (!(v < 1e18))
        return std::numeric_limits<int32_t>::max();
    const int64_t whole = int64_t(v);
    int64_t unit = 1;
    // Keeps two significant digits: level 16 gives 212500, unit becomes 10000, result 210000;
    // level 17 gives 265625 and then 260000.
    while (whole / unit >= 100)
        unit *= 10;
    return saturateI32(whole / unit * unit);
}

int levelForXp(int64_t xp)
{
    if (xp < 0)
        return 0;
    // Table range: a linear scan, stopping at 14 at most; 5000 passes 1000, 2000 and 4000 but not
    // 7000 and gives 4.
    if (xp < kXpTable[kTableLevels - 1]) {
        int level = 1;
        while (level < kTableLevels - 1 && kXpTable[level] <= xp)
            level++;
        return level;
    }
    // Exactly the last table threshold is level 15, which the scan above cannot return.
    if (xp == kXpTable[kTableLevels - 1])
        return kTableLevels;
    // Thresholds are cut below the growth curve, so the curve's inverse can
    // land one level short; the next threshold decides.
    const int k = int(std::floor(std::log(double(xp) / 170000.0) / std::log(1.25)));
    int level = k + kTableLevels;
    // E.g. 211000 gives k = 0, level 15, but xpForLevel(16) is 210000, so 16.
    if (xp >= xpForLevel(k + kTableLevels + 1))
        level++;
    return std::min(level, kLevelCap);
}

int gainLevels(CharacterSheet& sheet, int level)
{
    if (level <= 0)
        return 0;
    const int32_t target = xpForLevel(level);
    // Already at or past the threshold: nothing changes, experience included.
    if (sheet.experience >= target)
        return 0;
    const int before = levelForXp(sheet.experience);
    const int after = levelForXp(target);
    // Raised before the gain check, so experience rises even when both totals map to the same
    // level, such as at the cap.
    sheet.experience = target;
    const int gained = after - before;
    if (gained <= 0)
        return 0;
    // The rates come from a derived copy because deriving the sheet itself would add the race and
    // trait bonuses to its stored values.
    CharacterSheet derived = sheet;
    deriveStats(derived);
    for (int i = 0; i < gained; i++) {
        addSaturated(sheet.levSincePerk, 1);
        // A rate of 0 or below never grants a perk.
        if (derived.levelsPerPerk > 0 && sheet.levSincePerk >= derived.levelsPerPerk) {
            addSaturated(sheet.perksToTake, 1);
            sheet.levSincePerk = 0;
        }
        addSaturated(sheet.skillPoints, derived.skillPerLevel);
        // Half the derived endurance, rounded down, plus 3: endurance 7 adds 6 per level.
        addSaturated(sheet.maxHitPoints, derived.endurance / 2 + 3);
    }
    return gained;
}

int spendSkillPoints(CharacterSheet& sheet, int skillIndex, int points)
{
    // Out of range: the sheet is untouched and all points come back.
    if (skillIndex < 0 || skillIndex >= skill::Count)
        return points;
    int32_t& value = sheet.skills[skillIndex];
    const bool tagged = sheet.tagged[skillIndex];
    int64_t left = points;
    while (const Bracket* b = bracketOf(value)) {
        const int64_t available = int64_t(b->top) - value;
        const int64_t affordable = left / b->cost;
        // A tagged step adds 2, so half the distance rounded up; from 99 one step reaches 101 and
        // passes the top by 1.
        const int64_t steps = std::min(tagged ? (available + 1) / 2 : available, affordable);
        // Stops once the points cannot pay one step; e.g. untagged 95 with 20 points reaches 100
        // for 5, then 107 for 14, and returns 1.
        if (steps <= 0)
            break;
        value = saturateI32(value + steps * (tagged ? 2 : 1));
        left -= steps * b->cost;
        addSaturated(sheet.skillPoints, -steps * b->cost);
    }
    return int(left);
}

void distributeTaggedSkills(CharacterSheet& sheet)
{
    // With 36 points the pool is 180 and each tagged skill's share is 10.
    const int64_t pool = int64_t(sheet.skillPoints) * 5;
    if (pool < 18)
        return;
    const int64_t share = pool / 18;
    for (int k = 0; k < skill::Count; k++) {
        if (!sheet.tagged[k])
            continue;
        const int64_t budget = std::min<int64_t>(share, sheet.skillPoints);
        // Stops at the first tagged skill that finds the sheet's points used up.
        if (budget <= 0)
            return;
        // spendSkillPoints takes the spent points off skillPoints, so the next budget sees what
        // remains; the leftover it returns is not needed.
        spendSkillPoints(sheet, k, int(budget));
    }
}
