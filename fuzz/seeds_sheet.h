#pragma once
// Seed inputs for the attribute-record fuzz target, made with kit.
#include <vector>

#include "fuzz/seeds_data.h"

std::vector<NamedSeed> attributeSeeds();
