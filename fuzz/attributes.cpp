// Attribute records, as an "<esh>" block or as a bare binary block: read in
// set and in add mode, then levels, derivation and skill points, which must
// keep their promises whatever the numbers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>

#include "common/bytereader.h"
#include "data/properties.h"
#include "sim/sheet.h"

namespace {

// Whole sheets compare with memcmp: no padding, so equal values are equal bytes.
static_assert(std::has_unique_object_representations_v<CharacterSheet>);

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

bool readSheet(const uint8_t* data, size_t size, CharacterSheet& sheet)
{
    std::string err;
    if (size >= 5 && std::memcmp(data, "<esh>", 5) == 0) {
        ByteReader r(data, size);
        PropertySet record;
        if (!readPropertySet(r, record, err))
            return false;
        readAttributes(record, sheet, false);
        readAttributes(record, sheet, true);
        return true;
    }
    std::span<const uint8_t> block(data, size);
    CharacterSheet before = sheet;
    if (!decodeAttributeBlock(block, sheet, false, err)) {
        // A block that fails leaves the sheet as it was.
        check(std::memcmp(&before, &sheet, sizeof sheet) == 0);
        return false;
    }
    check(decodeAttributeBlock(block, sheet, true, err));
    return true;
}

void spendEverywhere(CharacterSheet& s, int points)
{
    for (int k = 0; k < skill::Count; k++) {
        const int32_t value = s.skills[k];
        const int32_t owned = s.skillPoints;
        const int left = spendSkillPoints(s, k, points);
        check(s.skills[k] >= value);
        if (points < 0) {
            check(left == points && s.skills[k] == value);
            continue;
        }
        check(left >= 0 && left <= points);
        if (owned >= points)
            check(s.skillPoints == owned - (points - left));
    }
}

void playLevels(const CharacterSheet& read, int level)
{
    CharacterSheet s = read;
    const int32_t experience = s.experience;
    const int gained = gainLevels(s, level);
    check(gained >= 0 && gained <= 51);
    check(s.experience >= experience);
    check(levelForXp(s.experience) >= 0 && levelForXp(s.experience) <= 51);
    deriveStats(s);
    check(s.computedMaxHP >= 1 && s.computedMaxAP >= 1);
    const int32_t points = s.skillPoints;
    if (gained > 0)
        distributeTaggedSkills(s);
    check(s.skillPoints <= points);
    if (points >= 0)
        check(s.skillPoints >= 0);
    spendEverywhere(s, s.skillPoints);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CharacterSheet sheet;
    if (!readSheet(data, size, sheet))
        return 0;
    for (int level : {0, 3, 16, 52, size ? int(data[size - 1]) - 64 : 1})
        playLevels(sheet, level);
    for (int level : {-1, 1, 15, 16, 50, 51, 58, 1000})
        check(xpForLevel(level) >= 0 && levelForXp(xpForLevel(level)) <= 51);
    return 0;
}
