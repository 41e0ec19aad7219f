/*
 * Turns kit-written attribute records into sheets through the engine's own readers, and sheets
 * back into text. parse feeds the record's bytes to readPropertySet, read passes that set to
 * readAttributes on a default sheet, and derived runs deriveStats on the result. describe and
 * valueByKey both walk the hand-written kInts table, so its order sets the order of the text and
 * its keys are the only ones valueByKey accepts.
 */
#include "tests/sim/sheet_support.h"

#include <gtest/gtest.h>

#include "common/bytereader.h"

namespace sheet_support {

namespace {

// Pairs a data key with a pointer to the int32_t sheet member it names, so one table serves both
// reading a field through s.*field and finding a field by its key.
struct Named {
    const char* key;
    int32_t CharacterSheet::*field;
};

// Written out here rather than taken from the engine, so that a field the
// engine maps to the wrong key shows up as a wrong value.
const Named kInts[] = {
    {"strength", &CharacterSheet::strength},
    {"perception", &CharacterSheet::perception},
    {"endurance", &CharacterSheet::endurance},
    {"charisma", &CharacterSheet::charisma},
    {"intelligence", &CharacterSheet::intelligence},
    {"agility", &CharacterSheet::agility},
    {"luck", &CharacterSheet::luck},
    {"armorClass", &CharacterSheet::armorClass},
    {"normalThresh", &CharacterSheet::normalThresh},
    {"energyThresh", &CharacterSheet::energyThresh},
    {"fireThresh", &CharacterSheet::fireThresh},
    {"gasThresh", &CharacterSheet::gasThresh},
    {"explodeThresh", &CharacterSheet::explodeThresh},
    {"electricalThresh", &CharacterSheet::electricalThresh},
    {"normalResist", &CharacterSheet::normalResist},
    {"energyResist", &CharacterSheet::energyResist},
    {"fireResist", &CharacterSheet::fireResist},
    {"gasResist", &CharacterSheet::gasResist},
    {"explodeResist", &CharacterSheet::explodeResist},
    {"electricalResist", &CharacterSheet::electricalResist},
    {"fallover", &CharacterSheet::fallover},
    {"meleeDamage", &CharacterSheet::meleeDamage},
    {"criticalChance", &CharacterSheet::criticalChance},
    {"maxHitPoints", &CharacterSheet::maxHitPoints},
    {"maxActionPoints", &CharacterSheet::maxActionPoints},
    {"radiationResist", &CharacterSheet::radiationResist},
    {"poisonResist", &CharacterSheet::poisonResist},
    {"maxCarryWeight", &CharacterSheet::maxCarryWeight},
    {"healRate", &CharacterSheet::healRate},
    {"bonusDamage", &CharacterSheet::bonusDamage},
    {"skillPerLevel", &CharacterSheet::skillPerLevel},
    {"levelsPerPerk", &CharacterSheet::levelsPerPerk},
    {"bonusAC", &CharacterSheet::bonusAC},
    {"race", &CharacterSheet::race},
    {"experience", &CharacterSheet::experience},
    {"skillPoints", &CharacterSheet::skillPoints},
    {"perksToTake", &CharacterSheet::perksToTake},
    {"levSincePerk", &CharacterSheet::levSincePerk},
    {"computedMaxHP", &CharacterSheet::computedMaxHP},
    {"computedMaxAP", &CharacterSheet::computedMaxAP},
};

} // namespace

PropertySet parse(const kit::Esh& esh)
{
    // The bytes are held in a local for the whole read, since the reader is built over them.
    std::vector<uint8_t> bytes = esh.bytes();
    ByteReader r(bytes);
    PropertySet set;
    std::string err;
    // EXPECT rather than ASSERT: a failed read marks the test failed with the reader's message,
    // but the function still returns whatever the set holds.
    EXPECT_TRUE(readPropertySet(r, set, err)) << err;
    return set;
}

CharacterSheet read(const kit::Esh& record)
{
    CharacterSheet s;
    readAttributes(parse(record), s, false);
    return s;
}

CharacterSheet derived(const kit::CharacterSpec& spec)
{
    CharacterSheet s = read(kit::attributeRecords(spec));
    deriveStats(s);
    return s;
}

std::string describe(const CharacterSheet& s)
{
    std::string out;
    auto line = [&](std::string_view key, int64_t v) {
        // Each value is widened to int64_t, so a strength of 5 becomes the line "strength=5\n".
        out += std::string(key) + "=" + std::to_string(v) + "\n";
    };
    for (const Named& n : kInts)
        line(n.key, s.*n.field);
    // Each skill gives two lines, its value and then its tagged flag under the skill's key with
    // "tg" in front. All skills come before any trait or perk.
    for (int k = 0; k < skill::Count; k++) {
        line(kSkillNames[k], s.skills[k]);
        line("tg" + std::string(kSkillNames[k]), s.tagged[k]);
    }
    for (int t = 0; t < trait::Count; t++)
        line(kTraitNames[t], s.traits[t]);
    for (int p = 0; p < perk::Count; p++)
        line(kPerkKeys[p], s.perks[p]);
    return out;
}

int32_t& valueByKey(CharacterSheet& s, const std::string& key)
{
    // A linear search of kInts, where the first entry whose key matches wins.
    for (const Named& n : kInts)
        if (key == n.key)
            return s.*n.field;
    // ADD_FAILURE lets the test go on. An unknown key then gets a static int that every such call
    // shares and that belongs to no sheet, so writes through it change no sheet.
    ADD_FAILURE() << "no field " << key;
    static int32_t none = 0;
    return none;
}

} // namespace sheet_support
