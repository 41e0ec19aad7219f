#pragma once
// PNG files built chunk by chunk, sound or deliberately odd, for testing the
// engine's PNG reader. The CRC-32 here is this file's own code, not zlib's,
// so a CRC fault in the engine cannot hide behind the same fault in its test
// data.
//
// pngBytes writes: the signature; IHDR (13 bytes: width, height, depth,
// colour type, compression 0, filter 0, interlace); the extra chunks in
// order; the zlib stream of the filtered rows split over `idatCount` IDATs;
// IEND. Any colour type, depth or interlace value is written as given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kit {

uint32_t pngCrc(const uint8_t* data, size_t n);

struct PngChunk {
  std::string type{};  // four characters
  std::vector<uint8_t> data{};
  bool spoilCrc = false;  // the CRC written with its lowest bit flipped
};

// Length (big-endian), type, data, CRC of type and data.
void putPngChunk(std::vector<uint8_t>& out, const PngChunk& chunk);

// The standard filters: each row (width x bytes-per-pixel bytes, unfiltered)
// gets filters[row] (0 when the list is shorter) and is written after its
// filter byte. A filter above 4 is written as given over the unfiltered row.
std::vector<uint8_t> pngFilterRows(const std::vector<std::vector<uint8_t>>& rows,
                                   const std::vector<uint8_t>& filters, unsigned bytesPerPixel);

struct PngFile {
  uint32_t width = 0, height = 0;
  uint8_t depth = 8, colourType = 6, interlace = 0;
  std::vector<std::vector<uint8_t>> rows{};  // unfiltered, one per image row
  std::vector<uint8_t> filters{};            // one per row
  std::vector<PngChunk> extra{};             // PLTE, tRNS, anything; before the IDATs
  unsigned idatCount = 1;                    // at least 1
  std::optional<std::vector<uint8_t>> idat{};  // the compressed stream as given, in place of the rows
  bool spoilCrc = false;                     // every CRC of the file wrong
};

// Bytes per pixel for a colour type at a depth, as the filters count them.
unsigned pngBytesPerPixel(uint8_t colourType, uint8_t depth);

std::vector<uint8_t> pngBytes(const PngFile& png);

}  // namespace kit
