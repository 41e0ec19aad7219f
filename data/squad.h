#pragma once
// The squad a campaign (or `--squad`) brings into a map: found at the map's
// spawn point, it replaces the map's own placeholders of that player and is
// written into the entity file as ordinary "Actor" slots, so that a saved
// world holds the squad like any other placement.
#include <cstdint>
#include <string>
#include <vector>

#include "data/entcache.h"
#include "data/entityfile.h"

class ResourceIndex;

struct SpawnPoint {
    bool present = false;
    int32_t player = -1;      // the squad's player index
    int32_t world[3] = {0, 0, 0};
};

// The first "SpawnPoint" slot with a frame.
SpawnPoint findSpawnPoint(const EntityFile& file);

// "ash" -> "entities/recruits/ash.ent"; names already under "entities/" or
// ending in ".ent" keep that part.
std::string recruitPath(const std::string& name);

// Member i stands at the spawn point plus ring[i mod 8], (x, z) world units.
inline constexpr int32_t kSquadRing[8][2] = {{0, -6}, {5, -4}, {6, 0}, {5, 4}, {0, 6}, {-5, 4}, {-6, 0}, {-5, -4}};

struct SquadResult {
    std::vector<int32_t> slots; // slot numbers of the injected members, in squad order
};

// Removes the player's placeholder actors (when `campaignStart` or a squad is
// given) and appends one slot per squad member whose template loads; members
// that do not load get "  SQUAD <path>: <error>" on stderr and are dropped.
// Without a spawn point nothing changes. headerWordA counts the live slots
// afterwards, slotCount the table size + 1.
SquadResult placeSquad(EntityFile& file, EntityTemplates& templates, ResourceIndex& index, const SpawnPoint& spawn,
                       const std::vector<std::string>& squad, bool campaignStart);

// Whether slot `s` belongs to the player's placeholders.
bool isPlaceholder(const EntitySlot& s, int32_t player);
