/*
 * Formats the start-up's world listings from a GameWorld as strings. spawnLine describes the spawn
 * point and each placed squad member. entitiesDump writes one line per entity, and when asked adds
 * statsOf's character sheet. Empty text fields print as "-" and spaces in tags become underscores,
 * so each field stays a single token.
 */
#include "app/worlddumps.h"

#include "common/strformat.h"
#include "sim/world.h"

namespace {

// The pointer points into s and lasts only as long as s; temporaries such as underscored(...) last
// until the end of the strformat call that uses them.
const char* orDash(const std::string& s)
{
    return s.empty() ? "-" : s.c_str();
}

std::string underscored(std::string s)
{
    for (char& c : s)
        if (c == ' ')
            c = '_';
    return s;
}

std::string statsOf(const Entity& e)
{
    const CharacterSheet& s = e.sheet;
    std::string out = strformat(" xp=%d level=%d special=%d,%d,%d,%d,%d,%d,%d", s.experience,
                                levelForXp(s.experience), s.strength, s.perception, s.endurance, s.charisma,
                                s.intelligence, s.agility, s.luck);
    out += " skills=";
    for (int k = 0; k < skill::Count; k++)
        out += strformat(k ? ",%d" : "%d", s.skills[k]);
    return out;
}

} // namespace

std::string spawnLine(const GameWorld& g)
{
    std::string line = strformat("spawn point         world (%d, %d, %d); squad %zu placed", g.spawn.world[0],
                                 g.spawn.world[1], g.spawn.world[2], g.squadEntities.size());
    for (int32_t i : g.squadEntities) {
        // Squad entries are indices into entities and are used without a range check.
        const Entity& e = g.entities[size_t(i)];
        line += strformat(" [%d] %s @%d,%d,%d", i, e.name.c_str(), e.position[0], e.position[1], e.position[2]);
    }
    return line;
}

std::string entitiesDump(const GameWorld& g, bool stats)
{
    std::string out;
    for (size_t i = 0; i < g.entities.size(); i++) {
        const Entity& e = g.entities[i];
        // With no armour worn, armour_ac is 0. ac_base is the sheet's class minus the armour's, so
        // sheet AC 15 with armour AC 5 prints ac=15 ac_base=10 armour_ac=5.
        int32_t armourAc = e.armour.present ? e.armour.armourClass : 0;
        out += strformat("ENT index=%zu internal=%s tag=%s race=%s ent=%s class=%s race_index=%d hp=%d maxhp=%d "
                         "hp_bonus=%d ac=%d ac_base=%d armour_ac=%d ap=%d maxap=%d armour=%s hand_r=%s",
                         i, orDash(e.internalName), orDash(underscored(e.tag)), orDash(e.race), orDash(e.entityPath),
                         orDash(e.className), e.sheet.race, e.hitPoints, e.hitPointsMax, e.sheet.maxHitPoints,
                         e.sheet.armorClass, e.sheet.armorClass - armourAc, armourAc, int(e.actionPoints),
                         e.actionPointsMax, e.armour.present ? orDash(e.armour.displayName) : "-",
                         e.hand2.present ? orDash(e.hand2.displayName) : "-");
        if (stats)
            out += statsOf(e);
        out += "\n";
    }
    return out;
}
