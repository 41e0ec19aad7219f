#pragma once
// What an entity carries: the weapon in a hand with its firing modes, the
// armour worn, and the rows of a pack or container (also the item a ground
// entity is). The readers here turn property records into these records; the
// rules that move items between slots and entities build on them.
//
// Property lookups go through findProperty (exact name, then any case), and
// every float read goes through finiteOrZero.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/sheet.h"

struct EntitySlot;
struct EntityFile;
struct EntityTemplate;
struct PropertySet;
struct Property;

// One firing mode of a weapon, from a "Mode[n]" sub-record. The defaults are
// the values a mode has when its record leaves a property out.
struct WeaponMode {
    bool enabled = false; // "Enable this mode"; only enabled modes are kept
    std::string displayName;          // "Display Name"
    std::string weaponSkill = "smallGuns"; // "Weapon Skill"
    std::string animationName;        // "Animation Name"
    std::string rangeClass;           // "Range Class"
    std::string spread;               // "Spread (Arc)"
    std::string actionCostType;       // "Action Cost (type)"
    std::string impactFx;             // "Impact fx"
    std::string impactSound;          // "Impact Sound FX"
    std::string lightFx;              // "Light FX"
    float maximumRange = 0;           // metres, "Maximum Range"; 2 for a melee mode without one
    float damageMultiplier = 1.0f;    // "Damage Multiplier"
    float knockOverMultiplier = 0;    // "KnockOver Multiplier"
    int32_t accuracyBonus = 0;        // "Accuracy Bonus"
    int32_t ammoUsage = 1;            // "Ammo Usage": rounds per attack
    int32_t criticalChance = 0;       // "Critical Chance"
    bool canCallShot = false, hasProjectile = false, destroyOnUse = false;
    int32_t number = -1; // the n of its "Mode[n]" record, 0..5
};

inline constexpr int kWeaponModeSlots = 6; // "Mode[0]" .. "Mode[5]"

// A weapon as held. An empty hand is a default record (present false).
struct WeaponRecord {
    bool present = false; // at least one mode is enabled
    std::string entityPath;          // "EntPath"; fillItemStack sets the item's own
    std::string displayName;         // "Display Name"
    std::string itemType;            // "Weapon Item Type"
    std::string spritePath;          // "Sprite"
    std::string ammoType;            // "Type of ammo"
    std::string defaultAmmoVariant;  // "Default Ammo Variant"
    std::string soundType;           // "Sound Type"
    std::string baseDamageType = "normal"; // "Default Base Damage Type"
    std::string specialDamageType;   // "Default Special Damage Type"
    int32_t minDamage = 1;           // "Minimum Damage", else "Min Damage"
    int32_t maxDamage = 1;           // "MaximumDamage", else "Max Damage"
    int32_t magazineCapacity = 0;    // "Magazine capacity"
    int32_t criticalChance = 0;      // "Critical Chance"
    float weight = 0;                // "Weight"
    std::vector<WeaponMode> modes;   // the enabled modes in record order, at most six
    int32_t activeMode = -1;         // index into modes: 0 when any mode is enabled
};

// Worn armour and the bonuses it gives the wearer's sheet. Its values are
// stored in the armour's record under the same keys the sheet uses:
// "armorClass", "normalThresh" .. "electricalThresh", "normalResist" ..
// "electricalResist", and a skill modifier under each skill's name.
struct ArmourRecord {
    bool present = false; // the record held at least one of those values
    std::string entityPath;  // "EntPath"
    std::string displayName; // "Display Name"
    std::string itemType;    // "Item Type"
    std::string spritePath;  // "Sprite"
    int32_t armourClass = 0;
    int32_t thresholds[damage::Count] = {};  // damage-kind order
    int32_t resistances[damage::Count] = {}; // percent, damage-kind order
    int32_t skillModifiers[skill::Count] = {};
};

// One row of a pack or container, or the item a ground entity is.
struct ItemStack {
    std::string className;   // the item's entity class: "Weapon", "Ammo", "Armour" ...
    std::string entityPath;
    std::string displayName; // "Display Name"; the class name when it has none
    std::string itemType;    // "Item Type"
    std::string spritePath;  // "Sprite"
    std::string tagName;     // "Tag Name": the key a locked container's tag asks for
    std::string skillType;   // "skillType"
    std::string ammoType;    // "Ammo Type": which weapons a row of ammunition fits
    std::string ammoVariant; // "Ammo Variant": what a weapon loaded from this row fires
    int32_t remainingUses = 0; // "Remaining uses"
    int32_t count = 1;         // "Count", at least 1 when read
    float weight = 0;          // "Weight", per piece
    int32_t effect[skill::Count] = {}; // skill values of the "Effect" attribute record
    WeaponRecord weapon;       // filled for class "Weapon"
    ArmourRecord armourData;   // filled for class "Armour" or "Armor"
};

