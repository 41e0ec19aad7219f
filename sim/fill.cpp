/*
 * Builds one Entity from a map placement and the entity template it names, then appends it to the
 * world's vector; settleEntities runs afterwards over the whole set. Property lookups through
 * Props prefer the placement's own value over the template's. fillEntity identifies and places the
 * entity before choosing its start sequence, then hands it to the actor loader and to the readers
 * for containers, traps, ground items, vehicles and vehicle weapons. settleEntities poses dead
 * actors and, when nothing is selected, selects the spawn player's actors.
 */
#include "sim/fill.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/bytereader.h"
#include "common/resources.h"
#include "data/entcache.h"
#include "data/entityfile.h"
#include "sim/animation.h"
#include "sim/entityrect.h"
#include "sim/world.h"

namespace {

// The placement's own property, else the template's.
struct Props {
    const PropertySet& own;
    const PropertySet& tmpl;

    bool text(std::string_view name, std::string& out) const
    {
        return getString(own, name, out) || getString(tmpl, name, out);
    }
    bool integer(std::string_view name, int32_t& out) const
    {
        return getInt(own, name, out) || getInt(tmpl, name, out);
    }
    bool flag(std::string_view name, bool& out) const
    {
        return getBool(own, name, out) || getBool(tmpl, name, out);
    }
    bool nested(std::string_view name, PropertySet& out) const
    {
        return getNested(own, name, out) || getNested(tmpl, name, out);
    }
    // A float that may be stored as an integer.
    bool number(std::string_view name, float& out) const
    {
        // Each set is tried as a float and then as an integer before moving to the next set, so a
        // placement integer beats a template float. Floats pass through finiteOrZero.
        for (const PropertySet* set : {&own, &tmpl}) {
            int32_t i = 0;
            if (getFloat(*set, name, out)) {
                out = finiteOrZero(out);
                return true;
            }
            if (getInt(*set, name, i)) {
                out = float(i);
                return true;
            }
        }
        return false;
    }
};

bool isItemClass(const std::string& c)
{
    // An exact, case-sensitive match against these class names.
    static const char* const kItems[] = {"Weapon",      "Ammo",    "Armour", "Armor", "Consumable",  "SkillConsumable",
                                         "GenericItem", "Lockpick", "Keys",  "Collectable", "Money", "Trap"};
    return std::find(std::begin(kItems), std::end(kItems), c) != std::end(kItems);
}

void chooseStart(Entity& e, const EntitySlot& placement)
{
    SequenceHint hint;
    hint.sequenceIndex = placement.sequenceIndex;
    hint.hasDirection = placement.hasRotation;
    hint.direction = placement.rotation;
    // The facing hint comes from elements 6 to 8 of the placement frame's orientation, and only
    // when the placement carries a frame.
    if (placement.hasFrame) {
        hint.hasFacing = true;
        for (int k = 0; k < 3; k++)
            hint.facing[k] = placement.frame.orientation[6 + k];
    }
    DefaultSequence d = chooseDefaultSequence(e.sprite->sprite, hint);
    // Without a default sequence the entity keeps its field defaults, including sequenceIndex -1.
    if (!d.ok)
        return;
    const Sequence& q = e.sprite->sprite.sequences[size_t(d.sequence)];
    e.sequenceIndex = d.sequence;
    e.sequenceName = q.name;
    e.column = d.collection;
    e.currentFrame = d.startFrame;
    e.sequenceStart = d.startFrame;
    e.direction = d.direction;
    e.directionCount = d.directionCount;
    e.frameIndex = -1;
    e.frameDelayMs = 66;
    e.animClock = 0;
    e.animated = showsSeveralFrames(q);
}

void identify(Entity& e, const EntitySlot& placement, const Props& p)
{
    e.className = placement.className;
    e.entityPath = placement.entPath;
    e.tag = placement.tagName;
    std::string display, internal;
    // Unlike Props, these two names prefer the template over the placement.
    getString(p.tmpl, "Display Name", display) || getString(p.own, "Display Name", display);
    getString(p.tmpl, "Internal Name", internal) || getString(p.own, "Internal Name", internal);
    e.internalName = internal;
    // The name is the first non-empty of tag, display name and internal name, falling back to the
    // class name.
    e.name = !e.tag.empty() ? e.tag : !display.empty() ? display : !internal.empty() ? internal : e.className;
    p.text("Click Speech", e.clickSpeech);
    p.text("Random Speech", e.randomSpeech);
}

void place(Entity& e, const EntitySlot& placement)
{
    e.position[0] = placement.worldX, e.position[1] = placement.worldY, e.position[2] = placement.worldZ;
    // One world unit is 0.25 m: x = 10 gives 2.5 m.
    for (int k = 0; k < 3; k++)
        e.positionMetres[k] = float(e.position[k]) * 0.25f;
    int32_t x = e.position[0], y = e.position[1], z = e.position[2];
    auto sat = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    // The bounds box spans 2 units on either side in x and z and 12 units up from y, each end
    // saturated to int32.
    int32_t b[6] = {sat(int64_t(x) - 2), y, sat(int64_t(z) - 2), sat(int64_t(x) + 2), sat(int64_t(y) + 12),
                    sat(int64_t(z) + 2)};
    std::copy(std::begin(b), std::end(b), e.bounds);
    projectEntity(e);
    const ColourRemap* remaps[4] = {&placement.base, &placement.hair, &placement.skin, &placement.team};
    for (int k = 0; k < 4; k++)
        e.remaps[k] = *remaps[k];
}

void readContainer(Entity& e, const Props& p, GameWorld& g, ResourceIndex& index, const EntitySlot& placement)
{
    e.isContainer = true;
    p.integer("Maximum Weight", e.maximumWeight);
    p.flag("Is Always Open", e.alwaysOpen);
    p.flag("Is Open", e.open);
    p.flag("Is Locked", e.locked);
    p.flag("Is Lockable", e.lockable);
    p.integer("Chance to Unlock", e.chanceToUnlock);
    p.text("Action", e.stateName);
    // Without an Action property the state name follows Is Open, and Is Always Open then forces
    // open.
    if (e.stateName.empty())
        e.stateName = e.open ? "Opened" : "Closed";
    if (e.alwaysOpen)
        e.open = true;
    PropertySet inventory;
    // Inventory comes from the placement's own properties only, never from the template.
    if (getNested(placement.properties, "Inventory", inventory))
        readLinkList(inventory, g.map.entityFile, templateLookup(g, index), e.pack);
}

void readVehicle(Entity& e, const Props& p)
{
    e.isVehicle = true;
    p.number("Acceleration", e.acceleration);
    p.number("Max Speed", e.maxSpeed);
    p.number("Max Run Speed", e.maxRunSpeed);
    p.number("Turning Rate", e.turningRate);
    p.integer("Num Passangers", e.passengerSeats);
    p.flag("Gunner Enabled", e.gunnerEnabled);
    p.text("Vehicle Type", e.vehicleType);
    const Property* weapon = findProperty(p.own, "Main Weapon");
    if (!weapon)
        weapon = findProperty(p.tmpl, "Main Weapon");
    // A Main Weapon payload of 4 bytes or fewer is ignored and mainWeapon is left as it was.
    if (!weapon || weapon->payload.size() <= 4)
        return;
    ByteReader r(weapon->payload);
    EntityTemplate embedded;
    std::string err;
    if (!readEntityTemplate(r, embedded, err)) {
        std::fprintf(stderr, "  vehicle main weapon: %s\n", err.c_str());
        return;
    }
    // A template that decodes but gives readWeapon nothing usable is only reported to stderr.
    if (!readWeapon(embedded.properties, e.mainWeapon)) {
        std::string name;
        getString(embedded.properties, "Display Name", name);
        std::fprintf(stderr, "  vehicle main weapon '%s': %zu props, no modes\n", name.c_str(),
                     embedded.properties.records.size());
    }
}

void readByClass(Entity& e, const Props& p, GameWorld& g, ResourceIndex& index, const EntitySlot& placement)
{
    if (e.className == "Container") {
        readContainer(e, p, g, index, placement);
    } else if (e.className == "Trap" || e.className == "Mine") {
        e.isTrap = true;
    } else if (!e.isActor && !e.isDoor && e.className != "Vehicle" && isItemClass(e.className)) {
        e.isGroundItem = true;
        e.groundItem = fillItemStack(placement, templateLookup(g, index));
        p.flag("Lootable", e.lootable);
        if (!e.groundItem.displayName.empty())
            e.name = e.groundItem.displayName;
    }
    if (e.className == "Vehicle")
        readVehicle(e, p);
    if (e.className == "VehicleWeapon") {
        WeaponRecord fromTemplate, fromPlacement;
        readWeapon(p.tmpl, fromTemplate);
        // The placement's weapon wins only when readWeapon succeeds on it; otherwise the
        // template's result is used, whether or not that read succeeded.
        e.mainWeapon = readWeapon(p.own, fromPlacement) ? fromPlacement : fromTemplate;
        e.isVehicleWeapon = true;
    }
}

} // namespace

