#pragma once
// The demo core's tile files and the map of its first mission.

#include <cstdint>
#include <vector>

#include "kit/tree.h"

kit::TreeEntry demoFloorTile();
kit::TreeEntry demoWallTile();
kit::TreeEntry demoRoofTile();
kit::TreeEntry demoBarrelTile();
kit::TreeEntry demoWaterTile();
kit::TreeEntry demoStoneTile();

// The "<mapManager>" block of demo01.
std::vector<uint8_t> demoMap();
