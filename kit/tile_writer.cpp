/*
 * Writes .til tile files: tag and version, three size bytes, the extra words, surface and
 * material, a flag layout that depends on the version, then the data section with each frame's ZAR
 * and offsets and the palette. tileFrameZar makes a frame filled with a single palette index.
 * Override fields let tests write counts that disagree with the lists or cut the file short.
 */
#include "kit/tile_writer.h"

#include "kit/bytes.h"
#include "kit/zar_writer.h"

namespace kit {

namespace {

// Given flagBytes replace the whole flag area. Otherwise version 9 writes the low flag byte, 8 an
// unused byte and then it, 7 an unused byte then bits 0 and 1 as separate bytes, 6 puts an unused
// byte before each of those two, and any other version writes the flags as u16. E.g. flags 3 at
// version 7 gives unusedByte, 1, 1.
void putFlags(std::vector<uint8_t>& out, const TileSpec& tile) {
  if (!tile.flagBytes.empty()) {
    putBytes(out, tile.flagBytes.data(), tile.flagBytes.size());
    return;
  }
  uint8_t a = tile.flags & 1, b = (tile.flags >> 1) & 1;
  switch (tile.version) {
    case 9:
      putU8(out, static_cast<uint8_t>(tile.flags));
      break;
    case 8:
      putU8(out, tile.unusedByte);
      putU8(out, static_cast<uint8_t>(tile.flags));
      break;
    case 7:
      putU8(out, tile.unusedByte);
      putU8(out, a);
      putU8(out, b);
      break;
    case 6:
      putU8(out, tile.unusedByte);
      putU8(out, a);
      putU8(out, tile.unusedByte);
      putU8(out, b);
      break;
    default:
      putU16(out, tile.flags);
      break;
  }
}

}  // namespace

std::vector<uint8_t> tileFrameZar(uint32_t width, uint32_t height, uint8_t index) {
  ZarFile zar;
  zar.width = width;
  zar.height = height;
  // Every pixel is opaque and carries the same index.
  std::vector<ZarPixel> pixels(static_cast<size_t>(width) * height, ZarPixel{index, 255});
  // Key index 0 differs from every index a caller passes, so no alpha-only runs.
  zar.payload = zarPayloadFromPicture(width, height, pixels, index == 0 ? 1 : 0);
  return zarBytes(zar);
}

std::vector<uint8_t> tileBytes(const TileSpec& tile) {
  std::vector<uint8_t> out;
  putTagVersion(out, tile.tag, tile.version);
  putU8(out, tile.sizeX);
  putU8(out, tile.sizeY);
  putU8(out, tile.sizeZ);
  for (uint32_t word : tile.words) putU32(out, word);
  putU8(out, tile.surface);
  putU8(out, tile.material);
  putFlags(out, tile);
  putTagVersion(out, tile.dataTag, tile.dataVersion);
  // frameCount changes only the count written; every frame in the list is still written.
  int64_t count = tile.frameCount < 0 ? static_cast<int64_t>(tile.frames.size()) : tile.frameCount;
  putU32(out, static_cast<uint32_t>(count));
  for (const TileFrameSpec& frame : tile.frames) {
    putBytes(out, frame.zar.data(), frame.zar.size());
    putI32(out, frame.offsetX);
    putI32(out, frame.offsetY);
  }
  // The palette goes by the count written, so a count of 0 drops it even when frames are written.
  if (count != 0 && !tile.omitPalette) {
    int64_t colours = tile.paletteCount < 0 ? static_cast<int64_t>(tile.palette.size()) : tile.paletteCount;
    putU32(out, static_cast<uint32_t>(colours));
    for (uint32_t colour : tile.palette) putU32(out, colour);
  }
  // A cut point at or past the end leaves the output whole.
  if (tile.cutAt >= 0 && static_cast<uint64_t>(tile.cutAt) < out.size()) out.resize(static_cast<size_t>(tile.cutAt));
  return out;
}

}  // namespace kit
