#include "fuzz/seeds_mission.h"

#include <string>

#include "kit/esh.h"
#include "kit/item_writer.h"
#include "kit/map_writer.h"
#include "kit/world.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace missionfuzz;

enum Proto : int16_t { kFloor = 1, kWall, kRoof, kMissing };


// Floor from 8 to 16 m on x and z, a house from 10 to 14 m with its roof at
// 3 m, a piece whose tile file is missing and a hidden one.
kit::MapSpec houseMap()
{
    kit::MapSpec map;
    map.names = {"", kFloorTile, kWallTile, kRoofTile, "missing"};
    map.records.resize(4);
    map.records[kFloor - 1].surface = 1;
    map.records[kWall - 1].sizeY = 12;
    map.records[kRoof - 1].sizeX = map.records[kRoof - 1].sizeZ = 16;
    kit::MapRegionSpec ground, house;
    for (int x = 32; x < 64; x += 4)
        for (int z = 32; z < 64; z += 4)
            ground.elements.push_back(kit::elementAt(kFloor, x, 0, z, 4, 0, 4));
    for (int i = 40; i < 56; i += 4) {
        house.elements.push_back(kit::elementAt(kWall, i, 0, 40, 4, 12, 1));
        house.elements.push_back(kit::elementAt(kWall, 40, 0, i, 1, 12, 4));
    }
    house.elements.push_back(kit::elementAt(kRoof, 40, 12, 40, 16, 1, 16));
    house.elements.push_back(kit::elementAt(kMissing, 60, 0, 60, 4, 1, 4));
    house.elements.push_back(kit::elementAt(kFloor, 36, 1, 36, 4, 0, 4, 0x80));
    map.regions = {ground, house};
    return map;
}

kit::Esh at(const char* entPath, float x, float y, float z)
{
    kit::Esh e;
    if (entPath)
        e.text("EntPath", entPath);
    return e.frame("frame", x, y, z);
}

enum Class : uint16_t { kSpawn, kLight, kActor, kContainer, kWeapon, kAmmoClass, kWayPoint, kVehicle, kVehicleGun };

// Everything the loader treats apart: the spawn point, a lit and an unplaced
// light, the squad's placeholder, an armed actor, a dead one, a crate whose
// inventory links to loose items, a way point, a manned vehicle and an empty
// slot.
kit::EntityFileSpec placements()
{
    kit::EntityFileSpec spec;
    spec.classes = {"SpawnPoint", "Light", "Actor", "Container", "Weapon", "Ammo", "WayPoint", "Vehicle",
                    "VehicleWeapon"};
    auto slot = [](uint16_t id, uint16_t cls, kit::Esh props) { return kit::SlotSpec{id, 0, cls, std::move(props)}; };
    kit::Esh raider = at(kRaider, 12, 0, 9).integer("Player Index", 1).integer("animationRotation", 4);
    raider.raw("Hand1", kit::kLinkType, kit::linkPayload(7)).nested("Inventory", kit::linkList({{8, 20}}));
    kit::Esh crate = at(kCrate, 9, 0, 14).nested("Inventory", kit::linkList({{7, {}}, {8, 10}}));
    spec.slots = {
        slot(1, kSpawn, at(nullptr, 10, 0, 10).integer("Player Index", 0)),
        slot(2, kLight, at(kLamp, 12, 2.5f, 12)),
        slot(3, kLight, kit::Esh().text("EntPath", kLamp)),
        slot(4, kActor, at(kAsh, 10.5f, 0, 10).integer("Player Index", 0)),
        slot(5, kActor, std::move(raider)),
        slot(6, kContainer, std::move(crate)),
        slot(7, kWeapon, kit::Esh().text("EntPath", kRifle)),
        slot(8, kAmmoClass, kit::Esh().text("EntPath", kAmmo).integer("Count", 30)),
        slot(9, kWayPoint, at(nullptr, 14, 0, 14)),
        slot(10, kActor, at(kCorpse, 13, 0, 13).integer("Player Index", 1)),
        {11, 0, 65535, {}},
        slot(12, kVehicle, at(kTruck, 15, 0, 9)),
        slot(13, kVehicleGun, at(kGun, 15, 0, 10)),
    };
    return spec;
}

