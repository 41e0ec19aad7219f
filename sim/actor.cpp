// The actor part of making an entity: its sheet, equipment and pack, in the
// order the data relies on (nested records before links, packs before link
// lists, race bonuses after the armour is settled).
#include <algorithm>

#include "common/resources.h"
#include "data/entcache.h"
#include "sim/fill.h"
#include "sim/world.h"

namespace {

// The placement's own properties and its template's; most lookups try own first, then tmpl.
struct Sources {
    const PropertySet& own;
    const PropertySet& tmpl;
};

bool nestedFrom(const Sources& s, std::string_view name, PropertySet& out)
{
    return getNested(s.own, name, out) || getNested(s.tmpl, name, out);
}

// Reads base attributes, then modifiers into the same sheet, applies the placement's Level,
// derives stats, and sets hit and action points to the computed maxima; gained keeps gainLevels'
// result for readCurrent.
void readSheet(Entity& e, const Sources& s, int& gained)
{
    PropertySet record;
    if (nestedFrom(s, "Attributes", record))
        readAttributes(record, e.sheet, false);
    if (nestedFrom(s, "Modifiers", record))
        readAttributes(record, e.sheet, true);
    int32_t level = 0;
    getInt(s.own, "Level", level);
    gained = gainLevels(e.sheet, level);
    deriveStats(e.sheet);
    if (gained > 0)
        distributeTaggedSkills(e.sheet);
    e.maxHitPoints = e.hitPointsMax = e.hitPoints = e.sheet.computedMaxHP;
    e.maxActionPoints = e.actionPointsMax = e.sheet.computedMaxAP;
    e.actionPoints = float(e.actionPointsMax);
}

void readCurrent(Entity& e, const Sources& s, int gained)
{
    PropertySet current;
    if (nestedFrom(s, "Current Attributes", current)) {
        int32_t hp = 0;
        float ap = 0;
        if (getInt(current, "hitPoints", hp)) {
            // A stored value below 1 marks the actor dead at 0 hit points; others are capped, so
            // 150 with a maximum of 120 gives 120.
            if (hp < 1) {
                e.hitPoints = 0;
                e.dead = true;
            } else {
                e.hitPoints = std::min(hp, e.hitPointsMax);
            }
        }
        // An action point value that finiteOrZero turns into 0 or less keeps the full value
        // readSheet set.
        if (getFloat(current, "actionPoints", ap) && finiteOrZero(ap) > 0)
            e.actionPoints = std::min(finiteOrZero(ap), float(e.actionPointsMax));
    }
    // After a level gain a living actor is healed to full, overriding any stored hit points.
    if (gained > 0 && !e.dead)
        e.hitPoints = e.hitPointsMax;
}

// The first of `names` that is a nested weapon, the placement's before the template's.
bool nestedHand(const Sources& s, std::initializer_list<std::string_view> names, WeaponRecord& out)
{
    for (const PropertySet* set : {&s.own, &s.tmpl})
        for (std::string_view name : names)
            if (readNestedWeapon(*set, name, out))
                return true;
    return false;
}

void readUnarmedSlot(const Sources& s, std::string_view name, WeaponRecord& out)
{
    for (const PropertySet* set : {&s.own, &s.tmpl}) {
        PropertySet record;
        // A set counts only when the name is a nested record and reads as a weapon from that same
        // set; its EntPath then comes from the record and the template is not tried.
        if (!getNested(*set, name, record) || !readNestedWeapon(*set, name, out))
            continue;
        getString(record, "EntPath", out.entityPath);
        return;
    }
}

void countPackAmmo(Entity& e)
{
    e.roundsInPack = 0;
    for (const ItemStack& row : e.pack) {
        // Only ammo rows of hand 1's ammo type count, and none do while that type is empty; the
        // last matching row with a variant sets the default variant.
        if (row.itemType != "Ammo" || e.hand1.ammoType.empty() || row.ammoType != e.hand1.ammoType)
            continue;
        e.roundsInPack += row.count;
        if (!row.ammoVariant.empty())
            e.hand1.defaultAmmoVariant = row.ammoVariant;
    }
}

// Hand links: the override flag decides which of the two names is tried first.
int32_t linkedHand(GameWorld& g, ResourceIndex& index, const EntitySlot& placement, int hand, WeaponRecord& out)
{
    std::string h = "Hand" + std::to_string(hand);
    bool override = false;
    getBool(placement.properties, h + "_override", override);
    // With Hand1_override set, Hand1_ is tried before Hand1; otherwise Hand1 comes first.
    std::string first = override ? h + "_" : h, second = override ? h : h + "_";
    for (const std::string& name : {first, second}) {
        int32_t slot = resolveLink(g.map.entityFile, placement.properties, name);
        // A name that fails to resolve, points at a non-Weapon slot or yields no weapon falls
        // through to the other name; out stays untouched when neither works.
        if (slot < 0 || g.map.entityFile.slots[size_t(slot)].className != "Weapon")
            continue;
        ItemStack item = fillItemStack(g.map.entityFile.slots[size_t(slot)], templateLookup(g, index));
        if (!item.weapon.present)
            continue;
        out = item.weapon;
        return slot;
    }
    return -1;
}

// The rounds a linked weapon holds: the count of the first "Ammo" slot it
// links to, when that is 0 or more.
bool linkedRounds(const EntityFile& file, const EntitySlot& weapon, int32_t& rounds)
{
    for (const Property& p : weapon.properties.records) {
        uint16_t id = 0;
        if (!linkId(p, id))
            continue;
        int32_t slot = findSlotById(file, id);
        int32_t count = -1;
        if (slot >= 0 && file.slots[size_t(slot)].className == "Ammo" &&
            getInt(file.slots[size_t(slot)].properties, "Count", count) && count >= 0) {
            rounds = count;
            return true;
        }
    }
    return false;
}

void readLinkedArmour(GameWorld& g, ResourceIndex& index, Entity& e, const EntitySlot& placement)
{
    bool override = false;
    getBool(placement.properties, "Armour_override", override);
    // The override clears the armour entirely, dropping any nested armour read earlier.
    if (override) {
        e.armour = ArmourRecord{};
        return;
    }
    int32_t slot = resolveLink(g.map.entityFile, placement.properties, "Armour");
    if (slot < 0 || !isArmourClass(g.map.entityFile.slots[size_t(slot)].className))
        return;
    ItemStack item = fillItemStack(g.map.entityFile.slots[size_t(slot)], templateLookup(g, index));
    if (!item.armourData.present)
        return;
    // A linked armour without an entity path keeps the path of the armour it replaces.
    std::string earlierPath = e.armour.entityPath;
    e.armour = item.armourData;
    if (e.armour.entityPath.empty())
        e.armour.entityPath = earlierPath;
}

void armourBonuses(Entity& e)
{
    // Races ending in Large or Huge get no armour bonuses; otherwise class, per-damage thresholds
    // and resistances, and skill modifiers add to the sheet.
    if (!e.armour.present || e.race.ends_with("Large") || e.race.ends_with("Huge"))
        return;
    CharacterSheet& s = e.sheet;
    s.armorClass += e.armour.armourClass;
    for (int k = 0; k < damage::Count; k++) {
        s.*kThresholdFields[k] += e.armour.thresholds[k];
        s.*kResistFields[k] += e.armour.resistances[k];
    }
    for (int k = 0; k < skill::Count; k++)
        s.skills[k] += e.armour.skillModifiers[k];
}

void readEquipment(GameWorld& g, ResourceIndex& index, Entity& e, const EntitySlot& placement, const Sources& s)
{
    nestedHand(s, {"Hand1_", "Hand1"}, e.hand1);
    nestedHand(s, {"Hand2_", "Hand2"}, e.hand2);
    readUnarmedSlot(s, "unarmedSlot1", e.unarmed1);
    readUnarmedSlot(s, "unarmedSlot2", e.unarmed2);
    // Lookup order: own Armour, template Armour, own Armour_, template Armour_.
    if (!readNestedArmour(s.own, "Armour", e.armour) && !readNestedArmour(s.tmpl, "Armour", e.armour) &&
        !readNestedArmour(s.own, "Armour_", e.armour))
        readNestedArmour(s.tmpl, "Armour_", e.armour);
    e.roundsLoaded = e.hand1.magazineCapacity;
    e.roundsInPack = 0;
    PropertySet inventory;
    if (nestedFrom(s, "Inventory", inventory))
        readPack(inventory, templateLookup(g, index), e.pack);
    countPackAmmo(e);

    int32_t hand1Slot = linkedHand(g, index, placement, 1, e.hand1);
    linkedHand(g, index, placement, 2, e.hand2);
    if (e.hand1.present) {
        // A linked hand 1 weapon whose links reach an Ammo slot with a Count of 0 or more takes
        // that count; otherwise a full magazine.
        e.roundsLoaded = e.hand1.magazineCapacity;
        if (hand1Slot >= 0)
            linkedRounds(g.map.entityFile, g.map.entityFile.slots[size_t(hand1Slot)], e.roundsLoaded);
    }
    readLinkedArmour(g, index, e, placement);
}

} // namespace

