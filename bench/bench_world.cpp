// World lighting:
//   BM_LightAt (100 lights over a 40 m square, samples everywhere)  (target: 2 ns per light and sample or less)
//   BM_LightAtCrowded (100 lights that all reach every sample)      (the worst case, for reading)
// Spawning the entities of a map:
//   BM_SpawnWarm (1,000 placements over five templates and one sprite, both cached)
//                                                                   (target: 50 us per placement or less)
//   BM_LoadMission1000 (the whole load of the same map, caches cold) (the spawning's share, for reading)
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/resources.h"
#include "kit/character_writer.h"
#include "kit/esh.h"
#include "kit/item_writer.h"
#include "kit/map_writer.h"
#include "kit/sprite_writer.h"
#include "kit/tile_writer.h"
#include "kit/tree.h"
#include "kit/world.h"
#include "sim/fill.h"
#include "sim/missionload.h"
#include "view/light.h"

namespace {

// A fixed pseudo-random sequence in [0, 1), so every run measures the same map.
struct Sequence {
    uint32_t state = 12345;
    float next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float's significand exactly, so the quotient lies in [0, 1) and
        // never rounds to 1; the largest value, 16777215 / 16777216, is about 0.99999994.
        return float(state >> 8) / float(1u << 24);
    }
};

// Every field of all 100 lights comes from one Sequence in a fixed order, so equal arguments give
// an identical set; adding a draw anywhere in the loop changes every light after it.
WorldLighting lamps(float spread, float minRadius, float maxRadius)
{
    WorldLighting w;
    w.clock.flags = kClockNight;
    Sequence s;
    for (int i = 0; i < 100; i++) {
        LightSource l;
        l.position[0] = s.next() * spread, l.position[1] = s.next() * 2, l.position[2] = s.next() * spread;
        l.radius = minRadius + s.next() * (maxRadius - minRadius);
        // The squared and inverse squared radius are derived here from radius and must stay in
        // step with it; for example, radius 4 gives 16 and 0.0625.
        l.radius2 = l.radius * l.radius;
        l.invRadius2 = 1 / l.radius2;
        l.colour1[0] = s.next(), l.colour1[1] = s.next();
        // Flags are set by index: i % 3 gives 34 lights with a second colour, i % 5 gives 20 with
        // a 120 arc, and i % 7 gives 15 night-only lights, which start switched off.
        l.useColour2 = i % 3 == 0;
        l.useArc = i % 5 == 0;
        l.arc = 120;
        l.nightOnly = i % 7 == 0;
        l.on = !l.nightOnly;
        // A quarter of the lights, i = 0, 4, ..., 96, carry an intensity string; the others keep
        // the default.
        if (i % 4 == 0)
            l.intensity = "mmamammmmammamamaaamammma";
        w.lights.push_back(l);
    }
    return w;
}

// A 32 by 32 grid of 1,024 samples, stored as flat x, y, z triples at height 0.5 and spaced spread
// / 32 apart; spread 40 gives x and z from 0 to 38.75 in steps of 1.25.
std::vector<float> samplePoints(float spread)
{
    std::vector<float> points;
    for (int z = 0; z < 32; z++)
        for (int x = 0; x < 32; x++)
            points.insert(points.end(), {spread * float(x) / 32, 0.5f, spread * float(z) / 32});
    return points;
}

