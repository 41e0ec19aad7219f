/*
 * Places a squad at the map's first spawn point. Each recruit name becomes an entity-template
 * path, and each template that loads becomes a new "Actor" slot, up to the slot-table cap. Its
 * position is the spawn point plus a ring offset, scaled by a quarter. Before the members are
 * appended, the spawn player's existing actors are dropped and their slot-table entries are marked
 * empty. Appended members get fresh table entries and 1-based slot numbers, and the slot count and
 * headerWordA are refreshed only when something changed.
 */
#include "data/squad.h"

#include <algorithm>
#include <cstdio>

namespace {

uint16_t actorClass(EntityFile& file)
{
    // The position in classes is the class index stored in slot-table entries; adding a class
    // keeps classes and wideClassName the same length.
    auto it = std::find(file.classes.begin(), file.classes.end(), "Actor");
    if (it != file.classes.end())
        return uint16_t(it - file.classes.begin());
    // A map without actors still takes a squad: the class is added.
    std::fprintf(stderr, "  SQUAD: map had no Actor class; added it\n");
    file.classes.push_back("Actor");
    file.wideClassName.push_back(false);
    return uint16_t(file.classes.size() - 1);
}

bool removePlaceholders(EntityFile& file, int32_t player)
{
    size_t before = file.slots.size();
    std::vector<EntitySlot> kept;
    for (EntitySlot& s : file.slots) {
        if (!isPlaceholder(s, player)) {
            kept.push_back(std::move(s));
            continue;
        }
        // Slot numbers are 1-based table positions; slot 0 wraps to SIZE_MAX, fails the bounds
        // check and touches no entry.
        size_t entry = size_t(s.slot) - 1;
        if (entry < file.slotTable.size())
            file.slotTable[entry].classIndex = kEmptySlot;
    }
    file.slots = std::move(kept);
    return file.slots.size() != before;
}

EntitySlot squadSlot(const EntityTemplate& tmpl, const std::string& path, const SpawnPoint& spawn, size_t i)
{
    EntitySlot s;
    s.className = "Actor";
    s.properties = tmpl.properties;
    Frame frame;
    // Example: spawn (100, 8, 40) and member 1 with ring {5, -4} give world (105, 8, 36) and frame
    // position (26.25, 2, 9). Y is never offset, and member 8 stands where member 0 stands.
    int64_t world[3] = {int64_t(spawn.world[0]) + kSquadRing[i % 8][0], spawn.world[1],
                        int64_t(spawn.world[2]) + kSquadRing[i % 8][1]};
    for (int k = 0; k < 3; k++)
        frame.position[k] = float(world[k]) * 0.25f;
    setFrameOrAdd(s.properties, "frame", frame);
    setString(s.properties, "EntPath", path, 4);
    setIntOrAdd(s.properties, "Player Index", spawn.player);
    // The rotation index cycles through 0..7 along with the member index.
    setIntOrAdd(s.properties, "animationRotation", int32_t(i % 8));
    liftSlotFields(s);
    return s;
}

} // namespace

SpawnPoint findSpawnPoint(const EntityFile& file)
{
    SpawnPoint p;
    for (const EntitySlot& s : file.slots) {
        if (s.className != "SpawnPoint" || !s.hasFrame)
            continue;
        p.present = true;
        p.player = s.playerIndex;
        p.world[0] = s.worldX, p.world[1] = s.worldY, p.world[2] = s.worldZ;
        break;
    }
    return p;
}

std::string recruitPath(const std::string& name)
{
    // rfind at position 0 is a prefix test, so "entities/x" stays as it is and only gains ".ent".
    std::string path = name.rfind("entities/", 0) == 0 ? name : "entities/recruits/" + name;
    return path.ends_with(".ent") ? path : path + ".ent";
}

bool isPlaceholder(const EntitySlot& s, int32_t player)
{
    return s.className == "Actor" && s.playerIndex == player;
}

SquadResult placeSquad(EntityFile& file, EntityTemplates& templates, ResourceIndex& index, const SpawnPoint& spawn,
                       const std::vector<std::string>& squad, bool campaignStart)
{
    SquadResult result;
    if (!spawn.present)
        return result;
    std::vector<EntitySlot> members;
    for (size_t i = 0; i < squad.size(); i++) {
        std::string path = recruitPath(squad[i]), err;
        // Templates are loaded before the entity file is touched. A member that fails is skipped
        // but keeps its index, so the members after it keep their ring places.
        const EntityTemplate* tmpl = getEntityFile(templates, index, path, err);
        if (!tmpl) {
            std::fprintf(stderr, "  SQUAD %s: %s\n", path.c_str(), err.c_str());
            continue;
        }
        members.push_back(squadSlot(*tmpl, path, spawn, i));
    }
    bool changed = false;
    // Placeholders are removed even when every member failed to load, provided a squad was named
    // or a campaign starts and the player index is known.
    if ((campaignStart || !squad.empty()) && spawn.player >= 0)
        changed = removePlaceholders(file, spawn.player);
    if (!members.empty()) {
        uint16_t actor = actorClass(file);
        for (EntitySlot& s : members) {
            // Slot numbers are u16 and 65535 means "empty": a full table takes no one.
            if (file.slotTable.size() >= 65534)
                break;
            changed = true;
            file.slotTable.push_back({0, 0, actor});
            // The new entry's 1-based position becomes the slot number: with a table of 10
            // entries, the member gets slot 11.
            s.slot = int32_t(file.slotTable.size());
            s.classIndex = actor;
            result.slots.push_back(s.slot);
            file.slots.push_back(std::move(s));
        }
    }
    if (changed) {
        file.slotCount = uint16_t(file.slotTable.size() + 1);
        // Clamped because the live-slot count is stored in 16 bits.
        file.headerWordA = uint16_t(std::min<size_t>(file.slots.size(), 65535));
    }
    return result;
}
