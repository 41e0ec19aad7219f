/*
 * Checks a CharacterSpec against fixed key tables, then writes it in two forms. attributeRecords
 * builds nested Esh records grouped as Stats, DerivedStats, Traits, OTraits, Skills and Perks.
 * attributeBlock writes a marker, NUL, the name and a fixed 789-byte table, which
 * attributeBlockRecord wraps in a raw Esh record. Both forms read values through valueOf, so a key
 * gives the same number in each. checkSpec runs first in both, so an unknown name throws before
 * any bytes are built.
 */
#include "kit/character_writer.h"

#include <stdexcept>

#include "kit/bytes.h"

namespace kit {

namespace {

// The order matches spec.special: valueOf returns special[i] for kStats[i].
const char* const kStats[7] = {"strength", "perception", "endurance", "charisma",
                               "intelligence", "agility", "luck"};

// Derived values come only from spec.values; a key not listed there writes 0.
const char* const kDerived[] = {
    "armorClass",   "fallover",        "meleeDamage",      "criticalChance", "maxHitPoints",
    "maxActionPoints", "normalThresh", "energyThresh",     "fireThresh",     "gasThresh",
    "explodeThresh", "electricalThresh", "normalResist",   "energyResist",   "fireResist",
    "gasResist",    "explodeResist",   "electricalResist", "radiationResist", "poisonResist",
    "maxCarryWeight", "healRate",      "bonusDamage",      "skillPerLevel",  "levelsPerPerk"};

const char* const kTraitValues[] = {"bonusAC", "race", "experience", "skillPoints", "perksToTake"};

// Position k here is also skills[k], the tag byte kTagOffset + k and the 4-byte slot kSkillOffset
// + 4k.
const char* const kSkills[18] = {"smallGuns", "bigGuns", "energyWeapons", "unarmed", "meleeWeapons",
                                 "throwing",  "firstAid", "doctor",       "sneak",   "lockpick",
                                 "steal",     "traps",    "science",      "repair",  "pilot",
                                 "barter",    "gambling", "outdoorsman"};

// Trait t sets the flag byte kTraitOffset + t, so this order fixes the block layout.
const char* const kTraits[38] = {
    "fastMetabolism", "bruiser",      "smallFrame",        "oneHander",     "finesse",
    "kamikaze",       "heavyHanded",  "fastShot",          "bloodyMess",    "jinxed",
    "goodNatured",    "chemReliant",  "chemResistant",     "nightPerson",   "skilled",
    "gifted",         "glowingOne",   "techWizard",        "fearTheReaper", "vatSkin",
    "hamFisted",      "domesticated", "rabid",             "tightNuts",     "targetingComputer",
    "betaSoftware",   "empShielding", "Human",             "Ghoul",         "Mutant",
    "RobotHumanoid",  "Deathclaw",    "Dog",               "doAdrenalineRush", "doDieHard",
    "doHthEvade",     "doDrunkenMaster", "doNightPerson"};

const char* const kPerks[10] = {"sharpshooter", "bonusRangedDamage", "betterCriticals", "bonusMove",
                                "steadyArm",    "silentrunning",     "adrenalineRush",  "hthEvade",
                                "dieHard",      "healer"};

// One 4-byte little-endian value in the block: the key valueOf looks up, and its offset.
struct Slot {
  const char* key;
  uint32_t offset;
};

// Where each value sits, counted from the NUL that ends the name.
const Slot kBlockSlots[] = {
    {"strength", 1},          {"perception", 5},      {"endurance", 9},       {"charisma", 13},
    {"intelligence", 17},     {"agility", 21},        {"luck", 25},           {"experience", 29},
    {"skillPoints", 33},      {"perksToTake", 45},    {"bonusAC", 61},        {"race", 69},
    {"maxHitPoints", 73},     {"maxCarryWeight", 77}, {"maxActionPoints", 81}, {"radiationResist", 85},
    {"poisonResist", 89},     {"armorClass", 93},     {"criticalChance", 97}, {"fallover", 101},
    {"normalThresh", 105},    {"energyThresh", 109},  {"fireThresh", 113},    {"gasThresh", 117},
    {"explodeThresh", 121},   {"electricalThresh", 125}, {"normalResist", 129}, {"energyResist", 133},
    {"fireResist", 137},      {"gasResist", 141},     {"explodeResist", 145}, {"electricalResist", 149},
    {"healRate", 157},        {"meleeDamage", 161},   {"bonusDamage", 165},   {"skillPerLevel", 169},
    {"levelsPerPerk", 173}};

// The 18 skills take 72 bytes, 177 to 248, so the tag bytes start right after, at 249. The 18 tags
// end at 266 and the 38 trait flags fill 267 to 304.
constexpr uint32_t kSkillOffset = 177;
constexpr uint32_t kTagOffset = 249;
constexpr uint32_t kTraitOffset = 267;
// Bytes that no slot writes keep this value, such as 37 to 44 between skillPoints and perksToTake,
// and everything after 304.
constexpr uint8_t kFiller = 0xA5;

// A linear search by string equality; the tables are small.
template <size_t N>
bool listed(const char* const (&keys)[N], const std::string& key) {
  for (const char* k : keys)
    if (key == k) return true;
  return false;
}

bool contains(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// A key in spec.values must be a derived value or a trait value. Statistics are rejected there
// because they come only from spec.special. Any failure throws invalid_argument naming the key.
void checkSpec(const CharacterSpec& spec) {
  for (const auto& [key, value] : spec.values)
    if (!listed(kDerived, key) && !listed(kTraitValues, key))
      throw std::invalid_argument("unknown attribute key " + key);
  for (const std::string& t : spec.traits)
    if (!listed(kTraits, t)) throw std::invalid_argument("unknown trait " + t);
  for (const std::string& t : spec.tags)
    if (!listed(kSkills, t)) throw std::invalid_argument("unknown skill " + t);
  for (const auto& [key, rank] : spec.perks)
    if (!listed(kPerks, key)) throw std::invalid_argument("unknown perk " + key);
}

// The character's value for a key: a statistic, a listed value, or 0.
int32_t valueOf(const CharacterSpec& spec, const std::string& key) {
  for (size_t i = 0; i < 7; i++)
    if (key == kStats[i]) return spec.special[i];
  int32_t v = 0;
  // If a key appears more than once, the last entry wins; a missing key gives 0.
  for (const auto& [k, value] : spec.values)
    if (k == key) v = value;
  return v;
}

// Same rule as valueOf for perks: the last matching rank wins, and an absent perk gives 0.
int32_t rankOf(const CharacterSpec& spec, const char* key) {
  int32_t v = 0;
  for (const auto& [k, rank] : spec.perks)
    if (k == key) v = rank;
  return v;
}

template <size_t N>
Esh ints(const CharacterSpec& spec, const char* const (&keys)[N]) {
  Esh e;
  for (const char* k : keys) e.integer(k, valueOf(spec, k));
  return e;
}

// Writes v little-endian at offset with no bounds check, so offset + 3 must be inside the table.
// The largest offset used is 248, for the last skill.
void putAt(std::vector<uint8_t>& table, uint32_t offset, int32_t v) {
  for (int i = 0; i < 4; i++) table[offset + i] = uint8_t(uint32_t(v) >> (8 * i));
}

// The 789 bytes from B on, B (the name's NUL) first.
std::vector<uint8_t> blockTable(const CharacterSpec& spec) {
  std::vector<uint8_t> table(789, kFiller);
  // Byte 0 is the NUL that ends the name; the slot offsets count from it.
  table[0] = 0;
  for (const Slot& s : kBlockSlots) putAt(table, s.offset, valueOf(spec, s.key));
  for (uint32_t k = 0; k < 18; k++) {
    putAt(table, kSkillOffset + 4 * k, spec.skills[k]);
    table[kTagOffset + k] = contains(spec.tags, kSkills[k]) ? 1 : 0;
  }
  for (uint32_t t = 0; t < 38; t++) table[kTraitOffset + t] = contains(spec.traits, kTraits[t]) ? 1 : 0;
  return table;
}

}  // namespace

Esh attributeRecords(const CharacterSpec& spec) {
  checkSpec(spec);
  Esh otraits, skills, perks;
  // Every trait gets a boolean, true only if it is named in spec.traits.
  for (const char* t : kTraits) otraits.boolean(t, contains(spec.traits, t));
  for (size_t k = 0; k < 18; k++) {
    skills.integer(kSkills[k], spec.skills[k]);
    // Each tag flag is a boolean named "tg" plus the skill, for example "tgsmallGuns".
    skills.boolean(std::string("tg") + kSkills[k], contains(spec.tags, kSkills[k]));
  }
  for (const char* p : kPerks) perks.integer(p, rankOf(spec, p));
  return Esh()
      .integer("levSincePerk", spec.levSincePerk)
      .nested("Stats", ints(spec, kStats))
      .nested("DerivedStats", ints(spec, kDerived))
      .nested("Traits", ints(spec, kTraitValues))
      .nested("OTraits", otraits)
      .nested("Skills", skills)
      .nested("Perks", perks);
}

std::vector<uint8_t> attributeBlock(const CharacterSpec& spec, const AttributeBlockShape& shape) {
  checkSpec(spec);
  // markerAt filler '.' bytes come before the marker, which moves the whole block by that amount.
  std::vector<uint8_t> out(shape.markerAt, '.');
  putStr(out, shape.marker ? "<attribs>" : "<attribz>");
  putU8(out, 0);
  putStr(out, spec.name);
  // Without nameEnds the output stops right after the name, with no NUL, because that NUL is the
  // table's first byte.
  if (!shape.nameEnds) return out;
  std::vector<uint8_t> table = blockTable(spec);
  // A negative tableBytes also leaves the name unterminated, for the same reason.
  if (shape.tableBytes < 0) return out;
  // The table is cut or padded with filler to tableBytes. For example, 50 keeps strength through
  // perksToTake (45 to 48), and 0 drops even the name's NUL.
  table.resize(size_t(shape.tableBytes), kFiller);
  putBytes(out, table.data(), table.size());
  return out;
}

Esh attributeBlockRecord(const CharacterSpec& spec, const AttributeBlockShape& shape) {
  // levSincePerk comes first, then the block as raw bytes typed kAttributeBlockType under the name
  // "esbin".
  return Esh()
      .integer("levSincePerk", spec.levSincePerk)
      .raw("esbin", kAttributeBlockType, attributeBlock(spec, shape));
}

}  // namespace kit
