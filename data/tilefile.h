#pragma once
// Tile files (.til): one tile prototype of a mission map (floor, wall, roof,
// scenery) with its header, its frames (several for animated tiles) and a
// trailing palette for the frames that carry none of their own.
//
// Layout (little-endian): "<tile>" with version 6..10; sizeX, sizeY, sizeZ
// (u8); four u32 words; surface (u8); material (u8); the flag bytes, laid out
// by version:
//   10  u16 flags
//    9  u8 flags
//    8  u8 (unused), u8 flags
//    7  u8 (unused), u8 a, u8 b          flags = (a & 1) | (b & 1) << 1
//    6  u8 (unused), u8 a, u8 (unused), u8 b   the same
// then "<tiledata>" version 1; u32 frame count (0 ends the file, at most
// 4096); each frame a ZAR followed by its i32 x and y drawing offsets; the
// trailing palette: u32 count (at most 256) and that many 0x00RRGGBB colours.
//
// The version 10 header also appears inside map layouts, which is why the
// header has its own reader.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/zar.h"

class ByteReader;

struct TileHeader {
    int32_t version = 0;
    uint8_t sizeX = 0, sizeY = 0, sizeZ = 0; // extent in world cells
    uint32_t words[4] = {};                  // kept, not interpreted
    uint8_t surface = 0;                     // 1 = flat floor; 1, 3, 4 walkable
    uint8_t material = 0;
    uint16_t flags = 0;
};

struct TileFrame {
    ZarImage zar;
    int32_t offsetX = 0, offsetY = 0; // drawing offset from the tile's anchor
};

struct TileFile {
    TileHeader header;
    std::vector<TileFrame> frames;
    std::vector<uint32_t> palette; // 0x00RRGGBB; the fallback of frames without their own
};

inline constexpr uint32_t kMaxTileFrames = 4096;

// "<tile>" and the header fields. A wrong tag or version fails with "Unknown
// tile file type: tag='<tag>' version=<n>" and fails the reader with the same
// text; a short header with "truncated <tile> header".
bool parseTileHeader(ByteReader& reader, TileHeader& header, std::string& err);

// The whole file. On failure `tile` is left empty, never half filled.
// Errors: the header's, "Unknown tiledata file type: tag='<tag>'",
// "truncated <tiledata>", "implausible tiledata frame count <n>", "frame <i>: "
// + the ZAR error, "frame <i>: truncated offsets", "bad trailing palette",
// "truncated trailing palette".
bool parseTileFile(std::span<const uint8_t> bytes, TileFile& tile, std::string& err);

// RGBA pixels of one frame, its own palette or else the trailing one.
// Errors: "frame index out of range" and decodeZar's.
bool decodeTileFrame(TileFile& tile, size_t index, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
                     std::string& err);
