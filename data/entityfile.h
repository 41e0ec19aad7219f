#pragma once
// Entity templates (.ent files) and the "<entity_file>" section of a mission
// world: every placed entity of a map as a numbered slot with its own
// property block.
#include <cstdint>
#include <string>
#include <vector>

#include "data/properties.h"

class ByteReader;

struct EntityTemplate {
    uint32_t version = 0;
    std::string className;
    bool wideClassName = false;
    PropertySet properties;
};

struct SlotEntry {
    uint16_t idA = 0, idB = 0;
    uint16_t classIndex = 0; // kEmptySlot for an empty slot
};

inline constexpr uint16_t kEmptySlot = 65535;

struct EntitySlot {
    int32_t slot = 0;
    uint16_t idA = 0, idB = 0, classIndex = 0;
    std::string className;
    PropertySet properties;
    // lifted from the properties
    std::string entPath, displayName, internalName, tagName, itemType, raceType, posture, sprite, spriteOverride;
    bool hasFrame = false;
    Frame frame;
    int32_t worldX = 0, worldY = 0, worldZ = 0; // 4 units to the metre
    bool hasRotation = false;
    int32_t rotation = 0;
    int32_t sequenceIndex = -1, animationFrame = -1, playerIndex = -1, desiredTeam = -1;
    bool hasBase = false, hasHair = false, hasSkin = false, hasTeam = false;
    ColourRemap base, hair, skin, team;
};

struct EntityFile {
    uint32_t version = 0;
    std::vector<std::string> classes;
    bool wideClassNames = false; // of the last class name read
    std::vector<bool> wideClassName; // per class, so that mixed tables write back as they were
    uint16_t slotCount = 0;          // slots are numbered 1 .. slotCount-1
    uint16_t headerWordA = 0;        // on disk for version 3 only
    uint16_t headerWordB = 0;
    std::vector<SlotEntry> slotTable; // entry k is slot k+1
    size_t emptySlots = 0;
    std::vector<EntitySlot> slots; // the non-empty entries, in slot order
};

// A ".ent" body: "<entity>" header, class name, one property block.
bool readEntityTemplate(ByteReader& r, EntityTemplate& t, std::string& err);
void writeEntityTemplate(const EntityTemplate& t, std::vector<uint8_t>& out);

bool readEntityFile(ByteReader& r, EntityFile& f, std::string& err);
// Refuses, writing nothing, when the slot table and the slots disagree.
bool writeEntityFile(const EntityFile& f, std::vector<uint8_t>& out, std::string& err);

// Fills the lifted fields of a slot from its properties.
void liftSlotFields(EntitySlot& s);

// World units from metres: lround(metres x 4) in double, clamped to int32;
// NaN and infinities give 0.
int32_t worldUnits(float metres);
