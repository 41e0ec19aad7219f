// Whole mission loads: world data from the fuzzer over a fixed core of tiles,
// entity templates and one sprite, written once with kit. The first byte of
// an input picks the load options (see fuzz/seeds_mission.h), the rest is the
// inflated world data. A failed load must say why; a good one must leave a
// world that drawing, path finding and selection can index without checks.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/resources.h"
#include "data/maplayout.h"
#include "fuzz/seeds_mission.h"
#include "kit/bytes.h"
#include "kit/character_writer.h"
#include "kit/esh.h"
#include "kit/item_writer.h"
#include "kit/sprite_writer.h"
#include "kit/tile_writer.h"
#include "kit/tree.h"
#include "sim/missionload.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace missionfuzz;

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// ---- the fixed core ----

kit::TreeEntry tile(const char* name, uint8_t sizeX, uint8_t sizeY, uint8_t sizeZ, uint8_t surface)
{
    kit::TileSpec t;
    t.sizeX = sizeX, t.sizeY = sizeY, t.sizeZ = sizeZ;
    t.surface = surface;
    t.frames = {{kit::tileFrameZar(8, 4, 1), -4, -4}};
    t.palette = {0, 0x00706450};
    return {.path = std::string("tiles/") + name + ".til", .data = kit::tileBytes(t)};
}

kit::SpriteCollectionSpec collection(const std::string& name, int frames, uint32_t directions)
{
    kit::SpriteCollectionSpec c{.name = name, .frames = frames, .directions = directions};
    c.palettes[0] = {0, 0x00A0A0A0};
    for (int f = 0; f < frames; f++)
        for (int d = 0; d < int(directions); d++)
            c.images.push_back({.frame = f, .direction = d, .x = 1, .y = 2, .zar = kit::tileFrameZar(4, 6, 1)});
    return c;
}

kit::TreeEntry sprite()
{
    kit::SpriteSpec s;
    s.headA = {4, 12, 4};
    s.sequences = {{.name = "default", .words = {0, 1}, .collection = 0},
                   {.name = "Walk", .words = {0, 1, 2}, .steps = {.3f, .3f, .3f}, .collection = 1},
                   {.name = "Death", .words = {0, 1}, .collection = 2}};
    s.collections = {collection("idle", 2, 8), collection("walk", 3, 8), collection("death", 2, 1)};
    return {.path = kSprite, .data = kit::spriteBytes(s)};
}

kit::WeaponSpec rifle()
{
    kit::WeaponSpec w;
    w.entPath = kRifle, w.displayName = "Rifle", w.sprite = kSprite, w.ammoType = "7mm";
    w.minDamage = 4, w.maxDamage = 9, w.magazine = 6;
    w.modes = {{.number = 0, .displayName = "Single", .maximumRange = 20.f},
               {.number = 1, .displayName = "Burst", .ammoUsage = 3}};
    return w;
}

kit::WeaponSpec mountedGun()
{
    kit::WeaponSpec w;
    w.displayName = "Mounted gun", w.ammoType = "12mm";
    w.modes = {{.number = 0, .displayName = "Burst", .maximumRange = 30.f, .ammoUsage = 5}};
    return w;
}

kit::Esh ammoItem(int32_t count)
{
    return kit::itemRecords({.entPath = kAmmo, .displayName = "7mm rounds", .itemType = "Ammo", .sprite = kSprite,
                             .ammoType = "7mm", .count = count});
}

kit::Esh person(const char* name, const kit::Esh& attributes)
{
    return kit::Esh()
        .text("Display Name", name)
        .text("Sprite", kSprite)
        .text("Race Type", "Human")
        .nested("Attributes", attributes)
        .remap("Team", 0x00404080, 0x00202040, 0x00606090, 0, 0);
}

kit::TreeEntry ent(const char* path, const char* className, const kit::Esh& props)
{
    return {.path = path, .data = kit::entFile(className, props)};
}

