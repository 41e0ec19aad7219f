/*
 * Fills a CharacterSheet from an entity record. It uses the binary "esbin" attribute block when
 * that decodes, and otherwise named sub-records such as Stats, Skills and Perks. Each value read
 * either replaces the sheet's value or, with add set, is added through addSaturated, and flags are
 * ORed in. The binary block is found by a "<attribs>" marker in its first 32 bytes. The name after
 * the marker ends at a NUL, and every field is a little-endian 32-bit integer or a byte at a fixed
 * offset from that NUL.
 */
#include "sim/sheet.h"

#include <cstring>

#include "common/fail.h"
#include "data/properties.h"
#include "sim/saturate.h"

namespace {

using Field = int32_t CharacterSheet::*;

// Ties a property key to the sheet member it fills.
struct NamedField {
    std::string_view key;
    Field field;
};

// The sub-records of the named form and the values each one carries.
constexpr NamedField kDerivedFields[] = {
    {"armorClass", &CharacterSheet::armorClass},
    {"fallover", &CharacterSheet::fallover},
    {"meleeDamage", &CharacterSheet::meleeDamage},
    {"criticalChance", &CharacterSheet::criticalChance},
    {"maxHitPoints", &CharacterSheet::maxHitPoints},
    {"maxActionPoints", &CharacterSheet::maxActionPoints},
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
    {"radiationResist", &CharacterSheet::radiationResist},
    {"poisonResist", &CharacterSheet::poisonResist},
    {"maxCarryWeight", &CharacterSheet::maxCarryWeight},
    {"healRate", &CharacterSheet::healRate},
    {"bonusDamage", &CharacterSheet::bonusDamage},
    {"skillPerLevel", &CharacterSheet::skillPerLevel},
    {"levelsPerPerk", &CharacterSheet::levelsPerPerk},
};

// The integer values of the Traits sub-record; the boolean traits come from the OTraits sub-record
// instead.
constexpr NamedField kTraitsFields[] = {
    {"bonusAC", &CharacterSheet::bonusAC},
    {"race", &CharacterSheet::race},
    {"experience", &CharacterSheet::experience},
    {"skillPoints", &CharacterSheet::skillPoints},
    {"perksToTake", &CharacterSheet::perksToTake},
};

struct BlockField {
    uint32_t offset; // from the NUL that ends the name
    Field field;
};

// Offsets of 4-byte values counted from the NUL, so offset 1 is the first byte after it. Bytes at
// offsets not listed here, such as 37 to 44, are not read.
constexpr BlockField kBlockFields[] = {
    {1, &CharacterSheet::strength},
    {5, &CharacterSheet::perception},
    {9, &CharacterSheet::endurance},
    {13, &CharacterSheet::charisma},
    {17, &CharacterSheet::intelligence},
    {21, &CharacterSheet::agility},
    {25, &CharacterSheet::luck},
    {29, &CharacterSheet::experience},
    {33, &CharacterSheet::skillPoints},
    {45, &CharacterSheet::perksToTake},
    {61, &CharacterSheet::bonusAC},
    {69, &CharacterSheet::race},
    {73, &CharacterSheet::maxHitPoints},
    {77, &CharacterSheet::maxCarryWeight},
    {81, &CharacterSheet::maxActionPoints},
    {85, &CharacterSheet::radiationResist},
    {89, &CharacterSheet::poisonResist},
    {93, &CharacterSheet::armorClass},
    {97, &CharacterSheet::criticalChance},
    {101, &CharacterSheet::fallover},
    {105, &CharacterSheet::normalThresh},
    {109, &CharacterSheet::energyThresh},
    {113, &CharacterSheet::fireThresh},
    {117, &CharacterSheet::gasThresh},
    {121, &CharacterSheet::explodeThresh},
    {125, &CharacterSheet::electricalThresh},
    {129, &CharacterSheet::normalResist},
    {133, &CharacterSheet::energyResist},
    {137, &CharacterSheet::fireResist},
    {141, &CharacterSheet::gasResist},
    {145, &CharacterSheet::explodeResist},
    {149, &CharacterSheet::electricalResist},
    {157, &CharacterSheet::healRate},
    {161, &CharacterSheet::meleeDamage},
    {165, &CharacterSheet::bonusDamage},
    {169, &CharacterSheet::skillPerLevel},
    {173, &CharacterSheet::levelsPerPerk},
};

// Skills are 4-byte integers from offset 177, one per skill. Tag flags and trait flags are single
// bytes from 249 and 267, where nonzero means set.
constexpr uint32_t kBlockSkills = 177;
constexpr uint32_t kBlockTags = 249;
constexpr uint32_t kBlockTraits = 267;
// A block is rejected unless at least this many bytes remain from the NUL onward.
constexpr uint64_t kBlockTable = 789; // bytes from the name's NUL on, that NUL included
constexpr std::string_view kMarker = "<attribs>";
constexpr size_t kMarkerWindow = 32;
// The name scan starts 10 bytes after the marker's start, one byte past the nine-character marker.
constexpr size_t kNameAfterMarker = 10;

// In replace mode the 64-bit value is narrowed to int32_t. Every caller here passes a 32-bit
// value, so nothing is lost.
void store(int32_t& value, int64_t read, bool add)
{
    if (add)
        addSaturated(value, read);
    else
        value = int32_t(read);
}

void storeFlag(bool& flag, bool read, bool add)
{
    flag = add ? flag || read : read;
}

// A key getInt does not find leaves the value as it was, in both modes.
void readInt(const PropertySet& set, std::string_view key, int32_t& value, bool add)
{
    int32_t v = 0;
    if (getInt(set, key, v))
        store(value, v, add);
}

void readFlag(const PropertySet& set, std::string_view key, bool& flag, bool add)
{
    bool v = false;
    if (getBool(set, key, v))
        storeFlag(flag, v, add);
}

template <size_t N>
void readFields(const PropertySet& set, const NamedField (&fields)[N], CharacterSheet& s, bool add)
{
    for (const NamedField& f : fields)
        readInt(set, f.key, s.*f.field, add);
}

void readStats(const PropertySet& set, CharacterSheet& s, bool add)
{
    // The seven stats come from the first seven entries of kStatKeys and kStatFields, paired by
    // index.
    for (size_t i = 0; i < 7; i++)
        readInt(set, kStatKeys[i], s.*kStatFields[i], add);
}

void readSkills(const PropertySet& set, CharacterSheet& s, bool add)
{
    for (int k = 0; k < skill::Count; k++) {
        readInt(set, kSkillNames[k], s.skills[k], add);
        // The tag flag for a skill is stored under the skill's name prefixed with "tg".
        readFlag(set, "tg" + std::string(kSkillNames[k]), s.tagged[k], add);
    }
}

void readTraitFlags(const PropertySet& set, CharacterSheet& s, bool add)
{
    for (int t = 0; t < trait::Count; t++)
        readFlag(set, kTraitNames[t], s.traits[t], add);
}

void readPerks(const PropertySet& set, CharacterSheet& s, bool add)
{
    for (int p = 0; p < perk::Count; p++)
        readInt(set, kPerkKeys[p], s.perks[p], add);
}

// Each present sub-record is handed to its reader; whether any was there is
// the caller's answer.
bool readSubRecords(const PropertySet& record, CharacterSheet& s, bool add)
{
    // sub is reused for each sub-record. any becomes true once getNested finds one, even if that
    // sub-record holds none of the keys read.
    bool any = false;
    PropertySet sub;
    auto with = [&](std::string_view name, auto&& read) {
        if (getNested(record, name, sub)) {
            read(sub);
            any = true;
        }
    };
    with("Stats", [&](const PropertySet& set) { readStats(set, s, add); });
    with("DerivedStats", [&](const PropertySet& set) { readFields(set, kDerivedFields, s, add); });
    with("Traits", [&](const PropertySet& set) { readFields(set, kTraitsFields, s, add); });
    with("OTraits", [&](const PropertySet& set) { readTraitFlags(set, s, add); });
    with("Skills", [&](const PropertySet& set) { readSkills(set, s, add); });
    with("Perks", [&](const PropertySet& set) { readPerks(set, s, add); });
    return any;
}

int32_t i32At(const uint8_t* p)
{
    // Little-endian: bytes 0x10, 0, 0, 0 give 16, and four 0xFF bytes give -1.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Start of the marker, or the window's size when it is not wholly inside it.
size_t findMarker(std::span<const uint8_t> data)
{
    // i stops at 23, the last start where the nine-byte marker still ends within 32 bytes. Since
    // 32 can never be a match, it serves as the not-found value.
    for (size_t i = 0; i + kMarker.size() <= kMarkerWindow && i + kMarker.size() <= data.size(); i++)
        if (std::memcmp(data.data() + i, kMarker.data(), kMarker.size()) == 0)
            return i;
    return kMarkerWindow;
}

void applyTable(const uint8_t* table, CharacterSheet& s, bool add)
{
    // table points at the name's NUL, which is offset 0 for every field.
    for (const BlockField& f : kBlockFields)
        store(s.*f.field, i32At(table + f.offset), add);
    for (int k = 0; k < skill::Count; k++) {
        store(s.skills[k], i32At(table + kBlockSkills + 4 * k), add);
        storeFlag(s.tagged[k], table[kBlockTags + k] != 0, add);
    }
    for (int t = 0; t < trait::Count; t++)
        storeFlag(s.traits[t], table[kBlockTraits + t] != 0, add);
}

} // namespace

bool decodeAttributeBlock(std::span<const uint8_t> data, CharacterSheet& sheet, bool add, std::string& err)
{
    size_t marker = findMarker(data);
    if (marker == kMarkerWindow)
        return fail(err, "no <attribs> marker");
    if (data.size() <= marker + kMarker.size())
        return fail(err, "attribute block too short");
    size_t end = marker + kNameAfterMarker;
    while (end < data.size() && data[end] != 0)
        end++;
    if (end >= data.size())
        return fail(err, "unterminated attribute name");
    // Example: a marker at 0 and a two-byte name at 10 and 11 put the NUL at 12, so the data must
    // hold at least 801 bytes.
    if (uint64_t(data.size() - end) < kBlockTable)
        return fail(err, "attribute block too short");
    applyTable(data.data() + end, sheet, add);
    return true;
}

bool readAttributes(const PropertySet& record, CharacterSheet& sheet, bool add)
{
    // levSincePerk is read from the record itself, whichever source supplies the rest.
    readInt(record, "levSincePerk", sheet.levSincePerk, add);
    const Property* block = findProperty(record, "esbin");
    std::string err;
    // Returns true as soon as the block decodes. A block that is absent, empty or fails to decode
    // falls back to the sub-records, its error text dropped, and the result is then whether any
    // sub-record was found.
    if (block && !block->payload.empty() && decodeAttributeBlock(block->payload, sheet, add, err))
        return true;
    return readSubRecords(record, sheet, add);
}
