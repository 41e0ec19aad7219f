/*
 * Encodes ZAR pictures: run-length payloads from run lists or from pixel grids, and the whole file
 * around a payload. zarPayloadFromPicture classifies each pixel, groups pixels into runs and
 * passes them to zarPayload, which writes each run byte and its data; zarBytes puts the header,
 * optional palette and length before the payload.
 */
#include "kit/zar_writer.h"

#include "kit/bytes.h"

namespace kit {

std::vector<uint8_t> zarPayload(const std::vector<ZarRun>& runs) {
  std::vector<uint8_t> out;
  for (const ZarRun& run : runs) {
    // Counts above 63 wrap: a count of 65 is written as 1, while the data is still written in
    // full.
    putU8(out, static_cast<uint8_t>((run.count & 63) << 2 | (run.kind & 3)));
    putBytes(out, run.data.data(), run.data.size());
  }
  return out;
}

namespace {

uint8_t kindOf(const ZarPixel& p, uint8_t keyIndex) {
  if (p.alpha == 0) return 0;
  // Alpha 0 is tested first, so a transparent pixel with the key index still becomes kind 0.
  if (p.index == keyIndex) return 3;
  return p.alpha == 255 ? 1 : 2;
}

void putPixelData(std::vector<uint8_t>& data, uint8_t kind, const ZarPixel& p) {
  if (kind == 1) data.push_back(p.index);
  if (kind == 2) data.insert(data.end(), {p.index, p.alpha});
  if (kind == 3) data.push_back(p.alpha);
}

}  // namespace

std::vector<uint8_t> zarPayloadFromPicture(uint32_t width, uint32_t height, const std::vector<ZarPixel>& pixels,
                                           uint8_t keyIndex) {
  std::vector<ZarRun> runs;
  for (uint32_t y = 0; y < height; y++) {
    for (uint32_t x = 0; x < width; x++) {
      const ZarPixel& p = pixels.at(static_cast<size_t>(y) * width + x);
      uint8_t kind = kindOf(p, keyIndex);
      // A new run starts at each row's first pixel, on a change of kind, or when the current run
      // reaches 63; 70 opaque pixels in one row become runs of 63 and 7.
      if (x == 0 || runs.back().kind != kind || runs.back().count == 63) runs.push_back({kind, 0, {}});
      runs.back().count++;
      putPixelData(runs.back().data, kind, p);
    }
  }
  return zarPayload(runs);
}

std::vector<uint8_t> zarBytes(const ZarFile& zar) {
  std::vector<uint8_t> out;
  putTagVersion(out, zar.tag, zar.version);
  putU32(out, zar.width);
  putU32(out, zar.height);
  putU8(out, zar.hasPalette ? 1 : 0);
  if (zar.hasPalette) {
    int64_t count = zar.paletteCount < 0 ? static_cast<int64_t>(zar.palette.size()) : zar.paletteCount;
    putU32(out, static_cast<uint32_t>(count));
    for (uint32_t colour : zar.palette) putU32(out, colour);
    if (zar.version == 4) putU8(out, zar.keyIndex);
  }
  int64_t length = zar.payloadLength < 0 ? static_cast<int64_t>(zar.payload.size()) : zar.payloadLength;
  putU32(out, static_cast<uint32_t>(length));
  putBytes(out, zar.payload.data(), zar.payload.size());
  return out;
}

}  // namespace kit
