#pragma once
// Seed inputs for the mission-load fuzz target, and what that target and its
// seeds must agree on: the layout of an input and the names of the fixed
// assets the world data refers to.
//
// An input is one options byte followed by the inflated world data.
#include <cstdint>
#include <vector>

#include "fuzz/seeds_data.h"

namespace missionfuzz {

// Bits of the options byte.
inline constexpr uint8_t kSquad = 0x01;         // nine members, named in every accepted form
inline constexpr uint8_t kMissingMember = 0x02; // one more member whose template does not exist
inline constexpr uint8_t kCampaignStart = 0x04;
inline constexpr uint8_t kMarkers = 0x08;
inline constexpr uint8_t kInside = 0x10;  // an inside point over the house
inline constexpr uint8_t kInsideY = 0x20; // ... with its height given
inline constexpr uint8_t kLightsOff = 0x40;
inline constexpr uint8_t kTimeAndMapBase = 0x80; // --time 22:30 and the map's light base

// Tile prototype names with a file in the fixed core.
inline constexpr const char* kFloorTile = "floor";
inline constexpr const char* kWallTile = "wall";
inline constexpr const char* kRoofTile = "roof";

// Entity templates in the fixed core; every one but the lamp draws kSprite.
inline constexpr const char* kAsh = "entities/recruits/ash.ent";   // actor, named attribute records
inline constexpr const char* kWren = "entities/recruits/wren.ent"; // actor, binary attribute block
inline constexpr const char* kRaider = "entities/raider.ent";      // actor holding a rifle
inline constexpr const char* kCorpse = "entities/corpse.ent";      // actor at 0 hit points
inline constexpr const char* kCrate = "entities/crate.ent";        // container
inline constexpr const char* kLamp = "entities/lamp.ent";          // flickering light
inline constexpr const char* kRifle = "entities/rifle.ent";        // weapon item with two modes
inline constexpr const char* kAmmo = "entities/ammo.ent";
inline constexpr const char* kTruck = "entities/truck.ent";        // vehicle with an embedded gun
inline constexpr const char* kGun = "entities/gun.ent";            // vehicle weapon
inline constexpr const char* kSprite = "sprites/thing.spr";        // has "default", "Walk" and "Death"

} // namespace missionfuzz

std::vector<NamedSeed> missionLoadSeeds();
