#pragma once
// Entity: every thing on a mission map at run time -- squad members, enemies,
// villagers, doors, containers, traps, vehicles and their guns, items on the
// ground, and (when markers are kept) lights and way-points. The mission
// world owns them in one vector and everything else names them by their
// index there, -1 for none. An entity is never removed during a mission, so
// an index stays valid; a killed actor stays with `dead` set.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/image.h"
#include "data/properties.h"
#include "sim/items.h"
#include "sim/navgrid.h"
#include "sim/sheet.h"

struct CachedSprite;

struct LayerSlot {
    bool present = false;
    int32_t x = 0, y = 0;       // offset from screenPos
    int32_t width = 0, height = 0;
    size_t image = SIZE_MAX;    // index into the collection's images
};

struct Entity {
    // identity
    std::string className, name, spritePath, race;
    std::string internalName; // "Internal Name", for the dumps

    // sprite and animation
    CachedSprite* sprite = nullptr; // shared, owned by the sprite cache
    int32_t sequenceIndex = -1, column = -1, direction = 0, directionCount = 1;
    std::string sequenceName;
    int32_t frameIndex = -1, currentFrame = 0;
    int16_t frameDelayMs = 66;
    int64_t animClock = 0;
    bool animated = false;
    std::string posture = "Stand";
    std::string stateName;
    bool isActor = false, isDoor = false;
    Footprint footprint;
    int32_t spriteOffset[2] = {0, 0}; // the sprite header's two integers

    // movement
    std::vector<std::array<int32_t, 3>> path;
    int64_t pathNode = 0;
    bool moving = false;
    int32_t goal[3] = {0, 0, 0};
    int64_t arrivedTick = -1;

    bool combatant = false;
    CharacterSheet sheet;
    int32_t maxHitPoints = 0, maxActionPoints = 0;

    // equipment
    WeaponRecord hand1;
    ArmourRecord armour;
    int32_t hitPoints = 0, hitPointsMax = 0;
    float actionPoints = 0;
    int32_t actionPointsMax = 0;
    int32_t roundsLoaded = 0, roundsInPack = 0;
    int32_t player = -1;
    std::string tag, clickSpeech, randomSpeech;
    bool sneaking = false;
    int32_t pendingTalk = -1, pendingSkill = -1;
    std::string pendingSkillName;
    bool dead = false;
    std::string entityPath, displayName, rank, shownName;
    WeaponRecord hand2;
    uint32_t activeHand = 0;
    std::vector<ItemStack> pack;

    // containers, doors and traps
    bool isContainer = false, alwaysOpen = false, open = false, locked = false, lockable = false;
    int32_t chanceToUnlock = 0;
    bool isTrap = false;
    int32_t maximumWeight = 0;
    bool isGroundItem = false;
    ItemStack groundItem;
    bool lootable = true, inert = false, trapDisarmed = false;
    int32_t pendingUse = -1;
    bool openLootRequest = false;
    int32_t pendingLootActor = -1;
    bool lootOnOpen = false;

    // unarmed attacks of the race
    WeaponRecord unarmed1, unarmed2;
    bool hand1Unarmed = false, hand2Unarmed = false;

    // vehicles
    bool isVehicle = false, isVehicleWeapon = false;
    std::string vehicleType;
    float acceleration = 0, maxSpeed = 0, maxRunSpeed = 0, turningRate = 0;
    int32_t passengerSeats = 0;
    bool gunnerEnabled = false;
    WeaponRecord mainWeapon;

    // placement and drawing
    int32_t position[3] = {0, 0, 0}; // world units
    float positionMetres[3] = {0, 0, 0};
    int32_t bounds[6] = {0, 0, 0, 0, 0, 0}; // min x, y, z, max x, y, z
    int32_t screenAnchor[2] = {0, 0};
    ColourRemap remaps[4];                  // Base, Hair, Skin, Team
    int32_t screenPos[2] = {0, 0};
    int64_t screenRect[4] = {0, 0, 0, 0};   // left, top, right, bottom
    LayerSlot layers[4];
    bool lightDirty = true;
    // what each layer draws: its image lit and remapped, or the image itself
    std::shared_ptr<const Image> layerImages[4];
    uint32_t litKey = 0; // the light key the layer images were made for

    // drawing between simulation steps
    bool movedThisStep = false;         // moved more than 0 and less than 2 m in the last step
    float previousMetres[3] = {0, 0, 0}; // where the last step started
    bool interpolatedLastFrame = false;
    bool removed = false; // taken off the map (picked up): neither drawn nor picked
    int32_t sequenceStart = 0; // the start frame chosen at load
};