void loadActor(GameWorld& g, ResourceIndex& index, Entity& e, const EntitySlot& placement, const EntityTemplate& tmpl)
{
    Sources s{placement.properties, tmpl.properties};
    int gained = 0;
    readSheet(e, s, gained);
    readCurrent(e, s, gained);
    getString(s.own, "Display Name", e.displayName) || getString(s.tmpl, "Display Name", e.displayName);
    getString(s.own, "Rank", e.rank) || getString(s.tmpl, "Rank", e.rank);
    readEquipment(g, index, e, placement, s);
    // The race comes from Race Type, else Item Type, each tried own first then template.
    for (std::string_view key : {"Race Type", "Item Type"})
        if (getString(s.own, key, e.race) || getString(s.tmpl, key, e.race))
            break;
    // Runs after readEquipment has settled the armour and the race is known, so both the size
    // check and the armour values are final.
    armourBonuses(e);
    PropertySet inventory;
    // Only the placement's Inventory is read as a link list; when it reads, it replaces the nested
    // pack and the ammo is recounted.
    if (getNested(placement.properties, "Inventory", inventory)) {
        std::vector<ItemStack> linked;
        if (readLinkList(inventory, g.map.entityFile, templateLookup(g, index), linked)) {
            e.pack = std::move(linked);
            countPackAmmo(e);
        }
    }
    // The race's punch and kick are looked up by a later rules table; until
    // then the actor's own unarmed slots stand in.
    if (!e.hand1.present) {
        e.hand1 = e.unarmed1;
        e.hand1Unarmed = true;
    }
    if (!e.hand2.present) {
        e.hand2 = e.unarmed2;
        e.hand2Unarmed = true;
    }
    e.combatant = true;
}
