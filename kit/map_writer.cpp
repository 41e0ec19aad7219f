/*
 * Serializes a map manager block in one pass: the header, the prototype names and their tile
 * records, then the regions with their elements. Each count defaults to the real size but can be
 * overridden on its own, and cutAt truncates the finished bytes.
 */
#include "kit/map_writer.h"

#include "kit/bytes.h"

namespace kit {

namespace {

void putRecord(std::vector<uint8_t>& b, const MapTileRecordSpec& t) {
  putTagVersion(b, t.tag, t.version);
  putU8(b, t.sizeX);
  putU8(b, t.sizeY);
  putU8(b, t.sizeZ);
  for (uint32_t w : t.words) putU32(b, w);
  putU8(b, t.surface);
  putU8(b, t.material);
  putU16(b, t.flags);
}

void putElement(std::vector<uint8_t>& b, const MapElementSpec& e) {
  putU16(b, uint16_t(e.prototype));
  putU16(b, e.flags);
  for (int32_t v : e.min) putI32(b, v);
  for (int32_t v : e.max) putI32(b, v);
  for (int32_t v : e.extra) putI32(b, v);
  // The six tail bytes are copied raw after the seven extra words.
  putBytes(b, e.tail, sizeof e.tail);
}

}  // namespace

MapElementSpec elementAt(int16_t proto, int32_t x, int32_t y, int32_t z, int32_t sx, int32_t sy, int32_t sz,
                         uint16_t flags) {
  MapElementSpec e;
  e.prototype = proto;
  e.flags = flags;
  e.min[0] = x, e.min[1] = y, e.min[2] = z;
  // max is min plus size, so x 10 with sx 4 gives a max x of 14.
  e.max[0] = x + sx, e.max[1] = y + sy, e.max[2] = z + sz;
  return e;
}

std::vector<uint8_t> mapManagerBytes(const MapSpec& map) {
  std::vector<uint8_t> b;
  putTagVersion(b, map.tag, map.version);
  for (float f : map.ambient) putF32(b, f);
  for (float f : map.secondColour) putF32(b, f);
  for (uint32_t w : map.headerWords) putU32(b, w);
  putU32(b, map.prototypeCount >= 0 ? uint32_t(map.prototypeCount) : uint32_t(map.names.size()));
  for (const std::string& name : map.names) putLenString(b, name);
  // Prototype 0 has no record. Name j uses records[j-1], or a default tile when the list is short,
  // so three names and one record write that record and then one default record.
  for (size_t j = 1; j < map.names.size(); j++)
    putRecord(b, j - 1 < map.records.size() ? map.records[j - 1] : MapTileRecordSpec{});
  size_t elements = 0;
  for (const MapRegionSpec& r : map.regions) elements += r.elements.size();
  // The default capacity is the total number of elements across all regions.
  putI32(b, map.capacity >= 0 ? int32_t(uint32_t(map.capacity)) : int32_t(elements));
  for (uint32_t w : map.regionWords) putU32(b, w);
  putU32(b, map.regionCount >= 0 ? uint32_t(map.regionCount) : uint32_t(map.regions.size()));
  for (const MapRegionSpec& r : map.regions) {
    putTagVersion(b, r.tag, r.version);
    putU32(b, r.elementCount >= 0 ? uint32_t(r.elementCount) : uint32_t(r.elements.size()));
    for (const MapElementSpec& e : r.elements) putElement(b, e);
  }
  // cutAt only shortens. A value at or past the current size leaves the bytes whole.
  if (map.cutAt >= 0 && uint64_t(map.cutAt) < b.size()) b.resize(size_t(map.cutAt));
  return b;
}

}  // namespace kit