std::vector<kit::TreeEntry> actors()
{
    kit::CharacterSpec ash{.special = {6, 5, 5, 4, 5, 6, 5}, .tags = {"smallGuns"}};
    kit::CharacterSpec wren{.special = {5, 6, 5, 5, 6, 5, 5}, .name = "wren"};
    kit::Esh raider = person("Raider", kit::attributeRecords({}))
                          .nested("Hand1", kit::weaponRecords(rifle()))
                          .nested("Inventory", kit::packList({{ammoItem(12), 2}}));
    kit::Esh corpse = person("Corpse", kit::attributeRecords({}))
                          .nested("Current Attributes", kit::Esh().integer("hitPoints", 0));
    return {ent(kAsh, "Actor", person("Ash", kit::attributeRecords(ash))),
            ent(kWren, "Actor", person("Wren", kit::attributeBlockRecord(wren))), ent(kRaider, "Actor", raider),
            ent(kCorpse, "Actor", corpse)};
}

std::vector<kit::TreeEntry> things()
{
    kit::Esh crate = kit::Esh().text("Sprite", kSprite).integer("Maximum Weight", 50).boolean("Is Locked", true);
    kit::Esh lamp = kit::Esh()
                        .real("Radius (meters)", 3)
                        .vector3("Color1", 1, 0.6f, 0.3f)
                        .text("Intensity string (a-z)", "abcdcb")
                        .integer("Rate of change (ms)", 100);
    kit::Esh truck = kit::Esh()
                         .text("Sprite", kSprite)
                         .real("Max Speed", 4)
                         .integer("Num Passangers", 3)
                         .raw("Main Weapon", 20, kit::entFile("Weapon", kit::weaponRecords(mountedGun())));
    kit::Esh gun = kit::weaponRecords(mountedGun()).text("Sprite", kSprite);
    return {ent(kCrate, "Container", crate),
            ent(kLamp, "Light", lamp),
            ent(kRifle, "Weapon", kit::itemRecords({.entPath = kRifle, .displayName = "Rifle", .itemType = "Weapon",
                                                    .sprite = kSprite, .weapon = rifle()})),
            ent(kAmmo, "Ammo", ammoItem(30)),
            ent(kTruck, "Vehicle", truck),
            ent(kGun, "VehicleWeapon", gun)};
}

std::vector<kit::TreeEntry> coreFiles()
{
    std::vector<kit::TreeEntry> files = {tile(kFloorTile, 4, 1, 4, 1), tile(kWallTile, 4, 12, 1, 0),
                                         tile(kRoofTile, 16, 1, 16, 0), sprite()};
    for (auto make : {actors, things})
        for (kit::TreeEntry& e : make())
            files.push_back(std::move(e));
    return files;
}

// The core mounted once for the whole run; the mission file beside it is
// rewritten for every input, since the loader reads missions by path.
struct Core {
    kit::TempDir dir;
    ResourceIndex index;
    std::string mission;

    Core()
    {
        const std::string root = dir.path() + "/core";
        check(kit::writeTree(root, coreFiles()));
        std::string errors;
        index.mountRoot(root, errors);
        check(index.isMounted());
        mission = dir.path() + "/fuzz.mis";
    }
};

Core& core()
{
    static Core c;
    return c;
}

// ---- one input ----

