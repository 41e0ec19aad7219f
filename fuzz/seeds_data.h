#pragma once
// Seed inputs for the start-up and data fuzz targets, made with kit.
#include <cstdint>
#include <string>
#include <vector>

struct NamedSeed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<NamedSeed> mgtcfgSeeds();
std::vector<NamedSeed> cmdlineSeeds();
std::vector<NamedSeed> eshSeeds();
std::vector<NamedSeed> entTemplateSeeds();
std::vector<NamedSeed> entityFileSeeds();
std::vector<NamedSeed> missionWorldSeeds();
std::vector<NamedSeed> tileSeeds();
std::vector<NamedSeed> mapLayoutSeeds();