// The entity template at an EntPath, or null when it does not load. What it
// returns must outlive the reader that asked (the template cache does).
// An empty function stands for "no templates".
using TemplateLookup = std::function<const EntityTemplate*(const std::string& entPath)>;

// "Armour" or "Armor", exactly.
bool isArmourClass(std::string_view className);

// Reads a weapon from its properties into a fresh record; the modes are the
// "Mode[0]".."Mode[5]" sub-records whose "Enable this mode" is true. Fields
// the record leaves out keep the defaults above. Returns `present`.
bool readWeapon(const PropertySet& props, WeaponRecord& out);

// One "Mode[n]" sub-record, whether enabled or not.
WeaponMode readWeaponMode(const PropertySet& mode, int32_t number);

// Reads armour from its properties into a fresh record. Returns `present`.
bool readArmour(const PropertySet& props, ArmourRecord& out);

// The nested record `name` of `owner` when its "Item Type" is "Weapon", read
// with readWeapon even when it has no enabled mode. False, `out` untouched,
// when the record is missing, not nested or not a weapon.
bool readNestedWeapon(const PropertySet& owner, std::string_view name, WeaponRecord& out);

// The same for armour: the record's "Item Type" is "Armour" or "Armor".
bool readNestedArmour(const PropertySet& owner, std::string_view name, ArmourRecord& out);

// A link: a record of type 17 whose two payload bytes are the u16 idA of the
// slot it names. False for any other type or size.
bool linkId(const Property& p, uint16_t& idA);

// The index into file.slots of the first slot whose idA is `idA`, -1 when no
// slot has it.
int32_t findSlotById(const EntityFile& file, uint16_t idA);

// Follows the link property `name` of `props`: the index into file.slots of
// the slot it names, -1 when the property is missing, is not a link or names
// no slot.
int32_t resolveLink(const EntityFile& file, const PropertySet& props, std::string_view name);

// An item row from the item's class, its entity path and its own properties:
// texts, "Remaining uses", "Count" and "Weight" from the properties, each
// still empty (not above 0; equal to 0 for the weight) taken from the
// template at `entityPath` when that loads, except "Tag Name"; a count not
// above 0 becomes 1. "Effect" is the own record's, else the template's.
// An empty class is the template's class. Class "Weapon" reads `weapon` and
// an armour class `armourData` from the own properties, else from the
// template's, with the entity path set to `entityPath`.
ItemStack fillItemStack(const std::string& className, const std::string& entityPath, const PropertySet& own,
                        const TemplateLookup& templates);

// The item a placed slot is: its class, "EntPath" and properties.
ItemStack fillItemStack(const EntitySlot& slot, const TemplateLookup& templates);

inline constexpr int32_t kPackRowsMax = 64;      // entries of an inventory record that are read
inline constexpr int32_t kLinkListRowsMax = 256; // links of a link list that are read

// An inventory record that embeds its items: the first "IListSz" (at most
// 64) entries "ILink0", "ILink1" ..., each a nested item record with its
// class taken from its template and its path from its "EntPath". A row's
// count is its own "Count" when above 0, else "ILinkCnt<n>" when above 0,
// else 1. Entries that are not nested records are skipped; every other row is
// kept, in entry order. Replaces `rows`; returns whether any entry was read.
bool readPack(const PropertySet& inventory, const TemplateLookup& templates, std::vector<ItemStack>& rows);

// An inventory record that links to other slots of `file`: the first
// "IListSz" (at most 256) entries "ILink<n>", each a link; a link that names
// no slot is skipped, a linked slot becomes a row (fillItemStack) whose count
// is "ILinkCnt<n>" when above 0, else 1. Replaces `rows`; returns whether any
// entry was a link record, resolved or not, so an inventory that embeds its
// items is not mistaken for an empty link list.
bool readLinkList(const PropertySet& inventory, const EntityFile& file, const TemplateLookup& templates,
                  std::vector<ItemStack>& rows);
