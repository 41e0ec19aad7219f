#pragma once
// Property records of what entities carry: weapons with their "Mode[n]"
// sub-records, armour, item rows, links (type 17: the u16 idA of the slot
// they name) and the two inventory forms, a list of links and a list of
// embedded item records.
//
// Optional values are written only when set, so a test can leave a property
// out and see what a reader does without it. Nothing is validated: mode
// numbers, list sizes and counts can be made to lie.
//
// Weapon record names: "EntPath", "Display Name", "Item Type", "Weapon Item
// Type", "Sprite", "Type of ammo", "Default Ammo Variant", "Sound Type",
// "Default Base Damage Type", "Default Special Damage Type", "Minimum Damage"
// and "MaximumDamage" (or "Min Damage" and "Max Damage"), "Magazine
// capacity", "Critical Chance" (ints), "Weight" (float), then the modes.
//
// Mode record names: "Enable this mode" (bool), "Display Name", "Weapon
// Skill", "Animation Name", "Range Class", "Spread (Arc)", "Action Cost
// (type)", "Impact fx", "Impact Sound FX", "Light FX" (texts), "Maximum
// Range", "Damage Multiplier", "KnockOver Multiplier" (floats), "Accuracy
// Bonus", "Ammo Usage", "Critical Chance" (ints), "Can Call Shot", "Has
// Projectile", "Destroy On Use" (bools).
//
// Armour values are stored under the attribute keys: "armorClass",
// "<kind>Thresh" and "<kind>Resist" for the six damage kinds, and one
// modifier per skill name.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/esh.h"

namespace kit {

using OptText = std::optional<std::string>;
using OptInt = std::optional<int32_t>;
using OptReal = std::optional<float>;
using OptFlag = std::optional<bool>;

struct ModeSpec {
  int number = 0;       // the n of "Mode[n]"; any value, so records past 5 can be made
  OptFlag enabled = true;  // "Enable this mode"
  OptText displayName{}, weaponSkill{}, animationName{}, rangeClass{}, spread{}, actionCostType{},
      impactFx{}, impactSound{}, lightFx{};
  OptReal maximumRange{}, damageMultiplier{}, knockOverMultiplier{};
  OptInt accuracyBonus{}, ammoUsage{}, criticalChance{};
  OptFlag canCallShot{}, hasProjectile{}, destroyOnUse{};
};

struct WeaponSpec {
  OptText entPath{}, displayName{};
  OptText itemType = "Weapon";  // "Item Type": what a hand record is checked for
  OptText weaponItemType{}, sprite{}, ammoType{}, ammoVariant{}, soundType{}, baseDamageType{},
      specialDamageType{};
  OptInt minDamage{}, maxDamage{};
  bool shortDamageNames = false;  // "Min Damage" / "Max Damage"
  OptInt magazine{}, criticalChance{};
  OptReal weight{};
  std::vector<ModeSpec> modes{};  // written in this order
};

Esh weaponRecords(const WeaponSpec& spec);

struct ArmourSpec {
  OptText entPath{}, displayName{};
  OptText itemType = "Armour";
  OptText sprite{};
  OptInt armourClass{};
  std::array<OptInt, 6> thresholds{}, resistances{};  // normal, energy, fire, gas, explode, electrical
  std::array<OptInt, 18> skills{};                    // skill order, smallGuns first
};

Esh armourRecords(const ArmourSpec& spec);

struct ItemSpec {
  OptText entPath{}, displayName{}, itemType{}, tagName{}, sprite{}, skillType{};
  OptText ammoType{}, ammoVariant{};  // "Ammo Type", "Ammo Variant"
  OptInt remainingUses{}, count{};
  OptReal weight{};
  // An "Effect" attribute record whose skills are these (skill order).
  std::optional<std::array<int32_t, 18>> effect{};
  // Records appended after the item's own, for weapon and armour items.
  std::optional<WeaponSpec> weapon{};
  std::optional<ArmourSpec> armour{};
};

Esh itemRecords(const ItemSpec& spec);

constexpr uint32_t kLinkType = 17;

// The payload of a link: the slot's idA, u16 little-endian.
std::vector<uint8_t> linkPayload(uint16_t idA);

// A link list: "IListSz", then per row "ILink<n>" (a link) and, when the row
// has a count, "ILinkCnt<n>".
struct LinkRow {
  uint16_t idA = 0;
  OptInt count{};
};
Esh linkList(const std::vector<LinkRow>& rows, OptInt size = {});  // size: "IListSz" instead of rows.size()

// An inventory that embeds its items: "ILink<n>" is the item's own record.
struct PackRow {
  Esh item{};
  OptInt count{};  // "ILinkCnt<n>"
};
Esh packList(const std::vector<PackRow>& rows, OptInt size = {});

}  // namespace kit
