#pragma once
// Seed inputs for the picture fuzz targets, made with kit.
#include <vector>

#include "fuzz/seeds_data.h"

std::vector<NamedSeed> zarSeeds();
std::vector<NamedSeed> pngSeeds();
std::vector<NamedSeed> imageSeeds();