kit::Blob script()
{
    int8_t matrix[9][9] = {};
    matrix[0][1] = matrix[1][0] = -1;
    kit::TriggerSpec intro;
    intro.name = "Intro";
    intro.conditions = {{"Always", {}}};
    intro.actions = {{"Set Variable", kit::Esh().text("Variable", "intro").text("Value", "seen")}};
    kit::WorldBlob blob;
    blob.add(kit::zoneBlock("House", 10, 0, 10, 14, 3, 14))
        .add(kit::playerBlock("Squad", 0))
        .add(kit::pinfoBlock(0))
        .add(kit::playerBlock("Raiders", 1))
        .add(kit::pinfoBlock(1))
        .add(kit::teamBlock("Wardens"))
        .add(kit::teamBlock("Scavengers"))
        .add(kit::alignmentAndSpeechList(matrix))
        .add(kit::triggerManagerBlock({intro}));
    return blob.data;
}

Bytes world(const kit::MapSpec& map, const Bytes& entities)
{
    kit::WorldBlob blob;
    blob.add(kit::mapManagerBytes(map));
    if (!entities.empty())
        blob.add(entities);
    blob.add(script());
    return blob.data;
}

NamedSeed input(std::string name, uint8_t options, const Bytes& blob)
{
    NamedSeed s{std::move(name), {options}};
    s.bytes.insert(s.bytes.end(), blob.begin(), blob.end());
    return s;
}

// Two floors 5000 units apart: the grid keeps one 4096-cell window.
kit::MapSpec farMap()
{
    kit::MapSpec map = houseMap();
    map.regions[1].elements = {kit::elementAt(kFloor, 5032, 0, 32, 4, 0, 4)};
    return map;
}

// The only tile placed is a wall whose box is stored upside down on x.
kit::MapSpec invertedMap()
{
    kit::MapSpec map = houseMap();
    map.regions = {{.elements = {kit::elementAt(kWall, 40, 0, 0, -40, 12, 1)}}};
    return map;
}

} // namespace

std::vector<NamedSeed> missionLoadSeeds()
{
    const Bytes entities = kit::entityFileBytes(placements());
    const Bytes full = world(houseMap(), entities);
    Bytes cut = kit::entityFileBytes(placements());
    cut.resize(cut.size() * 2 / 3);
    kit::EntityFileSpec noSpawn = placements(), farSpawn = placements(), farGun = placements();
    noSpawn.slots[0].classIndex = kWayPoint;
    // Past the edge of the world units: the squad's ring must not wrap round.
    farSpawn.slots[0].props = at(nullptr, 10, 0, -2e32f).integer("Player Index", 0);
    // A gun as far from the vehicle as the world units reach: too far to man it.
    farGun.slots.back().props = at(kGun, -1e12f, 0, -1e12f);
    return {
        input("plain.blob", 0, full),
        input("squad.blob", kSquad | kMarkers | kTimeAndMapBase, full),
        input("campaign.blob", kCampaignStart | kInside | kLightsOff, full),
        input("missing-member.blob", kSquad | kMissingMember | kInside | kInsideY, full),
        input("no-spawn.blob", kSquad | kCampaignStart, world(houseMap(), kit::entityFileBytes(noSpawn))),
        input("far-spawn.blob", kSquad, world(houseMap(), kit::entityFileBytes(farSpawn))),
        input("far-gun.blob", 0, world(houseMap(), kit::entityFileBytes(farGun))),
        input("no-entities.blob", kSquad, world(houseMap(), {})),
        input("cut-entities.blob", kMarkers, world(houseMap(), cut)),
        input("far-tiles.blob", 0, world(farMap(), entities)),
        input("inverted-box.blob", kInside, world(invertedMap(), entities)),
    };
}
