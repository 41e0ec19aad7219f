/*
 * Tests the item readers: weapons and their modes, armour, links between entity slots, single item
 * stacks filled from templates, and the two inventory list forms. Each test writes property
 * records with the kit writers, turns them into a PropertySet with sheet_support::parse, and
 * checks the fields the reader fills, mostly through case tables that print each case's name on
 * failure. Templates and entityFile build their inputs the same way the engine would, through
 * readEntityTemplate and readEntityFile. So a lookup or file must exist before it is passed to
 * fillItemStack, readPack or readLinkList.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "common/bytereader.h"
#include "data/entityfile.h"
#include "kit/esh.h"
#include "kit/item_writer.h"
#include "sim/items.h"
#include "tests/sim/sheet_support.h"

namespace {

using sheet_support::parse;
using Bytes = std::vector<uint8_t>;

// Fed into float fields to show that non-finite values read as 0, or fall through to a default
// where 0 counts as missing.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Templates by path, made from kit bytes and read by the engine's reader.
struct Templates {
    // A std::map keeps its elements in place on insertion, so pointers handed out by lookup stay
    // valid while later templates are added.
    std::map<std::string, EntityTemplate> byPath;
    // Counts every call of the returned lookup, so a test can prove that no lookup happened at
    // all.
    int lookups = 0;

    // Writes the class and records as entity-file bytes and reads them back into byPath[path],
    // which operator[] creates or overwrites. A failed read fails the running test with the
    // reader's message but keeps whatever was read.
    void add(const std::string& path, const std::string& className, const kit::Esh& props)
    {
        Bytes bytes = kit::entFile(className, props);
        ByteReader r(bytes);
        std::string err;
        EXPECT_TRUE(readEntityTemplate(r, byPath[path], err)) << err;
    }

    // The lambda captures this, so the Templates must outlive every use of the returned lookup. An
    // unknown path gives nullptr.
    TemplateLookup lookup()
    {
        return [this](const std::string& path) -> const EntityTemplate* {
            lookups++;
            auto it = byPath.find(path);
            return it == byPath.end() ? nullptr : &it->second;
        };
    }
};

// Each slot spec's third value picks a name from classes: in linkedWorld, {12, 0, 1, ...} reads
// back with class "Ammo". The value 65535 there marks an empty slot.
EntityFile entityFile(const std::vector<std::string>& classes, const std::vector<kit::SlotSpec>& slots)
{
    kit::EntityFileSpec spec;
    spec.classes = classes;
    spec.slots = slots;
    Bytes bytes = kit::entityFileBytes(spec);
    ByteReader r(bytes);
    EntityFile f;
    std::string err;
    EXPECT_TRUE(readEntityFile(r, f, err)) << err;
    return f;
}

// The result of readWeapon is dropped, so a record that is not present can still be inspected.
WeaponRecord weapon(const kit::Esh& records)
{
    WeaponRecord w;
    readWeapon(parse(records), w);
    return w;
}

// Copies the stack's 18 effect values into a std::array, so EXPECT_EQ can compare and print the
// whole set at once.
std::array<int32_t, 18> effectOf(const ItemStack& s)
{
    std::array<int32_t, 18> e{};
    std::copy(std::begin(s.effect), std::end(s.effect), e.begin());
    return e;
}

// All 18 entries are zero except index k. k must be a skill index below 18.
std::array<int32_t, 18> oneSkill(int k, int32_t v)
{
    std::array<int32_t, 18> e{};
    e[size_t(k)] = v;
    return e;
}

TEST(ItemsWeapon, ReadsEveryFieldAndOnlyTheEnabledModes)
{
    kit::ModeSpec first; // every value left out
    kit::ModeSpec off;
    off.number = 1;
    off.enabled = false;
    off.displayName = "Off";
    kit::ModeSpec burst;
    burst.number = 2;
    burst.displayName = "Burst";
    burst.weaponSkill = "bigGuns";
    burst.animationName = "FireBurst";
    burst.rangeClass = "Long";
    burst.spread = "15";
    burst.actionCostType = "Ranged Burst";
    burst.impactFx = "spark";
    burst.impactSound = "bullet";
    burst.lightFx = "muzzle";
    burst.maximumRange = 32.5f;
    burst.damageMultiplier = 0.75f;
    burst.knockOverMultiplier = 1.5f;
    burst.accuracyBonus = -12;
    burst.ammoUsage = 5;
    burst.criticalChance = 7;
    burst.canCallShot = true;
    burst.hasProjectile = true;
    burst.destroyOnUse = true;
    kit::ModeSpec unlisted; // only Mode[0] .. Mode[5] are modes
    unlisted.number = 6;
    unlisted.displayName = "Seventh";
    kit::ModeSpec unflagged; // no "Enable this mode": not enabled
    unflagged.number = 3;
    unflagged.enabled = std::nullopt;

    kit::WeaponSpec spec;
    spec.entPath = "entities/weapons/smg.ent";
    spec.displayName = "SMG";
    spec.weaponItemType = "Small Gun";
    spec.sprite = "items/smg.spr";
    spec.ammoType = "10mm";
    spec.ammoVariant = "Ball";
    spec.soundType = "smg";
    spec.baseDamageType = "fire";
    spec.specialDamageType = "burn";
    spec.minDamage = 4;
    spec.maxDamage = 11;
    spec.magazine = 30;
    spec.criticalChance = 3;
    spec.weight = 2.5f;
    // Listed out of number order. Only numbers 0 and 2 should survive: 1 is disabled, 3 lacks the
    // enable flag and 6 is past Mode[5].
    spec.modes = {unlisted, first, off, burst, unflagged};

    WeaponRecord w;
    ASSERT_TRUE(readWeapon(parse(kit::weaponRecords(spec)), w));
    EXPECT_TRUE(w.present);
    EXPECT_EQ(w.entityPath, "entities/weapons/smg.ent");
    EXPECT_EQ(w.displayName, "SMG");
    EXPECT_EQ(w.itemType, "Small Gun"); // "Weapon Item Type", not "Item Type"
    EXPECT_EQ(w.spritePath, "items/smg.spr");
    EXPECT_EQ(w.ammoType, "10mm");
    EXPECT_EQ(w.defaultAmmoVariant, "Ball");
    EXPECT_EQ(w.soundType, "smg");
    EXPECT_EQ(w.baseDamageType, "fire");
    EXPECT_EQ(w.specialDamageType, "burn");
    EXPECT_EQ(w.minDamage, 4);
    EXPECT_EQ(w.maxDamage, 11);
    EXPECT_EQ(w.magazineCapacity, 30);
    EXPECT_EQ(w.criticalChance, 3);
    EXPECT_EQ(w.weight, 2.5f);

    ASSERT_EQ(w.modes.size(), 2u);
    // activeMode is an index into w.modes, not a mode number.
    EXPECT_EQ(w.activeMode, 0); // the first enabled mode
    const WeaponMode& m0 = w.modes[0];
    EXPECT_EQ(m0.number, 0);
    EXPECT_TRUE(m0.enabled);
    EXPECT_EQ(m0.displayName, "");
    // A mode that names no skill reads as "smallGuns", whatever the weapon's item type.
    EXPECT_EQ(m0.weaponSkill, "smallGuns");
    EXPECT_EQ(m0.maximumRange, 2.0f); // no range class: reaches like a melee mode
    EXPECT_EQ(m0.damageMultiplier, 1.0f);
    // Unlike damageMultiplier, which defaults to 1, an unwritten knock-over multiplier is 0.
    EXPECT_EQ(m0.knockOverMultiplier, 0.0f);
    EXPECT_EQ(m0.accuracyBonus, 0);
    EXPECT_EQ(m0.ammoUsage, 1);
    EXPECT_EQ(m0.criticalChance, 0);
    EXPECT_FALSE(m0.canCallShot || m0.hasProjectile || m0.destroyOnUse);

    const WeaponMode& m2 = w.modes[1];
    EXPECT_EQ(m2.number, 2);
    EXPECT_EQ(m2.displayName, "Burst");
    EXPECT_EQ(m2.weaponSkill, "bigGuns");
    EXPECT_EQ(m2.animationName, "FireBurst");
    EXPECT_EQ(m2.rangeClass, "Long");
    EXPECT_EQ(m2.spread, "15");
    EXPECT_EQ(m2.actionCostType, "Ranged Burst");
    EXPECT_EQ(m2.impactFx, "spark");
    EXPECT_EQ(m2.impactSound, "bullet");
    EXPECT_EQ(m2.lightFx, "muzzle");
    EXPECT_EQ(m2.maximumRange, 32.5f);
    EXPECT_EQ(m2.damageMultiplier, 0.75f);
    EXPECT_EQ(m2.knockOverMultiplier, 1.5f);
    EXPECT_EQ(m2.accuracyBonus, -12);
    EXPECT_EQ(m2.ammoUsage, 5);
    EXPECT_EQ(m2.criticalChance, 7);
    EXPECT_TRUE(m2.canCallShot && m2.hasProjectile && m2.destroyOnUse);
}

// A weapon with one mode and the damage values given; unset ones are not written.
kit::Esh damageWeapon(kit::OptInt min, kit::OptInt max, bool shortNames = false, kit::OptText base = {})
{
    kit::WeaponSpec spec;
    spec.modes = {kit::ModeSpec{}};
    spec.minDamage = min;
    spec.maxDamage = max;
    spec.shortDamageNames = shortNames;
    spec.baseDamageType = base;
    return kit::weaponRecords(spec);
}

TEST(ItemsWeapon, DamageNamesAndDefaults)
{
    struct Case {
        const char* name;
        kit::Esh records;
        int32_t minDamage, maxDamage;
        std::string baseDamageType;
    };
    // Unwritten damage reads as 1..1 with base type "normal". The "wrong type" case traces the
    // lookup order: the real 5 under "Minimum Damage" is skipped, so "Min Damage" 6 supplies the
    // minimum while the maximum stays 1. An empty base type written on purpose stays "" rather
    // than becoming "normal".
    const Case cases[] = {
        {"nothing written", damageWeapon({}, {}), 1, 1, "normal"},
        {"long names", damageWeapon(3, 9), 3, 9, "normal"},
        {"short names", damageWeapon(4, 8, true), 4, 8, "normal"},
        {"long names win over short ones",
         damageWeapon(2, 6).integer("Min Damage", 50).integer("Max Damage", 60), 2, 6, "normal"},
        {"\"Maximum Damage\" with a blank is no name of the maximum",
         damageWeapon({}, {}).integer("Maximum Damage", 70), 1, 1, "normal"},
        {"a damage of the wrong type is left out",
         damageWeapon({}, {}).real("Minimum Damage", 5).integer("Min Damage", 6), 6, 1, "normal"},
        {"base damage type given", damageWeapon({}, {}, false, "laser"), 1, 1, "laser"},
        {"base damage type given empty", damageWeapon({}, {}, false, ""), 1, 1, ""},
    };
    for (const Case& c : cases) {
        WeaponRecord w = weapon(c.records);
        EXPECT_TRUE(w.present) << c.name;
        EXPECT_EQ(w.minDamage, c.minDamage) << c.name;
        EXPECT_EQ(w.maxDamage, c.maxDamage) << c.name;
        EXPECT_EQ(w.baseDamageType, c.baseDamageType) << c.name;
    }
}

TEST(ItemsWeapon, ModeRangeAndFloatsThatAreNotFinite)
{
    struct Case {
        const char* name;
        kit::OptText rangeClass;
        kit::OptReal range;
        float expected;
    };
    // An absent, empty, "Melee" or "Punch" class counts as melee and gets 2.0 unless it has a
    // positive finite range of its own: -1 and infinity both fall back to 2.0. Any other class,
    // including lowercase "melee", gets 0.0 without a usable range, and NaN counts as none.
    const Case cases[] = {
        {"no class, no range", std::nullopt, std::nullopt, 2.0f},
        {"empty class", "", std::nullopt, 2.0f},
        {"Melee", "Melee", std::nullopt, 2.0f},
        {"Punch with a negative range", "Punch", -1.0f, 2.0f},
        {"Melee with its own range", "Melee", 3.5f, 3.5f},
        {"class names are exact", "melee", std::nullopt, 0.0f},
        {"ranged without a range", "Ranged", std::nullopt, 0.0f},
        {"ranged", "Ranged", 25.0f, 25.0f},
        {"NaN range", "Ranged", kNaN, 0.0f},
        {"infinite melee range is no range", "Melee", kInf, 2.0f},
    };
    for (const Case& c : cases) {
        kit::ModeSpec mode;
        mode.rangeClass = c.rangeClass;
        mode.maximumRange = c.range;
        kit::WeaponSpec spec;
        spec.modes = {mode};
        WeaponRecord w = weapon(kit::weaponRecords(spec));
        ASSERT_EQ(w.modes.size(), 1u) << c.name;
        EXPECT_EQ(w.modes[0].maximumRange, c.expected) << c.name;
    }

    // A non-finite multiplier reads as 0, not as its default. The infinite damage multiplier
    // becomes 0.0 even though an unwritten one would be 1.0.
    kit::ModeSpec mode;
    mode.damageMultiplier = kInf;
    mode.knockOverMultiplier = -kInf;
    kit::WeaponSpec spec;
    spec.weight = kNaN;
    spec.modes = {mode};
    WeaponRecord w = weapon(kit::weaponRecords(spec));
    EXPECT_EQ(w.weight, 0.0f);
    ASSERT_EQ(w.modes.size(), 1u);
    EXPECT_EQ(w.modes[0].damageMultiplier, 0.0f);
    EXPECT_EQ(w.modes[0].knockOverMultiplier, 0.0f);
}

TEST(ItemsWeapon, WithoutAnEnabledModeItIsNotPresent)
{
    kit::ModeSpec off;
    off.enabled = false;
    kit::WeaponSpec spec;
    spec.displayName = "Broken Gun";
    spec.magazine = 6;
    spec.modes = {off};
    // Three ways to have no enabled mode: the only mode disabled, no mode records at all, and a
    // Mode[0] that is a plain text instead of a nested block.
    kit::Esh cases[] = {
        kit::weaponRecords(spec),
        kit::Esh().text("Display Name", "Broken Gun").integer("Magazine capacity", 6),
        // A mode record that is not a nested block is no mode.
        kit::Esh()
            .text("Display Name", "Broken Gun")
            .integer("Magazine capacity", 6)
            .text("Mode[0]", "Enable this mode"),
    };
    for (const kit::Esh& records : cases) {
        WeaponRecord w;
        w.modes.resize(3); // a record read over another starts afresh
        // The false result and present flag agree. modes is emptied and activeMode set to -1 even
        // though the record held three modes before the call.
        EXPECT_FALSE(readWeapon(parse(records), w));
        EXPECT_FALSE(w.present);
        EXPECT_TRUE(w.modes.empty());
        EXPECT_EQ(w.activeMode, -1);
        EXPECT_EQ(w.displayName, "Broken Gun"); // the rest is read all the same
        EXPECT_EQ(w.magazineCapacity, 6);
    }
}

TEST(ItemsWeapon, NestedHandRecordsMustBeWeapons)
{
    kit::ModeSpec mode;
    kit::WeaponSpec gun;
    gun.displayName = "Pistol";
    gun.entPath = "entities/weapons/pistol.ent";
    gun.modes = {mode};
    // Copies of one valid weapon that differ in a single way: no modes, item type "Armour", or no
    // item type at all.
    kit::WeaponSpec modeless = gun;
    modeless.modes.clear();
    kit::WeaponSpec mislabelled = gun;
    mislabelled.itemType = "Armour";
    kit::WeaponSpec unlabelled = gun;
    unlabelled.itemType = std::nullopt;

    // Four nested weapon blocks under different keys, plus a plain text under "unarmedSlot1".
    // "unarmedSlot2" is never written.
    kit::Esh owner = kit::Esh()
                         .nested("Hand1", kit::weaponRecords(gun))
                         .nested("Hand1_", kit::weaponRecords(modeless))
                         .nested("Hand2", kit::weaponRecords(mislabelled))
                         .nested("Hand2_", kit::weaponRecords(unlabelled))
                         .text("unarmedSlot1", "Pistol");
    struct Case {
        const char* name;
        bool read, present;
    };
    // read is readNestedWeapon's result and present is the record's flag. "Hand1_" shows they
    // differ: a modeless weapon is still read but not present. A wrong or missing item type, a
    // non-nested value or a missing key are all rejected.
    const Case cases[] = {
        {"Hand1", true, true}, {"Hand1_", true, false}, {"Hand2", false, false},
        {"Hand2_", false, false}, {"unarmedSlot1", false, false}, {"unarmedSlot2", false, false},
    };
    PropertySet props = parse(owner);
    for (const Case& c : cases) {
        WeaponRecord w;
        // A marker that survives only if a rejected key leaves the output untouched. The expected
        // entityPath of "" means the record starts with an empty path.
        w.displayName = "untouched";
        EXPECT_EQ(readNestedWeapon(props, c.name, w), c.read) << c.name;
        EXPECT_EQ(w.present, c.present) << c.name;
        EXPECT_EQ(w.displayName, c.read ? "Pistol" : "untouched") << c.name;
        EXPECT_EQ(w.entityPath, c.read ? "entities/weapons/pistol.ent" : "") << c.name;
    }
}

TEST(ItemsArmour, ReadsClassThresholdsResistancesAndSkills)
{
    kit::ArmourSpec spec;
    spec.entPath = "entities/armour/leather.ent";
    spec.displayName = "Leather Jacket";
    spec.itemType = "Leather Armour";
    spec.sprite = "items/leather.spr";
    spec.armourClass = 8;
    // Distinct values per index, thresholds 1..6 and resistances -20..30, so a field read into the
    // wrong slot would show. Negative resistances must come through as they are.
    for (size_t k = 0; k < 6; k++) {
        spec.thresholds[k] = int32_t(k) + 1;
        spec.resistances[k] = 10 * int32_t(k) - 20;
    }
    for (size_t k = 0; k < 18; k++)
        spec.skills[k] = 100 + int32_t(k);

    ArmourRecord a;
    ASSERT_TRUE(readArmour(parse(kit::armourRecords(spec)), a));
    EXPECT_EQ(a.entityPath, "entities/armour/leather.ent");
    EXPECT_EQ(a.displayName, "Leather Jacket");
    EXPECT_EQ(a.itemType, "Leather Armour");
    EXPECT_EQ(a.spritePath, "items/leather.spr");
    EXPECT_EQ(a.armourClass, 8);
    for (int k = 0; k < damage::Count; k++) {
        EXPECT_EQ(a.thresholds[k], k + 1) << kDamageKinds[k];
        EXPECT_EQ(a.resistances[k], 10 * k - 20) << kDamageKinds[k];
    }
    for (int k = 0; k < skill::Count; k++)
        EXPECT_EQ(a.skillModifiers[k], 100 + k) << kSkillNames[k];
}

TEST(ItemsArmour, PresentWithAnyValueAndNestedOnlyAsArmour)
{
    kit::ArmourSpec named;
    named.displayName = "Robe";
    kit::ArmourSpec sneaky = named;
    sneaky.skills[8] = 5; // sneak
    kit::ArmourSpec american = sneaky;
    american.itemType = "Armor";
    kit::ArmourSpec weapon = sneaky;
    weapon.itemType = "Weapon";

    ArmourRecord a;
    // A display name alone does not make armour present. The name is still read, and a non-zero
    // skill modifier in the next read is enough.
    EXPECT_FALSE(readArmour(parse(kit::armourRecords(named)), a));
    EXPECT_EQ(a.displayName, "Robe");
    EXPECT_TRUE(readArmour(parse(kit::armourRecords(sneaky)), a));
    EXPECT_EQ(a.skillModifiers[skill::Sneak], 5);

    // The "Armour_" block carries item type "Armor", and "Hand1" holds an armour block whose item
    // type is "Weapon".
    PropertySet owner = parse(kit::Esh()
                                  .nested("Armour", kit::armourRecords(sneaky))
                                  .nested("Armour_", kit::armourRecords(american))
                                  .nested("Hand1", kit::armourRecords(weapon)));
    struct Case {
        const char* name;
        bool read;
    };
    // Both spellings of the item type are accepted. A wrong item type or a missing key ("Armor" is
    // never written as a key) gives false.
    const Case cases[] = {{"Armour", true}, {"Armour_", true}, {"Hand1", false}, {"Armor", false}};
    for (const Case& c : cases) {
        ArmourRecord r;
        // Marker value: a read record ends with armour class 0, since none was written, and a
        // rejected one keeps -1.
        r.armourClass = -1;
        EXPECT_EQ(readNestedArmour(owner, c.name, r), c.read) << c.name;
        EXPECT_EQ(r.present, c.read) << c.name;
        EXPECT_EQ(r.armourClass, c.read ? 0 : -1) << c.name;
    }
}

TEST(ItemsLink, NamesTheFirstLiveSlotWithThatId)
{
    // Five slot specs but four slots: the one with class index 65535 is not kept. That is why id
    // 0x0102, in the fifth spec, resolves to slot 3.
    EntityFile file = entityFile({"Weapon", "Ammo"}, {
                                                         {10, 0, 0, kit::Esh().text("Display Name", "a")},
                                                         {20, 0, 1, kit::Esh().text("Display Name", "b")},
                                                         {20, 0, 0, kit::Esh().text("Display Name", "c")},
                                                         {30, 0, 65535, {}},
                                                         {0x0102, 0, 1, kit::Esh().text("Display Name", "d")},
                                                     });
    // Everything below depends on the empty slot being dropped, so the size is asserted first.
    ASSERT_EQ(file.slots.size(), 4u);
    struct Case {
        const char* name;
        kit::Esh props;
        int32_t slot;
    };
    // A link is a raw record of kit::kLinkType whose payload is built by kit::linkPayload from the
    // id.
    auto link = [](uint16_t id) { return kit::Esh().raw("Link", kit::kLinkType, kit::linkPayload(id)); };
    // The result is a slot index or -1. Id 20 appears twice and gives index 1, the first match. A
    // wrong record type, a payload not exactly two bytes long, or a missing key all give -1. The
    // key "link" matches "Link", so key lookup ignores case.
    const Case cases[] = {
        {"id 10", link(10), 0},
        {"id 20 twice: the first", link(20), 1},
        {"u16 little-endian", link(0x0102), 3},
        {"only an empty slot has it", link(30), -1},
        {"dangling", link(99), -1},
        {"past every slot", link(65535), -1},
        {"an int is no link", kit::Esh().integer("Link", 10), -1},
        {"one byte", kit::Esh().raw("Link", kit::kLinkType, {10}), -1},
        {"three bytes", kit::Esh().raw("Link", kit::kLinkType, {10, 0, 0}), -1},
        {"missing", kit::Esh().raw("Other", kit::kLinkType, kit::linkPayload(10)), -1},
        {"any case", kit::Esh().raw("link", kit::kLinkType, kit::linkPayload(10)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveLink(file, parse(c.props), "Link"), c.slot) << c.name;
}

// The template every stack test falls back to.
Templates medkitTemplates()
{
    kit::ItemSpec t;
    t.displayName = "Medkit";
    t.itemType = "Consumable";
    t.tagName = "template tag";
    t.sprite = "items/medkit.spr";
    t.skillType = "firstAid";
    t.remainingUses = 3;
    t.count = 2;
    t.weight = 0.5f;
    t.effect = oneSkill(skill::FirstAid, 20);
    Templates templates;
    templates.add("entities/items/medkit.ent", "Consumable", kit::itemRecords(t));
    return templates;
}

TEST(ItemsStack, EmptyFieldsComeFromTheTemplateButNotTheTagName)
{
    Templates templates = medkitTemplates();
    kit::ItemSpec placed;
    placed.displayName = "Field Kit";
    placed.itemType = "SkillConsumable";
    placed.tagName = "door 3";
    placed.sprite = "items/fieldkit.spr";
    placed.skillType = "doctor";
    placed.remainingUses = 9;
    placed.count = 4;
    placed.weight = 0.05f; // light, but its own
    placed.effect = oneSkill(skill::Doctor, 5);
    // Empty texts and a count, use count or weight not above 0 all fall back to the template.
    kit::ItemSpec blank; // empty texts and nothing above 0 count as missing
    blank.displayName = "";
    blank.remainingUses = 0;
    blank.count = -4;
    blank.weight = 0.0f;

    struct Case {
        const char* name;
        kit::Esh own;
        std::string displayName, itemType, tagName, sprite, skillType;
        int32_t remainingUses, count;
        float weight;
        std::array<int32_t, 18> effect;
    };
    // tagName is never taken from the template: it is "" whenever the placed item has none. Every
    // other field falls back to the template.
    const Case cases[] = {
        {"own fields win", kit::itemRecords(placed), "Field Kit", "SkillConsumable", "door 3",
         "items/fieldkit.spr", "doctor", 9, 4, 0.05f, oneSkill(skill::Doctor, 5)},
        {"nothing of its own", kit::Esh(), "Medkit", "Consumable", "", "items/medkit.spr", "firstAid", 3, 2, 0.5f,
         oneSkill(skill::FirstAid, 20)},
        {"empty or not above 0", kit::itemRecords(blank), "Medkit", "Consumable", "", "items/medkit.spr",
         "firstAid", 3, 2, 0.5f, oneSkill(skill::FirstAid, 20)},
        {"not finite is 0, so the template's", kit::Esh().real("Weight", kNaN), "Medkit", "Consumable", "",
         "items/medkit.spr", "firstAid", 3, 2, 0.5f, oneSkill(skill::FirstAid, 20)},
    };
    for (const Case& c : cases) {
        // The class name and path given to fillItemStack are copied into the stack as they are.
        // The own records only supply field values.
        ItemStack s = fillItemStack("Consumable", "entities/items/medkit.ent", parse(c.own), templates.lookup());
        EXPECT_EQ(s.className, "Consumable") << c.name;
        EXPECT_EQ(s.entityPath, "entities/items/medkit.ent") << c.name;
        EXPECT_EQ(s.displayName, c.displayName) << c.name;
        EXPECT_EQ(s.itemType, c.itemType) << c.name;
        EXPECT_EQ(s.tagName, c.tagName) << c.name;
        EXPECT_EQ(s.spritePath, c.sprite) << c.name;
        EXPECT_EQ(s.skillType, c.skillType) << c.name;
        EXPECT_EQ(s.remainingUses, c.remainingUses) << c.name;
        EXPECT_EQ(s.count, c.count) << c.name;
        EXPECT_EQ(s.weight, c.weight) << c.name;
        EXPECT_EQ(effectOf(s), c.effect) << c.name;
    }
}

TEST(ItemsStack, CountIsAtLeastOne)
{
    struct Case {
        kit::OptInt own, fromTemplate;
        int32_t expected;
    };
    // The own count wins when above 0, else the template's when above 0, else 1. For example {0,
    // 0} gives 1, {5, 7} gives 5 and {nullopt, 7} gives 7.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 1}, {0, std::nullopt, 1}, {-3, std::nullopt, 1}, {5, std::nullopt, 5},
        {std::nullopt, 7, 7},            {0, 0, 1},            {-1, -2, 1},           {5, 7, 5},
    };
    for (const Case& c : cases) {
        kit::ItemSpec own, tmpl;
        own.count = c.own;
        tmpl.count = c.fromTemplate;
        // A fresh Templates for each case, so no template from an earlier case can be found.
        Templates templates;
        templates.add("entities/items/coin.ent", "Money", kit::itemRecords(tmpl));
        ItemStack s = fillItemStack("Money", "entities/items/coin.ent", parse(kit::itemRecords(own)),
                                    templates.lookup());
        // -99 marks an unset count in the failure message.
        EXPECT_EQ(s.count, c.expected) << c.own.value_or(-99) << " / " << c.fromTemplate.value_or(-99);
    }
}

TEST(ItemsStack, NamesEffectsAndTemplatesThatDoNotLoad)
{
    Templates templates = medkitTemplates();
    kit::ItemSpec noEffect;
    noEffect.displayName = "Plain";
    templates.add("entities/items/plain.ent", "Collectable", kit::itemRecords(noEffect));

    // Without a template the row is what its own record says.
    ItemStack lone = fillItemStack("Collectable", "entities/items/gone.ent", PropertySet{}, templates.lookup());
    EXPECT_EQ(lone.displayName, "Collectable"); // no name anywhere: the class
    EXPECT_EQ(lone.count, 1);
    EXPECT_EQ(effectOf(lone), (std::array<int32_t, 18>{}));

    // An empty TemplateLookup is not called, so even the known medkit path supplies nothing.
    ItemStack noLookup = fillItemStack("Collectable", "entities/items/medkit.ent", PropertySet{}, TemplateLookup{});
    EXPECT_EQ(noLookup.displayName, "Collectable");

    // An empty path asks for no template.
    int before = templates.lookups;
    fillItemStack("Collectable", "", PropertySet{}, templates.lookup());
    // The counter proves that an empty path never reaches the lookup.
    EXPECT_EQ(templates.lookups, before);

    // A template with no effect leaves all 18 values at zero.
    ItemStack plain = fillItemStack("Collectable", "entities/items/plain.ent", PropertySet{}, templates.lookup());
    EXPECT_EQ(plain.displayName, "Plain");
    EXPECT_EQ(effectOf(plain), (std::array<int32_t, 18>{}));

    // The own effect replaces the template's whole, not skill by skill.
    kit::ItemSpec own;
    own.effect = oneSkill(skill::Sneak, -3);
    ItemStack s = fillItemStack("Consumable", "entities/items/medkit.ent", parse(kit::itemRecords(own)),
                                templates.lookup());
    // Only Sneak is set: the template's FirstAid 20 does not survive alongside it.
    EXPECT_EQ(effectOf(s), oneSkill(skill::Sneak, -3));
}

TEST(ItemsStack, WeaponAndArmourRecordsByClass)
{
    kit::ModeSpec mode;
    kit::WeaponSpec rifle;
    rifle.displayName = "Rifle";
    rifle.magazine = 5;
    // The record's own path differs from where the template is registered. The checks below expect
    // the stack's path in entityPath instead.
    rifle.entPath = "entities/weapons/elsewhere.ent";
    rifle.modes = {mode};
    kit::ArmourSpec vest;
    vest.armourClass = 15;
    kit::ItemSpec rifleItem, vestItem;
    rifleItem.weapon = rifle;
    vestItem.armour = vest;

    Templates templates;
    templates.add("entities/weapons/rifle.ent", "Weapon", kit::itemRecords(rifleItem));
    templates.add("entities/armour/vest.ent", "Armour", kit::itemRecords(vestItem));

    kit::WeaponSpec ownRifle = rifle;
    ownRifle.magazine = 8;
    kit::ItemSpec placedRifle;
    placedRifle.weapon = ownRifle;
    kit::ArmourSpec ownVest = vest;
    ownVest.armourClass = 20;
    kit::ItemSpec placedVest;
    placedVest.armour = ownVest;

    struct Case {
        const char* name;
        std::string className, path;
        kit::Esh own;
        bool weapon, armour;
        int32_t value; // magazine or armour class
    };
    // Weapon records are read only for class "Weapon". Armour records are read for "Armour" or
    // "Armor" but not "armour". Own records replace the template's, so the magazine is 8 and the
    // armour class 20, and "Ammo" reads neither even at the rifle's path.
    const Case cases[] = {
        {"weapon from the template", "Weapon", "entities/weapons/rifle.ent", kit::Esh(), true, false, 5},
        {"weapon of its own", "Weapon", "entities/weapons/rifle.ent", kit::itemRecords(placedRifle), true, false, 8},
        {"Armour from the template", "Armour", "entities/armour/vest.ent", kit::Esh(), false, true, 15},
        {"Armor of its own", "Armor", "entities/armour/vest.ent", kit::itemRecords(placedVest), false, true, 20},
        {"armour class names are exact", "armour", "entities/armour/vest.ent", kit::Esh(), false, false, 0},
        {"only weapons read weapons", "Ammo", "entities/weapons/rifle.ent", kit::Esh(), false, false, 0},
    };
    for (const Case& c : cases) {
        ItemStack s = fillItemStack(c.className, c.path, parse(c.own), templates.lookup());
        EXPECT_EQ(s.weapon.present, c.weapon) << c.name;
        EXPECT_EQ(s.armourData.present, c.armour) << c.name;
        if (c.weapon) {
            EXPECT_EQ(s.weapon.magazineCapacity, c.value) << c.name;
            EXPECT_EQ(s.weapon.entityPath, c.path) << c.name;
        }
        if (c.armour) {
            EXPECT_EQ(s.armourData.armourClass, c.value) << c.name;
            EXPECT_EQ(s.armourData.entityPath, c.path) << c.name;
        }
    }
}

TEST(ItemsPack, EmbeddedRowsWithTheirCounts)
{
    Templates templates = medkitTemplates();
    kit::ItemSpec ammoTemplate;
    ammoTemplate.displayName = "10mm Rounds";
    ammoTemplate.count = 50;
    ammoTemplate.ammoType = "10mm";
    ammoTemplate.ammoVariant = "Ball";
    templates.add("entities/ammo/10mm.ent", "Ammo", kit::itemRecords(ammoTemplate));

    // Builds an embedded item that has only a path and, if given, its own count.
    auto item = [](const char* path, kit::OptInt count) {
        kit::ItemSpec s;
        s.entPath = path;
        s.count = count;
        return kit::itemRecords(s);
    };
    kit::ItemSpec piercing;
    piercing.entPath = "entities/ammo/10mm.ent";
    piercing.count = 5;
    piercing.ammoVariant = "Armour Piercing";
    // Each entry pairs an item's records with the list's count for it. The expected rows trace the
    // order: own count 5 beats 9, no own count takes 3, and 0 or -2 with the list's unset or -6
    // gives 1, not the template's 2.
    kit::Esh inventory = kit::packList({
        {kit::itemRecords(piercing), 9},                   // own count first
        {item("entities/ammo/10mm.ent", std::nullopt), 3}, // else the list's
        {item("entities/items/medkit.ent", 0), std::nullopt}, // else 1, not the template's
        {item("entities/items/medkit.ent", -2), -6},
        {kit::Esh().text("Display Name", "Note"), std::nullopt}, // no path: kept as it is
        {item("entities/items/medkit.ent", 1), 2},
    });
    // An entry that is a link belongs to the other form of the list.
    inventory.records[inventory.records.size() - 2] = {"ILink5", kit::kLinkType, kit::linkPayload(1)};

    // Starts with two rows and must end with exactly five, so readPack replaces its output rather
    // than appending to it.
    std::vector<ItemStack> rows(2);
    ASSERT_TRUE(readPack(parse(inventory), templates.lookup(), rows));
    struct Row {
        std::string className, displayName;
        int32_t count;
    };
    const std::vector<Row> expected = {
        {"Ammo", "10mm Rounds", 5}, {"Ammo", "10mm Rounds", 3}, {"Consumable", "Medkit", 1},
        {"Consumable", "Medkit", 1}, {"", "Note", 1},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].className, expected[i].className) << i;
        EXPECT_EQ(rows[i].displayName, expected[i].displayName) << i;
        EXPECT_EQ(rows[i].count, expected[i].count) << i;
    }
    // The own "Armour Piercing" variant overrides the template's "Ball", while the ammo type still
    // comes from the template. The entry with no own variant gets "Ball".
    EXPECT_EQ(rows[0].entityPath, "entities/ammo/10mm.ent");
    EXPECT_EQ(rows[0].ammoType, "10mm");
    EXPECT_EQ(rows[0].ammoVariant, "Armour Piercing");
    EXPECT_EQ(rows[1].ammoVariant, "Ball");
    // The third row has no effect of its own and takes the medkit template's.
    EXPECT_EQ(effectOf(rows[2]), oneSkill(skill::FirstAid, 20));
}

// Each row has only a distinct display name, so the last row read shows where reading stopped.
std::vector<kit::PackRow> packRows(size_t n)
{
    std::vector<kit::PackRow> rows(n);
    for (size_t i = 0; i < n; i++)
        rows[i].item = kit::Esh().text("Display Name", "row " + std::to_string(i));
    return rows;
}

// n links to the same slot id with no list count.
std::vector<kit::LinkRow> linkRows(size_t n, uint16_t id)
{
    return std::vector<kit::LinkRow>(n, kit::LinkRow{id, std::nullopt});
}

TEST(ItemsPack, ListSizeIsCappedAndNeverNegative)
{
    struct Case {
        const char* name;
        size_t written;
        kit::OptInt size;
        size_t rows;
    };
    // At most 64 rows are read, whether the list holds more or IListSz claims more. A smaller
    // IListSz stops early, 0 or a negative size yields nothing, and an IListSz above the written
    // rows stops at the last one written.
    const Case cases[] = {
        {"64 of 64", 64, std::nullopt, 64},    {"64 of 65", 65, std::nullopt, 64},
        {"IListSz far above", 70, 100000, 64}, {"fewer than written", 5, 2, 2},
        {"none", 5, 0, 0},                     {"negative", 5, -5, 0},
        {"more than written", 3, 10, 3},
    };
    for (const Case& c : cases) {
        std::vector<ItemStack> rows;
        // readPack returns true only when at least one row came out. An empty TemplateLookup is
        // enough here, since only names and counts matter.
        EXPECT_EQ(readPack(parse(kit::packList(packRows(c.written), c.size)), TemplateLookup{}, rows), c.rows > 0)
            << c.name;
        ASSERT_EQ(rows.size(), c.rows) << c.name;
        if (!rows.empty()) {
            EXPECT_EQ(rows.back().displayName, "row " + std::to_string(c.rows - 1)) << c.name;
        }
    }
}

// Slots of a container's map: a rifle, a box of ammunition and a key.
EntityFile linkedWorld()
{
    kit::ModeSpec mode;
    kit::WeaponSpec rifle;
    rifle.modes = {mode};
    kit::ItemSpec ammo;
    ammo.entPath = "entities/ammo/10mm.ent";
    ammo.displayName = "Rounds";
    ammo.count = 40;
    kit::ItemSpec key;
    key.displayName = "Key";
    key.tagName = "cellar";
    return entityFile({"Weapon", "Ammo", "Keys"},
                      {
                          {11, 0, 0, kit::Esh().text("EntPath", "entities/weapons/rifle.ent")},
                          {12, 0, 1, kit::itemRecords(ammo)},
                          {13, 0, 2, kit::itemRecords(key)},
                          {14, 0, 65535, {}},
                      });
}

TEST(ItemsLinkList, ResolvedLinksInOrderWithCountsFromTheList)
{
    kit::ModeSpec mode;
    kit::WeaponSpec rifle;
    rifle.displayName = "Rifle";
    rifle.modes = {mode};
    kit::ItemSpec rifleItem;
    rifleItem.weapon = rifle;
    Templates templates;
    templates.add("entities/weapons/rifle.ent", "Weapon", kit::itemRecords(rifleItem));

    EntityFile file = linkedWorld();
    kit::Esh inventory = kit::linkList({
        {11, std::nullopt}, // no count: 1
        {99, 5},            // dangling: skipped
        {12, 25},           // the list's count, not the slot's own
        {14, 2},            // an empty slot: skipped
        {13, 0},            // not above 0: 1
        {12, -2},
    });
    // Three stale rows beforehand and four afterwards, so the output is replaced.
    std::vector<ItemStack> rows(3);
    // Dangling links and links to the empty slot add no row. The other links keep list order, and
    // one slot can appear twice.
    ASSERT_TRUE(readLinkList(parse(inventory), file, templates.lookup(), rows));
    struct Row {
        std::string className, displayName;
        int32_t count;
    };
    const std::vector<Row> expected = {
        {"Weapon", "Rifle", 1}, {"Ammo", "Rounds", 25}, {"Keys", "Key", 1}, {"Ammo", "Rounds", 1}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); i++) {
        EXPECT_EQ(rows[i].className, expected[i].className) << i;
        EXPECT_EQ(rows[i].displayName, expected[i].displayName) << i;
        EXPECT_EQ(rows[i].count, expected[i].count) << i;
    }
    // Slot 11's records held only a path, so the weapon and its "Rifle" name come from the
    // template registered at that path.
    EXPECT_TRUE(rows[0].weapon.present);
    EXPECT_EQ(rows[0].weapon.entityPath, "entities/weapons/rifle.ent");
    EXPECT_EQ(rows[2].tagName, "cellar"); // the slot's own tag is its own
}

TEST(ItemsLinkList, SizeCapsAndWhatCountsAsALinkList)
{
    EntityFile file = linkedWorld();
    // A size of 1 with a single link named ILink1 and no ILink0.
    kit::Esh late = kit::Esh().integer("IListSz", 1).raw("ILink1", kit::kLinkType, kit::linkPayload(13));
    struct Case {
        const char* name;
        kit::Esh inventory;
        bool isList;
        size_t rows;
    };
    // At most 256 rows are read. A negative size, a first link not numbered 0, embedded items or
    // no list all mean no link list. A list whose every link dangles still counts as a list but
    // yields no rows, so this result, unlike readPack's, says whether the records form a link
    // list.
    const Case cases[] = {
        {"256 of 256", kit::linkList(linkRows(256, 13)), true, 256},
        {"256 of 300", kit::linkList(linkRows(300, 13)), true, 256},
        {"IListSz far above the links", kit::linkList(linkRows(3, 13), 1 << 30), true, 3},
        {"fewer than written", kit::linkList(linkRows(5, 13), 2), true, 2},
        {"negative", kit::linkList(linkRows(5, 13), -1), false, 0},
        {"every link dangling", kit::linkList(linkRows(4, 77)), true, 0},
        {"numbered from 0", late, false, 0},
        {"embedded items are not links", kit::packList(packRows(3)), false, 0},
        {"no list at all", kit::Esh(), false, 0},
    };
    for (const Case& c : cases) {
        std::vector<ItemStack> rows;
        // No templates are needed, since only the row count is checked.
        EXPECT_EQ(readLinkList(parse(c.inventory), file, TemplateLookup{}, rows), c.isList) << c.name;
        EXPECT_EQ(rows.size(), c.rows) << c.name;
    }
}

} // namespace
