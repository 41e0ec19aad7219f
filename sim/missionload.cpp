/*
 * Builds a GameWorld from a mission path in a fixed order: mission data and an optional saved
 * world, tiles, sprites, clock and lights, placed tiles, entities and the squad, screen bounds,
 * the navigation grid, vehicle guns, occupancy and the summary. Every stage reads and writes the
 * same GameWorld. Later stages depend on earlier ones: the grid needs the placed tiles, and
 * occupancy needs both the grid and the entities. Because the world is reset first, a failed load
 * leaves a default world with missionLoaded false.
 */
#include "sim/missionload.h"

#include <algorithm>
#include <cstdio>

#include "common/resources.h"
#include "common/strformat.h"
#include "data/mission.h"
#include "data/savedworld.h"
#include "sim/entityrect.h"
#include "sim/fill.h"
#include "view/clock.h"

namespace {

void setClockAndLights(GameWorld& g, ResourceIndex& index)
{
    const MissionOptions& o = g.map.options;
    WorldLighting& l = g.lighting;
    // Without a mission time the clock starts at 0 milliseconds.
    l.clock = o.timeGiven ? clockFromTime(o.timeHour, o.timeMinute) : clockFromMillis(0);
    l.lightsOn = o.lights;
    setLightBase(l, o.lightBase, g.map.layout);
    l.lights.clear();
    for (const EntitySlot& s : g.map.entityFile.slots) {
        // Only "Light" slots with a frame become light sources. A failed template load leaves tmpl
        // null with err unread, so the light is built from the slot alone.
        if (s.className != "Light" || !s.hasFrame)
            continue;
        std::string err;
        const EntityTemplate* tmpl = s.entPath.empty() ? nullptr : getEntityFile(g.map.templates, index, s.entPath, err);
        l.lights.push_back(buildLight(s, tmpl));
    }
}

bool isMarker(const std::string& className)
{
    return className == "WayPoint" || className == "Light" || className == "SpawnPoint";
}

// The squad slots are settled before any entity is filled. fillEntity appends only on success, so
// the last entity is the one just filled, and a squad slot whose entity could not be built is left
// out of squadEntities. settleEntities runs once at the end because it needs the full squad list.
void spawnEntities(GameWorld& g, ResourceIndex& index)
{
    const MissionOptions& o = g.map.options;
    g.spawn = findSpawnPoint(g.map.entityFile);
    SquadResult squad = placeSquad(g.map.entityFile, g.map.templates, index, g.spawn, o.squad, o.campaignStart);
    for (const EntitySlot& s : g.map.entityFile.slots) {
        if (isMarker(s.className) && !o.markers)
            continue;
        if (!fillEntity(g, index, s))
            continue;
        if (std::find(squad.slots.begin(), squad.slots.end(), s.slot) != squad.slots.end())
            g.squadEntities.push_back(int32_t(g.entities.size() - 1));
    }
    settleEntities(g);
}

// The first rect sets the bounds and each later one only extends them. r is min x, min y, max x,
// max y.
void widen(World& w, const int64_t (&r)[4])
{
    if (!w.screenAny) {
        w.screenMinX = r[0], w.screenMinY = r[1], w.screenMaxX = r[2], w.screenMaxY = r[3];
        w.screenAny = true;
        return;
    }
    w.screenMinX = std::min(w.screenMinX, r[0]), w.screenMinY = std::min(w.screenMinY, r[1]);
    w.screenMaxX = std::max(w.screenMaxX, r[2]), w.screenMaxY = std::max(w.screenMaxY, r[3]);
}

// A gun standing within 64 units of a vehicle without one mans it.
void pairVehicleWeapons(GameWorld& g)
{
    // A vehicle qualifies only with |dx| and |dz| below 64, and best starts at 4096 (64 squared),
    // so a vehicle must also be under 64 units away in a straight line. At dx = dz = 50, d2 is
    // 5000 and that vehicle is not taken. A tie keeps the earlier vehicle. If the nearest vehicle
    // is already armed, the gun does not try the next nearest. A vehicle armed earlier in this
    // loop keeps its first gun, and the gun entity itself stays in place.
    for (const Entity& gun : g.entities) {
        if (!gun.isVehicleWeapon || !gun.mainWeapon.present)
            continue;
        Entity* nearest = nullptr;
        int64_t best = 4096;
        for (Entity& v : g.entities) {
            if (!v.isVehicle)
                continue;
            int64_t dx = int64_t(v.position[0]) - gun.position[0], dz = int64_t(v.position[2]) - gun.position[2];
            if (dx <= -64 || dx >= 64 || dz <= -64 || dz >= 64) // out of reach, and squaring could overflow
                continue;
            int64_t d2 = dx * dx + dz * dz;
            if (d2 < best)
                best = d2, nearest = &v;
        }
        if (nearest && !nearest->mainWeapon.present) {
            nearest->mainWeapon = gun.mainWeapon;
            nearest->gunnerEnabled = true;
        }
    }
}

void collectTemplatePaths(GameWorld& g)
{
    g.templatePaths.clear();
    for (const Entity& e : g.entities)
        if (!e.entityPath.empty())
            g.templatePaths.push_back(e.entityPath);
    // Sorted and deduplicated, so each template path appears once.
    std::sort(g.templatePaths.begin(), g.templatePaths.end());
    g.templatePaths.erase(std::unique(g.templatePaths.begin(), g.templatePaths.end()), g.templatePaths.end());
}

std::string summaryOf(const GameWorld& g)
{
    const World& w = g.map;
    size_t animated = 0, flickering = 0;
    for (const Entity& e : g.entities)
        animated += e.animated;
    for (const LightSource& l : g.lighting.lights)
        flickering += !l.intensity.empty() && l.rate >= 1;
    const PrototypeCounts& pc = w.prototypeCounts;
    return strformat("tiles %zu/%zu protos (%zu animated), %zu placed (%zu invisible, %zu roof); entities %zu (%zu "
                     "animated); lights %zu (%zu flickering); nav %dx%d cells (%zu walkable); screen %lldx%lld",
                     pc.loaded, pc.loaded + pc.failed, pc.animated, w.placeCounts.placed, w.placeCounts.invisible,
                     w.placeCounts.roof, g.entities.size(), animated, g.lighting.lights.size(), flickering,
                     g.nav.width, g.nav.depth, walkableCells(g.nav), (long long)(w.screenMaxX - w.screenMinX),
                     (long long)(w.screenMaxY - w.screenMinY));
}

} // namespace

