#pragma once
// A mission world as a save holds it: the world container, possibly behind a
// save header, whose data begins with a save-game block naming its map. Its
// entity file replaces the map's own when the mission is restored.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/world.h"

struct WorldData {
    std::vector<uint8_t> blob;
    std::string headerName; // from the save header, empty without one
    bool isSave = false;
    std::string mapName;    // the map a save belongs to
};

// Skips a "<saveh>" header when there is one, then inflates the "<world>"
// container and tells a save by its leading map name and "<sgd>" block.
// Errors: "bad <zar> in the save header: '<tag>'", "implausible palette in
// the save header", "truncated <saveh> block", "not a world file:
// tag='<tag>'", "truncated <world> header", the inflate errors.
bool readWorldFile(std::span<const uint8_t> file, WorldData& out, std::string& err);

// Replaces the world's entity file and the bytes kept around it by those of
// the saved world. Errors: readWorldFile's, "the supplied world is not a save
// (no <sgd> section)", "save world entities: " + the entity file's error.
bool applySavedWorld(World& world, std::span<const uint8_t> save, std::string& err);