// A zlib stream of stored blocks: packing every input would cost more than
// loading it, and zlib's own encoder sets up its whole state even for level 0.
Bytes storedZlib(std::span<const uint8_t> data)
{
    Bytes z = {0x78, 0x01};
    size_t at = 0;
    do {
        const size_t n = std::min<size_t>(0xFFFF, data.size() - at);
        kit::putU8(z, at + n == data.size() ? 1 : 0);
        kit::putU16(z, uint16_t(n));
        kit::putU16(z, uint16_t(~n));
        z.insert(z.end(), data.begin() + std::ptrdiff_t(at), data.begin() + std::ptrdiff_t(at + n));
        at += n;
    } while (at < data.size());
    const uint32_t sum = uint32_t(adler32(1, data.data(), uInt(data.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        z.push_back(uint8_t(sum >> shift));
    return z;
}

// The ".mis" container around the world data.
Bytes missionFile(std::span<const uint8_t> blob)
{
    Bytes packed = storedZlib(blob);
    Bytes file;
    kit::putTagVersion(file, "<world>", 70);
    kit::putU32(file, uint32_t(blob.size()));
    kit::putU32(file, uint32_t(packed.size()));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

void writeMission(const std::string& path, const Bytes& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    f.close();
    check(bool(f));
}

MissionOptions optionsFor(uint8_t bits)
{
    MissionOptions o;
    if (bits & kSquad)
        o.squad = {"ash", "wren", "ash.ent", "entities/recruits/wren", kAsh, "wren", "ash", "wren", "ash"};
    if (bits & kMissingMember)
        o.squad.push_back("nobody");
    o.campaignStart = bits & kCampaignStart;
    o.markers = bits & kMarkers;
    o.insideGiven = bits & kInside;
    o.insideYGiven = bits & kInsideY;
    o.insideX = 48, o.insideY = 4, o.insideZ = 48;
    o.lights = !(bits & kLightsOff);
    if (bits & kTimeAndMapBase) {
        o.timeGiven = true;
        o.timeHour = 22, o.timeMinute = 30;
        o.lightBase = 1;
    }
    return o;
}

// A grid may be 4096 cells on each side and every tile is rasterised over
// it, so a few kilobytes of map can cost seconds under the sanitizers and
// starve the search of everything else. Inputs whose tiles span more than
// this many cells are passed over; one axis at full width with the other
// narrow still runs, so the clipping is still exercised.
constexpr uint64_t kCellBudget = 1u << 18;

// The cells the grid would have, counting every element whether or not it
// gets placed, so never fewer than the loader makes.
uint64_t gridCellsAtMost(const MapLayout& layout)
{
    if (layout.elements.empty())
        return 0;
    uint64_t cells = 1;
    for (int axis : {0, 2}) {
        int64_t lo = INT64_MAX, hi = INT64_MIN;
        for (const MapElement& e : layout.elements)
            lo = std::min<int64_t>(lo, e.min[axis]), hi = std::max<int64_t>(hi, e.max[axis]);
        cells *= uint64_t(std::clamp<int64_t>(hi - lo + 1, 1, kMaxNavCells));
    }
    return cells;
}

bool affordable(std::span<const uint8_t> blob)
{
    MapLayout layout;
    std::string err;
    return !readMapLayout(blob, layout, err) || gridCellsAtMost(layout) <= kCellBudget;
}

void checkNav(const NavGrid& n)
{
    check(n.width >= 0 && n.depth >= 0 && n.width <= kMaxNavCells && n.depth <= kMaxNavCells);
    const size_t cells = size_t(n.width) * size_t(n.depth);
    check(n.floorHeight.size() == cells && n.floorMaterial.size() == cells && n.blocked.size() == cells);
    check(n.obstacleHeight.size() == cells && n.coverCode.size() == cells && n.occupied.size() == cells);
}

void checkEntity(const Entity& e)
{
    check(e.sprite != nullptr && !e.className.empty());
    for (int k = 0; k < 3; k++) {
        check(std::isfinite(e.positionMetres[k]) && e.positionMetres[k] == float(e.position[k]) * 0.25f);
        check(e.bounds[k] <= e.bounds[k + 3]);
    }
    check(e.screenRect[0] <= e.screenRect[2] && e.screenRect[1] <= e.screenRect[3]);
}

void checkIndices(const GameWorld& g)
{
    for (int32_t i : g.selection)
        check(i >= 0 && size_t(i) < g.entities.size());
    for (int32_t i : g.squadEntities)
        check(i >= 0 && size_t(i) < g.entities.size() && g.entities[size_t(i)].isActor);
}

void checkWorld(const GameWorld& g)
{
    check(!g.map.summary.empty() && g.map.missionLoaded);
    checkNav(g.nav);
    for (const Entity& e : g.entities)
        checkEntity(e);
    checkIndices(g);
    const std::vector<std::string>& paths = g.templatePaths;
    check(std::adjacent_find(paths.begin(), paths.end(), std::greater_equal<>()) == paths.end());
    for (const LightSource& l : g.lighting.lights)
        check(std::isfinite(l.position[0]) && std::isfinite(l.position[1]) && std::isfinite(l.position[2]));
    const World& w = g.map;
    check(!w.screenAny || (w.screenMinX <= w.screenMaxX && w.screenMinY <= w.screenMaxY));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const uint8_t> blob(data + 1, size - 1);
    if (!affordable(blob))
        return -1; // kept out of the corpus
    Core& c = core();
    writeMission(c.mission, missionFile(blob));
    GameWorld g;
    std::string err;
    if (!loadGameWorld(g, c.index, c.mission, optionsFor(data[0]), err)) {
        check(!err.empty());
        return 0;
    }
    checkWorld(g);
    return 0;
}
