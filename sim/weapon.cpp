// Weapons, their modes and armour, read from property records.
#include <string>

#include "data/properties.h"
#include "sim/items.h"

namespace {

// Pairs a record key with the WeaponMode string member it fills, so readWeaponMode reads every
// text value in one loop.
struct TextField {
    std::string_view key;
    std::string WeaponMode::*field;
};

constexpr TextField kModeTexts[] = {
    {"Display Name", &WeaponMode::displayName},
    {"Weapon Skill", &WeaponMode::weaponSkill},
    {"Animation Name", &WeaponMode::animationName},
    {"Range Class", &WeaponMode::rangeClass},
    {"Spread (Arc)", &WeaponMode::spread},
    {"Action Cost (type)", &WeaponMode::actionCostType},
    {"Impact fx", &WeaponMode::impactFx},
    {"Impact Sound FX", &WeaponMode::impactSound},
    {"Light FX", &WeaponMode::lightFx},
};

struct WeaponText {
    std::string_view key;
    std::string WeaponRecord::*field;
};

// The same pairing for the weapon's own text values, used by readWeapon.
constexpr WeaponText kWeaponTexts[] = {
    {"EntPath", &WeaponRecord::entityPath},
    {"Display Name", &WeaponRecord::displayName},
    {"Weapon Item Type", &WeaponRecord::itemType},
    {"Sprite", &WeaponRecord::spritePath},
    {"Type of ammo", &WeaponRecord::ammoType},
    {"Default Ammo Variant", &WeaponRecord::defaultAmmoVariant},
    {"Sound Type", &WeaponRecord::soundType},
    {"Default Base Damage Type", &WeaponRecord::baseDamageType},
    {"Default Special Damage Type", &WeaponRecord::specialDamageType},
};

void readFloat(const PropertySet& set, std::string_view key, float& out)
{
    float v = 0;
    // A value read passes through finiteOrZero; when getFloat finds nothing, out keeps its
    // previous value.
    if (getFloat(set, key, v))
        out = finiteOrZero(v);
}

// The first of two names the data uses for one value.
void readIntEither(const PropertySet& set, std::string_view first, std::string_view second, int32_t& out)
{
    // The second name is tried only when the first is absent; with neither, out is left as it was.
    if (!getInt(set, first, out))
        getInt(set, second, out);
}

// Melee and punch modes carry no range of their own; they reach two metres.
bool meleeRangeClass(const std::string& rangeClass)
{
    return rangeClass.empty() || rangeClass == "Melee" || rangeClass == "Punch";
}

std::string itemTypeOf(const PropertySet& record)
{
    // Starts empty, so a record whose getString call writes nothing yields an empty type and
    // matches no item class.
    std::string t;
    getString(record, "Item Type", t);
    return t;
}

} // namespace

bool isArmourClass(std::string_view className)
{
    // Both spellings of the class name count.
    return className == "Armour" || className == "Armor";
}

WeaponMode readWeaponMode(const PropertySet& mode, int32_t number)
{
    WeaponMode m;
    m.number = number;
    getBool(mode, "Enable this mode", m.enabled);
    for (const TextField& f : kModeTexts)
        getString(mode, f.key, m.*f.field);
    readFloat(mode, "Maximum Range", m.maximumRange);
    // The two-metre default applies only when the read range is 0 or below and the range class is
    // empty, Melee or Punch.
    if (m.maximumRange <= 0 && meleeRangeClass(m.rangeClass))
        m.maximumRange = 2.0f;
    readFloat(mode, "Damage Multiplier", m.damageMultiplier);
    readFloat(mode, "KnockOver Multiplier", m.knockOverMultiplier);
    getInt(mode, "Accuracy Bonus", m.accuracyBonus);
    getInt(mode, "Ammo Usage", m.ammoUsage);
    getInt(mode, "Critical Chance", m.criticalChance);
    getBool(mode, "Can Call Shot", m.canCallShot);
    getBool(mode, "Has Projectile", m.hasProjectile);
    getBool(mode, "Destroy On Use", m.destroyOnUse);
    return m;
}

bool readWeapon(const PropertySet& props, WeaponRecord& out)
{
    // Reset first so values of an earlier weapon cannot survive in keys this record lacks.
    out = WeaponRecord{};
    for (const WeaponText& f : kWeaponTexts)
        getString(props, f.key, out.*f.field);
    readIntEither(props, "Minimum Damage", "Min Damage", out.minDamage);
    readIntEither(props, "MaximumDamage", "Max Damage", out.maxDamage);
    getInt(props, "Magazine capacity", out.magazineCapacity);
    getInt(props, "Critical Chance", out.criticalChance);
    readFloat(props, "Weight", out.weight);
    // Slots are read as "Mode[0]", "Mode[1]" and so on; a missing or disabled slot is skipped, so
    // a mode's number keeps its slot while its index in modes can be lower.
    for (int32_t n = 0; n < kWeaponModeSlots; n++) {
        PropertySet sub;
        if (!getNested(props, "Mode[" + std::to_string(n) + "]", sub))
            continue;
        WeaponMode m = readWeaponMode(sub, n);
        if (m.enabled)
            out.modes.push_back(std::move(m));
    }
    // A weapon counts only with at least one enabled mode; activeMode is then 0, otherwise -1.
    out.present = !out.modes.empty();
    out.activeMode = out.present ? 0 : -1;
    return out.present;
}

bool readArmour(const PropertySet& props, ArmourRecord& out)
{
    out = ArmourRecord{};
    getString(props, "EntPath", out.entityPath);
    getString(props, "Display Name", out.displayName);
    getString(props, "Item Type", out.itemType);
    getString(props, "Sprite", out.spritePath);
    // Only integer values make armour present; the text values alone do not.
    bool any = getInt(props, "armorClass", out.armourClass);
    for (int k = 0; k < damage::Count; k++) {
        std::string kind(kDamageKinds[k]);
        // Keys are formed from the damage kind, e.g. "fireThresh" and "fireResist".
        any |= getInt(props, kind + "Thresh", out.thresholds[k]);
        any |= getInt(props, kind + "Resist", out.resistances[k]);
    }
    for (int k = 0; k < skill::Count; k++)
        any |= getInt(props, kSkillNames[k], out.skillModifiers[k]);
    out.present = any;
    return out.present;
}

bool readNestedWeapon(const PropertySet& owner, std::string_view name, WeaponRecord& out)
{
    PropertySet record;
    // The item type must be exactly "Weapon".
    if (!getNested(owner, name, record) || itemTypeOf(record) != "Weapon")
        return false;
    // True even when the record has no enabled mode; out.present tells whether the weapon counts.
    readWeapon(record, out);
    return true;
}

bool readNestedArmour(const PropertySet& owner, std::string_view name, ArmourRecord& out)
{
    PropertySet record;
    if (!getNested(owner, name, record) || !isArmourClass(itemTypeOf(record)))
        return false;
    // As for weapons: true once the class matches, with out.present telling whether any value was
    // found.
    readArmour(record, out);
    return true;
}
