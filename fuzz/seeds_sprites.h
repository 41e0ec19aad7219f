#pragma once
// Seed inputs for the sprite and sprite-trimming fuzz targets, made with kit.
#include <vector>

#include "fuzz/seeds_data.h"

std::vector<NamedSeed> spriteSeeds();
// A manifest line, LF, then a sprite file.
std::vector<NamedSeed> seqpruneSeeds();
