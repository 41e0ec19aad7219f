#pragma once
// Attribute records of actors ("Attributes", "Modifiers"), in the two forms
// the data uses: named sub-records, or one binary "esbin" block.
//
// Named form (attributeRecords), every key written, values 0 unless given:
// - "levSincePerk" (int);
// - "Stats": the seven statistics; "DerivedStats": armour class, fallover,
//   melee damage, critical chance, the two stored maxima, six thresholds, six
//   resistances, radiation and poison resistance, carry weight, heal rate,
//   bonus damage, skill per level, levels per perk; "Traits": bonusAC, race,
//   experience, skillPoints, perksToTake (all ints);
// - "OTraits": one bool per trait name; "Skills": one int per skill name and
//   a bool "tg" + skill name; "Perks": one int per perk rank.
//
// Binary form (attributeBlock): filler, "<attribs>", one NUL, the name text,
// a NUL at position B, then i32 little-endian values at offsets from B
// (strength at 1, perception 5, endurance 9, charisma 13, intelligence 17,
// agility 21, luck 25, experience 29, skillPoints 33, perksToTake 45, bonusAC
// 61, race 69, maxHitPoints 73, maxCarryWeight 77, maxActionPoints 81,
// radiationResist 85, poisonResist 89, armorClass 93, criticalChance 97,
// fallover 101, thresholds 105.., resistances 129.., healRate 157,
// meleeDamage 161, bonusDamage 165, skillPerLevel 169, levelsPerPerk 173,
// skills 177 + 4k), tag bytes at B + 249 + k, trait bytes at B + 267 + t; 789
// bytes from B on. Unused bytes are 0xA5 so that a reader off by a few bytes
// sees nonsense. Nothing is validated: the shape can be made to lie.
//
// Both forms are kit::Esh or bytes, to be nested into an entity template:
//   kit::Esh().nested("Attributes", kit::attributeRecords(spec))

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "kit/esh.h"

namespace kit {

struct CharacterSpec {
  std::array<int32_t, 7> special{5, 5, 5, 5, 5, 5, 5};  // ST, PE, EN, CH, IN, AG, LK
  std::array<int32_t, 18> skills{};                      // skill order, smallGuns first
  // Any other stored int by its key ("armorClass", "experience", "maxHitPoints" ...).
  // An unknown key throws std::invalid_argument, so a typo cannot pass for a 0.
  std::vector<std::pair<std::string, int32_t>> values{};
  std::vector<std::string> traits{};  // trait names set: "Human", "gifted", "doDieHard" ...
  std::vector<std::string> tags{};    // skill names tagged: "smallGuns" ...
  std::vector<std::pair<std::string, int32_t>> perks{};  // ranks by key; the block has none
  int32_t levSincePerk = 0;
  std::string name = "recruit";  // the block's name text
};

Esh attributeRecords(const CharacterSpec& spec);

struct AttributeBlockShape {
  size_t markerAt = 0;       // filler bytes ('.') before the marker
  bool marker = true;        // false: "<attribz>" in its place
  bool nameEnds = true;      // false: the name runs to the end of the data, nothing after it
  int64_t tableBytes = 789;  // bytes written from B on; fewer cut the table (0: no NUL either), more add filler
};

std::vector<uint8_t> attributeBlock(const CharacterSpec& spec, const AttributeBlockShape& shape = {});

// The property type the block is stored under; readers take any type.
constexpr uint32_t kAttributeBlockType = 7;

// "levSincePerk" and the "esbin" property holding the block.
Esh attributeBlockRecord(const CharacterSpec& spec, const AttributeBlockShape& shape = {});

}  // namespace kit