TemplateLookup templateLookup(GameWorld& g, ResourceIndex& index)
{
    // The lambda holds g and index by reference, so it must not be called after either is gone.
    return [&g, &index](const std::string& path) {
        std::string err;
        return getEntityFile(g.map.templates, index, path, err);
    };
}

bool fillEntity(GameWorld& g, ResourceIndex& index, const EntitySlot& placement)
{
    std::string err;
    // Nothing is added to the world when the template or sprite cannot be got. A template with no
    // Sprite property and no override counts as having no sprite.
    const EntityTemplate* tmpl = getEntityFile(g.map.templates, index, placement.entPath, err);
    if (!tmpl)
        return false;
    std::string spriteName = placement.spriteOverride;
    if (spriteName.empty())
        getString(tmpl->properties, "Sprite", spriteName);
    CachedSprite* sprite = spriteName.empty() ? nullptr : getSprite(g.sprites, index, spriteName, err);
    if (!sprite)
        return false;
    Props p{placement.properties, tmpl->properties};
    Entity e;
    identify(e, placement, p);
    e.spritePath = spriteName;
    e.sprite = sprite;
    const SpriteHeader& h = sprite->sprite.header;
    // A zero footprint component defaults to 4, 12 and 4 for the three axes.
    e.footprint = {h.a[0] ? h.a[0] : 4, h.a[1] ? h.a[1] : 12, h.a[2] ? h.a[2] : 4};
    e.spriteOffset[0] = h.b[0], e.spriteOffset[1] = h.b[1];
    // isActor is set before readByClass so that its ground-item branch can leave actors out.
    e.isActor = e.className == "Actor";
    e.isDoor = e.className == "Door" || e.className == "RotatingDoor";
    if (e.isDoor)
        e.stateName = "Closed";
    place(e, placement);
    e.posture = placement.posture.empty() ? "Stand" : placement.posture;
    chooseStart(e, placement);
    e.player = placement.playerIndex;
    if (e.isActor)
        loadActor(g, index, e, placement, *tmpl);
    readByClass(e, p, g, index, placement);
    // The new entity's index is the vector's size before this push.
    g.entities.push_back(std::move(e));
    return true;
}

void settleEntities(GameWorld& g)
{
    for (Entity& e : g.entities) {
        // Dead actors are switched to Death and held on its last frame. animated is cleared even
        // when playSequence or holdLastFrame fails.
        if (!e.isActor || !e.dead)
            continue;
        e.stateName = "Death";
        playSequence(e, "Death");
        holdLastFrame(e);
        e.animated = false;
    }
    // Automatic selection happens only when nothing is selected yet and the spawn names a player.
    // It then takes that player's actors that are not vehicle weapons, and leadIndex becomes the
    // first of them, or -1.
    if (!g.selection.empty() || !g.spawn.present || g.spawn.player < 0)
        return;
    for (size_t i = 0; i < g.entities.size(); i++) {
        const Entity& e = g.entities[i];
        if (e.isActor && e.player == g.spawn.player && !e.isVehicleWeapon)
            g.selection.push_back(int32_t(i));
    }
    g.leadIndex = g.selection.empty() ? -1 : g.selection.front();
}
