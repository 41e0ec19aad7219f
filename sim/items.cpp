// Item rows, the inventory lists they come from, and links between slots.
#include "sim/items.h"

#include <algorithm>
#include <string>

#include "data/entityfile.h"
#include "data/properties.h"

namespace {

// StackText pairs a property key with a pointer to the ItemStack string member it fills, so a
// single loop can read every text property through s.*field.
struct StackText {
    std::string_view key;
    std::string ItemStack::*field;
};

constexpr StackText kOwnTexts[] = {
    {"Display Name", &ItemStack::displayName},
    {"Item Type", &ItemStack::itemType},
    {"Tag Name", &ItemStack::tagName},
    {"Sprite", &ItemStack::spritePath},
    {"skillType", &ItemStack::skillType},
    {"Ammo Type", &ItemStack::ammoType},
    {"Ammo Variant", &ItemStack::ammoVariant},
};

// No "Tag Name": a key opens the one container its placement names, so the
// template's tag would turn every copy of the item into that key.
constexpr StackText kTemplateTexts[] = {
    {"Display Name", &ItemStack::displayName},
    {"Item Type", &ItemStack::itemType},
    {"Sprite", &ItemStack::spritePath},
    {"skillType", &ItemStack::skillType},
    {"Ammo Type", &ItemStack::ammoType},
    {"Ammo Variant", &ItemStack::ammoVariant},
};

void readWeight(const PropertySet& set, float& out)
{
    float v = 0;
    if (getFloat(set, "Weight", v))
        out = finiteOrZero(v);
}

// The caller has already set count to 0, so a placement without its own "Count" still shows "not
// above 0" to fillGaps afterwards.
void readOwn(const PropertySet& own, ItemStack& s)
{
    for (const StackText& f : kOwnTexts)
        getString(own, f.key, s.*f.field);
    getInt(own, "Remaining uses", s.remainingUses);
    getInt(own, "Count", s.count);
    readWeight(own, s.weight);
}

// Only what the placement left empty: a placed item overrides its template
// field by field.
void fillGaps(const PropertySet& tmpl, ItemStack& s)
{
    for (const StackText& f : kTemplateTexts)
        if ((s.*f.field).empty())
            getString(tmpl, f.key, s.*f.field);
    // The gap test depends on the type: strings when empty, counts when not above 0, weight only
    // when exactly 0. So an own weight of 0 cannot be told apart from a missing one and is
    // replaced by the template's.
    if (s.remainingUses <= 0)
        getInt(tmpl, "Remaining uses", s.remainingUses);
    if (s.count <= 0)
        getInt(tmpl, "Count", s.count);
    if (s.weight == 0)
        readWeight(tmpl, s.weight);
}

// The whole "Effect" record comes from one source, the own record if it has one, else the
// template's; the two are never merged. It is read into a scratch sheet and only that sheet's
// skills are copied into s.effect.
void readEffect(const PropertySet& own, const EntityTemplate* tmpl, ItemStack& s)
{
    PropertySet effect;
    if (!getNested(own, "Effect", effect) && !(tmpl && getNested(tmpl->properties, "Effect", effect)))
        return;
    CharacterSheet sheet;
    readAttributes(effect, sheet, false);
    std::copy(std::begin(sheet.skills), std::end(sheet.skills), std::begin(s.effect));
}

// The own record first; a placed item without weapon or armour values of its
// own carries its template's.
void readEquipment(const PropertySet& own, const EntityTemplate* tmpl, ItemStack& s)
{
    // readWeapon and readArmour return `present`, so an own weapon record with no enabled mode
    // also falls back to the template. The entity path is then overwritten with the item's own,
    // whichever record supplied the values.
    if (s.className == "Weapon") {
        if (!readWeapon(own, s.weapon) && tmpl)
            readWeapon(tmpl->properties, s.weapon);
        s.weapon.entityPath = s.entityPath;
    } else if (isArmourClass(s.className)) {
        if (!readArmour(own, s.armourData) && tmpl)
            readArmour(tmpl->properties, s.armourData);
        s.armourData.entityPath = s.entityPath;
    }
}

// A missing or negative "IListSz" gives 0 entries; one above the cap is cut, e.g. 100 with cap 64
// reads entries 0..63.
int32_t listSize(const PropertySet& list, int32_t cap)
{
    int32_t n = 0;
    getInt(list, "IListSz", n);
    return std::clamp(n, 0, cap);
}

std::string entryName(std::string_view stem, int32_t n)
{
    return std::string(stem) + std::to_string(n);
}

int32_t listedCount(const PropertySet& list, int32_t n)
{
    int32_t c = 0;
    getInt(list, entryName("ILinkCnt", n), c);
    return c;
}

} // namespace

