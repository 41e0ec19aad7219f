// Tile files: parse, then decode every frame with the trailing palette. A
// failed parse must leave nothing behind, and a decoded frame must be exactly
// its ZAR's size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/tilefile.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TileFile tile;
    std::string err;
    if (!parseTileFile({data, size}, tile, err)) {
        check(!err.empty() && tile.frames.empty() && tile.palette.empty());
        return 0;
    }
    check(tile.frames.size() <= kMaxTileFrames && tile.palette.size() <= 256);
    check(tile.header.version >= 6 && tile.header.version <= 10);
    for (size_t i = 0; i < tile.frames.size(); i++) {
        std::vector<uint8_t> pixels;
        int32_t width = -1, height = -1;
        if (decodeTileFrame(tile, i, pixels, width, height, err))
            check(pixels.size() == uint64_t(width) * uint64_t(height) * 4);
        else
            check(!err.empty() && pixels.empty());
    }
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    check(!decodeTileFrame(tile, tile.frames.size(), pixels, width, height, err));
    return 0;
}