void rebuildOccupancy(GameWorld& g)
{
    // Cleared first because markOccupied only ever sets cells to 1.
    std::fill(g.nav.occupied.begin(), g.nav.occupied.end(), uint8_t(0));
    for (const Entity& e : g.entities)
        if (e.isActor && !e.isDoor)
            markOccupied(g.nav, e.position[0], e.position[2], int64_t(e.position[1]) + e.footprint.height,
                         e.footprint);
}

bool loadGameWorld(GameWorld& g, ResourceIndex& index, const std::string& path, const MissionOptions& options,
                   std::string& err)
{
    // The reset comes before anything can fail.
    g = GameWorld{};
    if (!readMissionData(g.map, index, path, options, err))
        return false;
    if (!options.saveWorld.empty() && !applySavedWorld(g.map, options.saveWorld, err))
        return false;
    loadMissionTiles(g.map, index);
    // Only the pointer is kept, so the index must outlive the world.
    g.index = &index;
    indexSpriteFiles(g.sprites, index, options.spritesRoot);
    setClockAndLights(g, index);
    placeMissionTiles(g.map);
    spawnEntities(g, index);
    collectTemplatePaths(g);
    // Screen rects are computed only after every entity exists, and each one widens the map's
    // screen bounds.
    for (Entity& e : g.entities) {
        entityScreenRect(e);
        widen(g.map, e.screenRect);
    }
    g.nav = buildNavGrid(g.map.layout, g.map.placed);
    // Clipping is reported but is not an error; the load goes on with the windowed grid.
    if (!g.nav.clipped.empty())
        std::fprintf(stderr, "%s\n", g.nav.clipped.c_str());
    pairVehicleWeapons(g);
    rebuildOccupancy(g);
    g.map.summary = summaryOf(g);
    readMissionScript(g.map);
    // The AI layer joins here once it exists; until then it has nothing loaded.
    g.map.summary += "; ai 0 baseAI, 0 controllers";
    // Set only here; every early false return leaves it false from the reset.
    g.map.missionLoaded = true;
    return true;
}
