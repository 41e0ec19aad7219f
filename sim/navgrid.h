#pragma once
// The navigation grid: one cell per world unit over the map's placed tiles,
// holding the walkable floor height, what stands in the way and who stands
// where. Built once per mission from the placed tiles; occupancy is rebuilt
// as actors move.
#include <cstdint>
#include <string>
#include <vector>

#include "data/maplayout.h"
#include "data/placing.h"

inline constexpr int16_t kNoHeight = -32768;
// A stray tile far away must not make the grid huge: each axis keeps at most
// this many cells (the window holding the most placements).
inline constexpr int32_t kMaxNavCells = 4096;

struct NavGrid {
    int32_t originX = 0, originZ = 0; // world x, z of cell (0, 0)
    int32_t width = 0, depth = 0;     // cells along x and z; index = cz x width + cx
    std::vector<int16_t> floorHeight;    // highest walkable floor, kNoHeight for none
    std::vector<uint8_t> floorMaterial;  // of the tile that made the floor
    std::vector<uint8_t> blocked;        // 1: something rises more than 3 units above the floor
    std::vector<int16_t> obstacleHeight; // top of the highest non-floor tile, kNoHeight for none
    std::vector<uint8_t> coverCode;      // 0 none, 1..3 by the obstacle's flags
    std::vector<uint8_t> occupied;       // 1 where an actor stands
    std::string clipped; // "nav grid clipped to WxD (tiles span XxZ)" when a window was taken, else empty
};

// Whether world (x, z) lies in the grid, and its cell index.
bool navCell(const NavGrid& grid, int64_t x, int64_t z, size_t& cell);

// Floors (kinds 1, 3, 4) first, then every other tile as an obstacle.
NavGrid buildNavGrid(const MapLayout& layout, const std::vector<PlacedTile>& placed);

// Cells with a floor that are not blocked.
size_t walkableCells(const NavGrid& grid);

// A footprint in world units (each at least 1) centred on (x, z): x runs from
// x - w/2 to x - w/2 + w - 1, the same for z.
struct Footprint {
    int32_t width = 4, height = 12, depth = 4;
};

// Marks the footprint's cells whose floor lies more than 3 units below `top`.
void markOccupied(NavGrid& grid, int64_t x, int64_t z, int64_t top, const Footprint& fp);