void run(benchmark::State& state, const WorldLighting& w, const std::vector<float>& points)
{
    size_t samples = points.size() / 3;
    for (auto _ : state) {
        float sum = 0;
        for (size_t i = 0; i < points.size(); i += 3)
            sum += lightAt(w, points[i], points[i + 1], points[i + 2]).rgb[0];
        benchmark::DoNotOptimize(sum);
    }
    // The count is multiplied by iterations, divided by time, then inverted, giving seconds per
    // light and sample: 1,024 samples times 100 lights is 102,400 per iteration, so an iteration
    // of 204.8 us reads as 2 ns.
    state.counters["per_light_sample"] = benchmark::Counter(double(samples * w.lights.size()),
                                                            benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

void BM_LightAt(benchmark::State& state)
{
    // Radii of 2 to 6 over a 40 m square leave each sample within reach of only the lights near
    // it.
    run(state, lamps(40, 2, 6), samplePoints(40));
}

void BM_LightAtCrowded(benchmark::State& state)
{
    // In a 2 m square no sample is farther than about 3.2 from any light (2 across, 2 deep, up to
    // 1.5 in height), well inside the smallest radius of 50.
    run(state, lamps(2, 50, 60), samplePoints(2));
}

// ---- spawning ----

constexpr int kPlacements = 1000;
// Every template and item below names this one sprite path.
const char* const kSprite = "sprites/bench/figure.spr";

// One collection of 2 frames by 8 directions, giving 16 images of 16 by 40, which both sequences
// use.
kit::TreeEntry figureSprite()
{
    kit::SpriteSpec s;
    s.headA = {4, 12, 4};
    kit::SpriteCollectionSpec idle{.name = "idle", .frames = 2, .directions = 8};
    idle.palettes[0] = {0, 0x00A0A0A0};
    for (int f = 0; f < 2; f++)
        for (int d = 0; d < 8; d++)
            idle.images.push_back({.frame = f, .direction = d, .zar = kit::tileFrameZar(16, 40, 1)});
    s.sequences = {{.name = "default", .words = {0, 1}, .collection = 0},
                   {.name = "Death", .words = {1}, .collection = 0}};
    s.collections = {idle};
    return {.path = kSprite, .data = kit::spriteBytes(s)};
}

kit::WeaponSpec rifle()
{
    kit::WeaponSpec w;
    w.entPath = "entities/bench/rifle.ent", w.displayName = "Rifle", w.sprite = kSprite, w.ammoType = "7mm";
    w.minDamage = 4, w.maxDamage = 9, w.magazine = 6;
    w.modes = {{.number = 0, .displayName = "Single", .maximumRange = 20.f},
               {.number = 1, .displayName = "Burst", .ammoUsage = 3}};
    return w;
}

kit::Esh ammo()
{
    return kit::itemRecords({.entPath = "entities/bench/ammo.ent", .displayName = "7mm rounds", .itemType = "Ammo",
                             .sprite = kSprite, .ammoType = "7mm", .count = 30});
}

// Two kinds of soldier, a crate, a rifle and its rounds: the templates a
// busy map repeats.
std::vector<kit::TreeEntry> spawnCore()
{
    // The soldier nests the rifle's records in Hand1 and two packs of the rounds in its inventory.
    kit::Esh soldier = kit::Esh()
                           .text("Display Name", "Soldier")
                           .text("Sprite", kSprite)
                           .text("Race Type", "Human")
                           .nested("Attributes", kit::attributeRecords({.tags = {"smallGuns"}}))
                           .nested("Hand1", kit::weaponRecords(rifle()))
                           .nested("Inventory", kit::packList({{ammo(), 2}}));
    kit::Esh scout = kit::Esh()
                         .text("Display Name", "Scout")
                         .text("Sprite", kSprite)
                         .nested("Attributes", kit::attributeBlockRecord({.name = "scout"}));
    kit::Esh crate = kit::Esh().text("Sprite", kSprite).integer("Maximum Weight", 50);
    kit::Esh item = kit::itemRecords({.entPath = "entities/bench/rifle.ent", .displayName = "Rifle",
                                      .itemType = "Weapon", .sprite = kSprite, .weapon = rifle()});
    kit::TileSpec floor;
    floor.sizeX = floor.sizeZ = 4;
    floor.frames = {{kit::tileFrameZar(48, 24, 1), -24, -24}};
    floor.palette = {0, 0x00706450};
    return {figureSprite(),
            {.path = "tiles/floor.til", .data = kit::tileBytes(floor)},
            {.path = "entities/bench/soldier.ent", .data = kit::entFile("Actor", soldier)},
            {.path = "entities/bench/scout.ent", .data = kit::entFile("Actor", scout)},
            {.path = "entities/bench/crate.ent", .data = kit::entFile("Container", crate)},
            {.path = "entities/bench/rifle.ent", .data = kit::entFile("Weapon", item)},
            {.path = "entities/bench/ammo.ent", .data = kit::entFile("Ammo", ammo())}};
}

// Placement k of every five: a soldier, a scout, a crate holding the rifle
// and rounds placed after it, the rifle, the rounds; on a grid a metre apart.
kit::SlotSpec placement(int i)
{
    static const char* const kPaths[] = {"entities/bench/soldier.ent", "entities/bench/scout.ent",
                                         "entities/bench/crate.ent", "entities/bench/rifle.ent",
                                         "entities/bench/ammo.ent"};
    // Indexes into the classes list of spawnMission (0 Actor, 1 Container, 2 Weapon, 3 Ammo), so
    // the two lists must stay in step; for example, placement 7 gives 7 % 5 = 2, a crate, class 1.
    static const uint16_t kClasses[] = {0, 0, 1, 2, 3};
    const uint16_t id = uint16_t(i + 1);
    kit::Esh props;
    // Rows of 32 run along x, then move to the next z: placement 999 stands at x 7, z 31.
    props.text("EntPath", kPaths[i % 5]).frame("frame", float(i % 32), 0, float(i / 32));
    if (i % 5 < 2)
        props.integer("Player Index", 1 + i % 2);
    if (i % 5 == 2)
        props.nested("Inventory", kit::linkList({{uint16_t(id + 1), {}}, {uint16_t(id + 2), 10}}));
    return {id, 0, kClasses[i % 5], props};
}

// A floor of 32 x 32 tiles under the whole grid.
kit::Blob floorMap()
{
    // Name 1 is the floor prototype; 32 by 32 elements, each 4 units square, cover 0 to 128 on x
    // and z.
    kit::MapSpec map;
    map.names = {"", "floor"};
    map.records.resize(1);
    kit::MapRegionSpec ground;
    for (int x = 0; x < 128; x += 4)
        for (int z = 0; z < 128; z += 4) {
            kit::MapElementSpec e;
            e.prototype = 1;
            e.min[0] = x, e.min[2] = z, e.max[0] = x + 4, e.max[2] = z + 4;
            ground.elements.push_back(e);
        }
    map.regions = {ground};
    return kit::mapManagerBytes(map);
}

kit::Blob spawnMission()
{
    kit::EntityFileSpec entities;
    entities.classes = {"Actor", "Container", "Weapon", "Ammo"};
    for (int i = 0; i < kPlacements; i++)
        entities.slots.push_back(placement(i));
    kit::WorldBlob blob;
    blob.add(floorMap()).add(kit::entityFileBytes(entities));
    return kit::worldFile(blob.data);
}

// The core and the mission, written and mounted once per run.
struct SpawnSet {
    kit::TempDir dir;
    ResourceIndex index;
    // Members initialise in declaration order, so dir.path() already exists when this runs.
    std::string mission = dir.path() + "/crowd.mis";
    std::string error;

    SpawnSet()
    {
        const std::string core = dir.path() + "/core";
        // A failed write is kept in error rather than stopping the program, and load() turns it
        // into a skipped benchmark.
        if (!kit::writeTree(core, spawnCore()) || !kit::writeTree(dir.path(), {{"crowd.mis", spawnMission()}}))
            error = "cannot write the fixture";
        std::string errors;
        index.mountRoot(core, errors);
    }
};

SpawnSet& spawnSet()
{
    // Built on the first call and shared by both spawn benchmarks, so the files are written and
    // mounted once per program.
    static SpawnSet s;
    return s;
}

bool load(benchmark::State& state, GameWorld& world)
{
    SpawnSet& s = spawnSet();
    std::string err = s.error;
    // Each check runs only while no error is set, so the first failure is the one reported.
    if (err.empty() && !loadGameWorld(world, s.index, s.mission, MissionOptions{}, err))
        err = s.mission + ": " + err;
    // A load that succeeds with missing entities is still an error, reported as, for example,
    // "spawned 998 of 1000".
    if (err.empty() && world.entities.size() != size_t(kPlacements))
        err = "spawned " + std::to_string(world.entities.size()) + " of " + std::to_string(kPlacements);
    if (!err.empty())
        state.SkipWithError(err.c_str());
    return err.empty();
}

void perPlacement(benchmark::State& state)
{
    // Multiplied by iterations, divided by time and inverted, this gives seconds per placement at
    // 1,000 placements each iteration.
    state.counters["per_placement"] = benchmark::Counter(
        double(kPlacements), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SpawnWarm(benchmark::State& state)
{
    // The world is loaded once, and the timed loop refills it from the slots it already holds.
    GameWorld world;
    if (!load(state, world))
        return;
    ResourceIndex& index = spawnSet().index;
    const std::vector<EntitySlot>& slots = world.map.entityFile.slots;
    for (auto _ : state) {
        state.PauseTiming();
        world.entities.clear();
        world.selection.clear();
        state.ResumeTiming();
        for (const EntitySlot& slot : slots)
            fillEntity(world, index, slot);
        settleEntities(world);
        benchmark::DoNotOptimize(world.entities.data());
    }
    perPlacement(state);
}

void BM_LoadMission1000(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration loads into a fresh, empty GameWorld; a failure ends the run after load()
        // has skipped it.
        GameWorld world;
        if (!load(state, world))
            return;
        benchmark::DoNotOptimize(world.entities.data());
    }
    perPlacement(state);
}

} // namespace

BENCHMARK(BM_LightAt);
BENCHMARK(BM_LightAtCrowded);
BENCHMARK(BM_SpawnWarm);
BENCHMARK(BM_LoadMission1000);
