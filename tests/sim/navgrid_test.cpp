// The navigation grid built from placed tiles.
#include <gtest/gtest.h>

#include "sim/navgrid.h"

namespace {

struct MapBuilder {
    MapLayout layout;
    std::vector<PlacedTile> placed;

    // A prototype of this kind and flags, placed over the box.
    MapBuilder& tile(uint8_t kind, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                     uint16_t flags = 0, uint8_t material = 0)
    {
        if (layout.records.empty())
            layout.records.resize(1);
        TileHeader h;
        h.surface = kind;
        h.flags = flags;
        h.material = material;
        layout.records.push_back(h);
        MapElement e;
        e.prototype = int16_t(layout.records.size() - 1);
        e.min[0] = x0, e.min[1] = y0, e.min[2] = z0, e.max[0] = x1, e.max[1] = y1, e.max[2] = z1;
        layout.elements.push_back(e);
        PlacedTile t;
        t.element = layout.elements.size() - 1;
        t.prototype = e.prototype;
        placed.push_back(t);
        return *this;
    }
};

int16_t heightAt(const NavGrid& g, int64_t x, int64_t z)
{
    size_t c = 0;
    return navCell(g, x, z, c) ? g.floorHeight[c] : int16_t(99);
}

TEST(NavGrid, FloorsObstaclesAndCover)
{
    MapBuilder m;
    m.tile(1, 0, 0, 0, 8, 0, 8, 0, 7) // a floor
        .tile(3, 4, 2, 0, 8, 2, 4)      // a raised floor over part of it wins
        .tile(4, 0, 1, 0, 2, 1, 2)      // and so does another, lower than 2 but above 0
        .tile(0, 0, 0, 6, 2, 3, 8)      // a kerb: 3 above the floor does not block
        .tile(2, 6, 0, 6, 8, 12, 8, 1)  // a wall blocks, flags bit 0: cover 1
        .tile(5, 2, 0, 6, 4, 4, 8, 8);  // a crate blocks, neither bit 0 nor 2: cover 3
    NavGrid g = buildNavGrid(m.layout, m.placed);
    EXPECT_EQ(g.originX, 0);
    EXPECT_EQ(g.width, 9);
    EXPECT_EQ(g.depth, 9);
    EXPECT_EQ(g.clipped, "");
    EXPECT_EQ(heightAt(g, 1, 1), 1);
    EXPECT_EQ(heightAt(g, 5, 1), 2);
    EXPECT_EQ(heightAt(g, 3, 3), 0);
    EXPECT_EQ(heightAt(g, 8, 8), kNoHeight); // upper bounds are exclusive
    size_t c = 0;
    ASSERT_TRUE(navCell(g, 3, 3, c));
    EXPECT_EQ(g.floorMaterial[c], 7);
    struct Cell {
        int x, z;
        uint8_t blocked, cover;
        int16_t obstacle;
    };
    const Cell cells[] = {{1, 7, 0, 3, 3}, {7, 7, 1, 1, 12}, {3, 7, 1, 3, 4}, {3, 3, 0, 0, kNoHeight}};
    for (const Cell& e : cells) {
        ASSERT_TRUE(navCell(g, e.x, e.z, c));
        EXPECT_EQ(g.blocked[c], e.blocked) << e.x << "," << e.z;
        EXPECT_EQ(g.coverCode[c], e.cover) << e.x << "," << e.z;
        EXPECT_EQ(g.obstacleHeight[c], e.obstacle) << e.x << "," << e.z;
    }
    EXPECT_EQ(walkableCells(g), size_t(64 - 8));

    markOccupied(g, 4, 4, 12, Footprint{4, 12, 4});
    size_t occupied = 0;
    for (uint8_t o : g.occupied)
        occupied += o;
    EXPECT_EQ(occupied, 16u); // x and z 2..5
    ASSERT_TRUE(navCell(g, 2, 2, c));
    EXPECT_EQ(g.occupied[c], 1);
}

TEST(NavGrid, StrayTilesAndEdgeMaps)
{
    EXPECT_EQ(buildNavGrid(MapLayout{}, {}).width, 0);

    MapBuilder m;
    for (int i = 0; i < 3; i++)
        m.tile(1, 4 * i, 0, 0, 4 * i + 4, 0, 4);
    m.tile(1, 100000000, 40000, 0, 100000004, 40000, 4); // far away and far too high
    NavGrid g = buildNavGrid(m.layout, m.placed);
    EXPECT_EQ(g.width, kMaxNavCells);
    EXPECT_EQ(g.depth, 5);
    EXPECT_EQ(g.originX, 0); // the window with three placements, not the stray one
    EXPECT_EQ(g.clipped, "nav grid clipped to 4096x5 (tiles span 100000005x5)");
    EXPECT_EQ(walkableCells(g), 48u);

    MapBuilder high;
    high.tile(1, 0, 40000, 0, 1, 40000, 1).tile(1, 1, -40000, 0, 2, -40000, 1);
    g = buildNavGrid(high.layout, high.placed);
    EXPECT_EQ(heightAt(g, 0, 0), 32767);
    EXPECT_EQ(heightAt(g, 1, 0), -32767);
}

} // namespace
