/*
 * Builds the corpus for the attribute-record target from two character sheets: a plausible veteran
 * and one set to the edges of the int32 range. Each sheet is written as named records, as a binary
 * block, or with both together, and the block is also written in deliberately altered shapes
 * (marker placement, table size, unterminated name).
 */
#include "fuzz/seeds_sheet.h"

#include <cstdint>
#include <limits>

#include "kit/character_writer.h"

namespace {

kit::CharacterSpec veteran()
{
    kit::CharacterSpec spec;
    spec.special = {6, 5, 5, 4, 5, 6, 5};
    // Eighteen skill values, mostly zero.
    spec.skills = {10, 0, 0, 5, 0, 0, 0, 0, 98, 0, 0, 0, 0, 124, 0, 0, 0, 299};
    spec.values = {{"experience", 4000}, {"skillPoints", 40}, {"levelsPerPerk", 1}, {"maxHitPoints", 3}};
    spec.traits = {"Human", "gifted", "hamFisted", "doHthEvade", "nightPerson", "doDieHard"};
    spec.tags = {"sneak", "repair", "outdoorsman"};
    spec.perks = {{"hthEvade", 2}, {"dieHard", 1}, {"adrenalineRush", 1}};
    spec.name = "Ash";
    return spec;
}

kit::CharacterSpec extreme()
{
    // -high is INT32_MIN + 1, so the negative values stop one short of the lowest int32.
    constexpr int32_t high = std::numeric_limits<int32_t>::max();
    kit::CharacterSpec spec;
    spec.special = {high, -high, high, -high, high, high, -high};
    spec.skills.fill(high);
    spec.values = {{"skillPoints", high}, {"experience", -high}, {"maxActionPoints", -high}};
    spec.traits = {"RobotHumanoid", "bruiser", "empShielding"};
    spec.tags = {"smallGuns", "bigGuns"};
    return spec;
}

} // namespace

std::vector<NamedSeed> attributeSeeds()
{
    kit::CharacterSpec v = veteran();
    // Block shapes: the marker moved to 24, a 788-byte table, and a name left unterminated.
    kit::AttributeBlockShape late;
    late.markerAt = 24;
    kit::AttributeBlockShape shortTable;
    shortTable.tableBytes = 788;
    kit::AttributeBlockShape open;
    open.nameEnds = false;
    kit::Esh both = kit::attributeRecords(v);
    // Named records plus an "esbin" raw block built with the short table, both in one record set.
    both.raw("esbin", kit::kAttributeBlockType, kit::attributeBlock(v, shortTable));
    // Only a few fields in nested groups, with no full sheet around them.
    kit::Esh modifiers = kit::Esh()
        .integer("levSincePerk", 2)
        .nested("Stats", kit::Esh().integer("strength", 2))
        .nested("OTraits", kit::Esh().boolean("Human", false).boolean("skilled", true))
        .nested("Skills", kit::Esh().integer("sneak", 5).boolean("tglockpick", true));
    return {{"named.esh", kit::attributeRecords(v).bytes()},
            {"block.esh", kit::attributeBlockRecord(v).bytes()},
            {"fallback.esh", both.bytes()},
            {"modifiers.esh", modifiers.bytes()},
            {"extreme.esh", kit::attributeRecords(extreme()).bytes()},
            {"block.bin", kit::attributeBlock(v)},
            {"extreme.bin", kit::attributeBlock(extreme())},
            {"late.bin", kit::attributeBlock(v, late)},
            {"short.bin", kit::attributeBlock(v, shortTable)},
            {"open.bin", kit::attributeBlock(v, open)}};
}
