/*
 * Builds PNG files: the signature, IHDR, any extra chunks, the image data split into IDAT chunks,
 * and IEND. Rows are filtered and deflated unless a ready-made stream is supplied. Each chunk's
 * CRC covers its type and data, and can be deliberately flipped.
 */
#include "kit/png_writer.h"

#include <array>
#include <cstdlib>

#include "kit/bytes.h"

namespace kit {

namespace {

// The reflected CRC-32 of ISO 3309 (polynomial 0xEDB88320), one byte at a time.
std::array<uint32_t, 256> crcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    // Shifts out one bit at a time and folds in the polynomial whenever the dropped bit was 1.
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

void putBigEndian(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Filter 3 averages left and up. Filter 4 picks the neighbour nearest to left + up - upLeft,
// preferring left, then up, on ties. Unknown filters predict 0.
uint8_t predictor(uint8_t filter, int left, int up, int upLeft) {
  switch (filter) {
    case 1: return static_cast<uint8_t>(left);
    case 2: return static_cast<uint8_t>(up);
    case 3: return static_cast<uint8_t>((left + up) / 2);
    case 4: {
      int p = left + up - upLeft;
      int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
      if (pa <= pb && pa <= pc) return static_cast<uint8_t>(left);
      return static_cast<uint8_t>(pb <= pc ? up : upLeft);
    }
    default: return 0;
  }
}

}  // namespace

uint32_t pngCrc(const uint8_t* data, size_t n) {
  static const std::array<uint32_t, 256> table = crcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putPngChunk(std::vector<uint8_t>& out, const PngChunk& chunk) {
  putBigEndian(out, static_cast<uint32_t>(chunk.data.size()));
  // The CRC skips the length field, so the position where the type starts is remembered.
  const size_t typeAt = out.size();
  putStr(out, chunk.type);
  putBytes(out, chunk.data.data(), chunk.data.size());
  uint32_t crc = pngCrc(out.data() + typeAt, out.size() - typeAt);
  putBigEndian(out, chunk.spoilCrc ? crc ^ 1u : crc);
}

std::vector<uint8_t> pngFilterRows(const std::vector<std::vector<uint8_t>>& rows,
                                   const std::vector<uint8_t>& filters, unsigned bytesPerPixel) {
  std::vector<uint8_t> out;
  for (size_t y = 0; y < rows.size(); y++) {
    // Rows past the end of the filters list use filter 0, which stores bytes unchanged.
    const uint8_t filter = y < filters.size() ? filters[y] : 0;
    const std::vector<uint8_t>& row = rows[y];
    out.push_back(filter);
    for (size_t i = 0; i < row.size(); i++) {
      int left = i >= bytesPerPixel ? row[i - bytesPerPixel] : 0;
      // at() throws when the row above is shorter than this row.
      int up = y > 0 ? rows[y - 1].at(i) : 0;
      int upLeft = y > 0 && i >= bytesPerPixel ? rows[y - 1].at(i - bytesPerPixel) : 0;
      // The stored byte is the difference modulo 256, so 10 with a prediction of 250 becomes 16.
      out.push_back(static_cast<uint8_t>(row[i] - predictor(filter, left, up, upLeft)));
    }
  }
  return out;
}

unsigned pngBytesPerPixel(uint8_t colourType, uint8_t depth) {
  unsigned samples = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
  unsigned bits = samples * depth;
  // Pixels smaller than one byte count as 1, as with grey at 4 bits. RGBA at 16 bits gives 4*16/8
  // = 8.
  return bits < 8 ? 1 : bits / 8;
}

std::vector<uint8_t> pngBytes(const PngFile& png) {
  const bool spoil = png.spoilCrc;
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<uint8_t> ihdr;
  putBigEndian(ihdr, png.width);
  putBigEndian(ihdr, png.height);
  ihdr.insert(ihdr.end(), {png.depth, png.colourType, 0, 0, png.interlace});
  putPngChunk(out, {"IHDR", ihdr, spoil});
  for (const PngChunk& chunk : png.extra) putPngChunk(out, {chunk.type, chunk.data, chunk.spoilCrc || spoil});

  const std::vector<uint8_t> stream =
      png.idat ? *png.idat
               : deflateZlib(pngFilterRows(png.rows, png.filters, pngBytesPerPixel(png.colourType, png.depth)));
  const size_t parts = png.idatCount == 0 ? 1 : png.idatCount;
  for (size_t i = 0; i < parts; i++) {
    // Integer proportions cover the stream without gaps: 10 bytes in 3 parts are 0..3, 3..6 and
    // 6..10.
    const size_t from = stream.size() * i / parts, to = stream.size() * (i + 1) / parts;
    putPngChunk(out, {"IDAT", std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                                   stream.begin() + static_cast<std::ptrdiff_t>(to)),
                      spoil});
  }
  putPngChunk(out, {"IEND", {}, spoil});
  return out;
}

}  // namespace kit
