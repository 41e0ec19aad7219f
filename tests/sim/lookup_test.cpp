// Naming entities from the command line and scripts.
#include <gtest/gtest.h>

#include "sim/entity.h"
#include "sim/lookup.h"

namespace {

// Builds a combatant. The tag, path and shown name default to empty.
Entity actor(std::string name, std::string tag = "", std::string path = "", std::string shown = "")
{
    Entity e;
    e.combatant = true;
    e.name = std::move(name);
    e.tag = std::move(tag);
    e.entityPath = std::move(path);
    e.shownName = std::move(shown);
    return e;
}

TEST(Lookup, ResolvesNamesNumbersAndPaths)
{
    std::vector<Entity> es = {actor("Raider", "gate guard", "entities/demo/raider.ent"),
                              actor("Ash", "", "entities/recruits/ash.ent", "Ashling"), actor("Raider")};
    es.push_back(Entity{}); // not a combatant
    es.back().name = "Crate";
    struct Case {
        std::string text;
        int32_t exclude, expected;
    };
    // Each case gives the expected index. The excluded index is skipped, so with 0 excluded
    // "Raider" finds the second one at 2. The non-combatant Crate is not found by name, yet "#3"
    // still gives its index. A number past the end, a non-number or one too large for the parse
    // gives -1.
    const Case cases[] = {
        {"Raider", -1, 0},     {"Raider", 0, 2},      {"gate guard", -1, 0}, {"Ashling", -1, 1},
        {"Ash", -1, 1},        {"recruits/", -1, 1},  {"raider", -1, 0},     {"Crate", -1, -1},
        {"#3", -1, 3},         {"#4", -1, -1},        {"#", -1, -1},         {"#x", -1, -1},
        {"#99999999999", -1, -1}, {"", -1, -1},       {"nobody", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveEntity(es, c.text, c.exclude), c.expected) << c.text << " excluding " << c.exclude;
}

} // namespace