// The two payload bytes are little-endian: bytes {0x34, 0x12} give idA 0x1234.
bool linkId(const Property& p, uint16_t& idA)
{
    if (p.type != 17 || p.payload.size() != 2)
        return false;
    idA = uint16_t(p.payload[0] | (p.payload[1] << 8));
    return true;
}

// A linear scan, so when several slots share an idA the lowest index wins.
int32_t findSlotById(const EntityFile& file, uint16_t idA)
{
    for (size_t i = 0; i < file.slots.size(); i++)
        if (file.slots[i].idA == idA)
            return int32_t(i);
    return -1;
}

int32_t resolveLink(const EntityFile& file, const PropertySet& props, std::string_view name)
{
    const Property* p = findProperty(props, name);
    uint16_t id = 0;
    if (!p || !linkId(*p, id))
        return -1;
    return findSlotById(file, id);
}

ItemStack fillItemStack(const std::string& className, const std::string& entityPath, const PropertySet& own,
                        const TemplateLookup& templates)
{
    ItemStack s;
    s.className = className;
    s.entityPath = entityPath;
    // Starts at 0 rather than the struct default of 1, so the template's "Count" can fill it. The
    // floor at the next check restores 1 when neither record has a count.
    s.count = 0;
    readOwn(own, s);
    const EntityTemplate* tmpl = templates && !entityPath.empty() ? templates(entityPath) : nullptr;
    if (tmpl) {
        fillGaps(tmpl->properties, s);
        // The class fallback runs after fillGaps. The display-name fallback below then sees the
        // template's class, e.g. an empty class with template class "Ammo" gives the name "Ammo"
        // when neither record names it.
        if (s.className.empty())
            s.className = tmpl->className;
    }
    if (s.count <= 0)
        s.count = 1;
    readEffect(own, tmpl, s);
    if (s.displayName.empty())
        s.displayName = s.className;
    // This comes last because it branches on className, which may only now have been taken from
    // the template.
    readEquipment(own, tmpl, s);
    return s;
}

ItemStack fillItemStack(const EntitySlot& slot, const TemplateLookup& templates)
{
    return fillItemStack(slot.className, slot.entPath, slot.properties, templates);
}

bool readPack(const PropertySet& inventory, const TemplateLookup& templates, std::vector<ItemStack>& rows)
{
    rows.clear();
    int32_t n = listSize(inventory, kPackRowsMax);
    // A skipped entry does not shrink n, and i indexes both "ILink<i>" and its "ILinkCnt<i>", so
    // counts stay paired with their entries.
    for (int32_t i = 0; i < n; i++) {
        PropertySet item;
        if (!getNested(inventory, entryName("ILink", i), item))
            continue;
        std::string path;
        getString(item, "EntPath", path);
        ItemStack s = fillItemStack("", path, item, templates);
        int32_t own = 0;
        getInt(item, "Count", own);
        int32_t listed = listedCount(inventory, i);
        // The own "Count" is read again because fillItemStack has already folded in the template's
        // count and the floor of 1. Here the template count is ignored: own 2 gives 2; own 0 with
        // "ILinkCnt<i>" 5 gives 5; neither gives 1.
        s.count = own > 0 ? own : listed > 0 ? listed : 1;
        rows.push_back(std::move(s));
    }
    return !rows.empty();
}

bool readLinkList(const PropertySet& inventory, const EntityFile& file, const TemplateLookup& templates,
                  std::vector<ItemStack>& rows)
{
    rows.clear();
    bool anyLink = false;
    int32_t n = listSize(inventory, kLinkListRowsMax);
    for (int32_t i = 0; i < n; i++) {
        // findProperty, not getNested: a link entry is a type-17 property, not a nested record.
        const Property* p = findProperty(inventory, entryName("ILink", i));
        uint16_t id = 0;
        if (!p || !linkId(*p, id))
            continue;
        // Set before the slot lookup, so a link that names no slot still marks the record as a
        // link list.
        anyLink = true;
        int32_t slot = findSlotById(file, id);
        if (slot < 0)
            continue;
        ItemStack s = fillItemStack(file.slots[size_t(slot)], templates);
        int32_t listed = listedCount(inventory, i);
        // The linked slot's own "Count" is discarded; only the list's count or 1 is used.
        s.count = listed > 0 ? listed : 1;
        rows.push_back(std::move(s));
    }
    return anyLink;
}
