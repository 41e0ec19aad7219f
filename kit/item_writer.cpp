/*
 * Turns item, weapon, armour and inventory specs into property blocks. Each optional field passes
 * through a put helper that appends a record only when the value is set, so the order of the calls
 * fixes the record order. itemRecords can nest an "Effect" attribute block, then appends weapon or
 * armour records flat into its own block.
 */
#include "kit/item_writer.h"

#include "kit/bytes.h"
#include "kit/character_writer.h"

namespace kit {

namespace {

// Damage kinds in the same order as ArmourSpec's thresholds and resistances. Each name prefixes
// "Thresh" and "Resist".
const char* const kKinds[6] = {"normal", "energy", "fire", "gas", "explode", "electrical"};

// Skill names in the order of the 18-entry skill arrays, so index k of any such array is written
// under kSkills[k].
const char* const kSkills[18] = {"smallGuns", "bigGuns", "energyWeapons", "unarmed", "meleeWeapons",
                                 "throwing",  "firstAid", "doctor",       "sneak",   "lockpick",
                                 "steal",     "traps",    "science",      "repair",  "pilot",
                                 "barter",    "gambling", "outdoorsman"};

void putText(Esh& e, const std::string& name, const OptText& v) {
  if (v) e.text(name, *v);
}

void putInt(Esh& e, const std::string& name, const OptInt& v) {
  if (v) e.integer(name, *v);
}

void putReal(Esh& e, const std::string& name, const OptReal& v) {
  if (v) e.real(name, *v);
}

void putFlag(Esh& e, const std::string& name, const OptFlag& v) {
  if (v) e.boolean(name, *v);
}

// enabled defaults to true, so "Enable this mode" is present unless a caller clears it.
Esh modeRecords(const ModeSpec& m) {
  Esh e;
  putFlag(e, "Enable this mode", m.enabled);
  putText(e, "Display Name", m.displayName);
  putText(e, "Weapon Skill", m.weaponSkill);
  putText(e, "Animation Name", m.animationName);
  putText(e, "Range Class", m.rangeClass);
  putText(e, "Spread (Arc)", m.spread);
  putText(e, "Action Cost (type)", m.actionCostType);
  putText(e, "Impact fx", m.impactFx);
  putText(e, "Impact Sound FX", m.impactSound);
  putText(e, "Light FX", m.lightFx);
  putReal(e, "Maximum Range", m.maximumRange);
  putReal(e, "Damage Multiplier", m.damageMultiplier);
  putReal(e, "KnockOver Multiplier", m.knockOverMultiplier);
  putInt(e, "Accuracy Bonus", m.accuracyBonus);
  putInt(e, "Ammo Usage", m.ammoUsage);
  putInt(e, "Critical Chance", m.criticalChance);
  putFlag(e, "Can Call Shot", m.canCallShot);
  putFlag(e, "Has Projectile", m.hasProjectile);
  putFlag(e, "Destroy On Use", m.destroyOnUse);
  return e;
}

// Copies records, not nested bytes, so the weapon or armour fields sit at the same level as the
// item's own fields.
void appendAll(Esh& to, const Esh& from) {
  to.records.insert(to.records.end(), from.records.begin(), from.records.end());
}

}  // namespace

Esh weaponRecords(const WeaponSpec& w) {
  Esh e;
  putText(e, "EntPath", w.entPath);
  putText(e, "Display Name", w.displayName);
  putText(e, "Item Type", w.itemType);
  putText(e, "Weapon Item Type", w.weaponItemType);
  putText(e, "Sprite", w.sprite);
  putText(e, "Type of ammo", w.ammoType);
  putText(e, "Default Ammo Variant", w.ammoVariant);
  putText(e, "Sound Type", w.soundType);
  putText(e, "Default Base Damage Type", w.baseDamageType);
  putText(e, "Default Special Damage Type", w.specialDamageType);
  // shortDamageNames switches both keys together. The long form of the maximum has no space:
  // "MaximumDamage".
  putInt(e, w.shortDamageNames ? "Min Damage" : "Minimum Damage", w.minDamage);
  putInt(e, w.shortDamageNames ? "Max Damage" : "MaximumDamage", w.maxDamage);
  putInt(e, "Magazine capacity", w.magazine);
  putInt(e, "Critical Chance", w.criticalChance);
  putReal(e, "Weight", w.weight);
  // Modes keep the vector's order, and duplicate numbers produce duplicate "Mode[n]" records.
  for (const ModeSpec& m : w.modes) e.nested("Mode[" + std::to_string(m.number) + "]", modeRecords(m));
  return e;
}

Esh armourRecords(const ArmourSpec& a) {
  Esh e;
  putText(e, "EntPath", a.entPath);
  putText(e, "Display Name", a.displayName);
  putText(e, "Item Type", a.itemType);
  putText(e, "Sprite", a.sprite);
  putInt(e, "armorClass", a.armourClass);
  for (size_t k = 0; k < 6; k++) {
    // Threshold then resistance for each kind: "normalThresh", "normalResist", then
    // "energyThresh".
    putInt(e, std::string(kKinds[k]) + "Thresh", a.thresholds[k]);
    putInt(e, std::string(kKinds[k]) + "Resist", a.resistances[k]);
  }
  for (size_t k = 0; k < 18; k++) putInt(e, kSkills[k], a.skills[k]);
  return e;
}

Esh itemRecords(const ItemSpec& s) {
  Esh e;
  putText(e, "EntPath", s.entPath);
  putText(e, "Display Name", s.displayName);
  putText(e, "Item Type", s.itemType);
  putText(e, "Tag Name", s.tagName);
  putText(e, "Sprite", s.sprite);
  putText(e, "skillType", s.skillType);
  putText(e, "Ammo Type", s.ammoType);
  putText(e, "Ammo Variant", s.ammoVariant);
  putInt(e, "Remaining uses", s.remainingUses);
  putInt(e, "Count", s.count);
  putReal(e, "Weight", s.weight);
  if (s.effect) {
    // Only the skills come from effect. The seven statistics keep their default of 5, and every
    // other key is written as 0.
    CharacterSpec effect;
    effect.skills = *s.effect;
    e.nested("Effect", attributeRecords(effect));
  }
  // Both may be set. The weapon records then come before the armour records, and names such as
  // "Display Name" appear more than once.
  if (s.weapon) appendAll(e, weaponRecords(*s.weapon));
  if (s.armour) appendAll(e, armourRecords(*s.armour));
  return e;
}

std::vector<uint8_t> linkPayload(uint16_t idA) {
  std::vector<uint8_t> p;
  putU16(p, idA);
  return p;
}

Esh linkList(const std::vector<LinkRow>& rows, OptInt size) {
  Esh e;
  // A given size is written as it is, so size 5 with two rows still writes only two links.
  e.integer("IListSz", size ? *size : int32_t(rows.size()));
  for (size_t i = 0; i < rows.size(); i++) {
    e.raw("ILink" + std::to_string(i), kLinkType, linkPayload(rows[i].idA));
    putInt(e, "ILinkCnt" + std::to_string(i), rows[i].count);
  }
  return e;
}

Esh packList(const std::vector<PackRow>& rows, OptInt size) {
  Esh e;
  e.integer("IListSz", size ? *size : int32_t(rows.size()));
  for (size_t i = 0; i < rows.size(); i++) {
    // The item's whole block is nested here in place of a two-byte link payload.
    e.nested("ILink" + std::to_string(i), rows[i].item);
    putInt(e, "ILinkCnt" + std::to_string(i), rows[i].count);
  }
  return e;
}

}  // namespace kit
