/*
 * Serializes property blocks and the files that carry them. Each typed helper encodes its payload
 * and passes it to raw, which appends one record. bytes then writes the "<esh>" header, the record
 * count, and each record as name, type, payload length and payload. nested embeds another block's
 * bytes behind a u32 length, and entFile and entityFileBytes wrap one or many blocks in their own
 * headers.
 */
#include "kit/esh.h"

#include <cstring>

#include "kit/bytes.h"

namespace kit {

namespace {

std::vector<uint8_t> le32(uint32_t v) {
  std::vector<uint8_t> b;
  putU32(b, v);
  return b;
}

std::vector<uint8_t> floats(std::initializer_list<float> values) {
  std::vector<uint8_t> b;
  for (float f : values) putF32(b, f);
  return b;
}

}  // namespace

Esh& Esh::raw(std::string name, uint32_t type, std::vector<uint8_t> payload, bool wideName) {
  records.push_back({std::move(name), type, std::move(payload), wideName});
  return *this;
}

Esh& Esh::text(std::string name, const std::string& s, uint32_t type, bool wide) {
  std::vector<uint8_t> p;
  putFlaggedString(p, s, wide);
  return raw(std::move(name), type, std::move(p));
}

Esh& Esh::boolean(std::string name, bool v) { return raw(std::move(name), 1, {uint8_t(v ? 1 : 0)}); }

Esh& Esh::integer(std::string name, int32_t v) { return raw(std::move(name), 3, le32(uint32_t(v))); }

Esh& Esh::real(std::string name, float v) { return raw(std::move(name), 2, floats({v})); }

Esh& Esh::vector3(std::string name, float x, float y, float z) {
  return raw(std::move(name), 5, floats({x, y, z}));
}

Esh& Esh::remap(std::string name, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) {
  std::vector<uint8_t> p;
  for (uint32_t w : {a, b, c, d, e}) putU32(p, w);
  return raw(std::move(name), 6, std::move(p));
}

Esh& Esh::frame(std::string name, float x, float y, float z) {
  // The first nine floats form an identity 3x3 matrix, and x, y, z are the last three.
  return raw(std::move(name), 13, floats({1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z}));
}

Esh& Esh::nested(std::string name, const Esh& inner) {
  std::vector<uint8_t> block = inner.bytes();
  // The inner block is serialized at this call, so later changes to inner do not reach this
  // record.
  std::vector<uint8_t> p = le32(uint32_t(block.size()));
  p.insert(p.end(), block.begin(), block.end());
  return raw(std::move(name), 11, std::move(p));
}

Esh& Esh::player(std::string name, uint8_t number) { return raw(std::move(name), 17, {0, number}); }

Esh& Esh::compare(std::string name, uint8_t op, int16_t low, int16_t high) {
  std::vector<uint8_t> p = {op};
  // low and high are stored as their 16-bit two's-complement patterns, so -1 becomes 0xFFFF.
  putU16(p, uint16_t(low));
  putU16(p, uint16_t(high));
  return raw(std::move(name), 18, std::move(p));
}

Esh& Esh::pair(std::string name, const std::string& first, const std::string& second) {
  std::vector<uint8_t> p;
  putLenString(p, first);
  putLenString(p, second);
  return raw(std::move(name), 20, std::move(p));
}

std::vector<uint8_t> Esh::bytes() const {
  std::vector<uint8_t> out;
  putTagVersion(out, "<esh>", version);
  // A non-negative countOverride replaces only the count and every record is still written, so a
  // count of 0 with three records leaves three records behind it.
  putU32(out, countOverride >= 0 ? uint32_t(countOverride) : uint32_t(records.size()));
  for (const EshRecord& r : records) {
    putFlaggedString(out, r.name, r.wideName);
    putU32(out, r.type);
    putU32(out, uint32_t(r.payload.size()));
    putBytes(out, r.payload.data(), r.payload.size());
  }
  return out;
}

std::vector<uint8_t> entFile(const std::string& className, const Esh& props, uint32_t version, bool wideClassName) {
  std::vector<uint8_t> out;
  putTagVersion(out, "<entity>", version);
  putFlaggedString(out, className, wideClassName);
  std::vector<uint8_t> block = props.bytes();
  out.insert(out.end(), block.begin(), block.end());
  return out;
}

std::vector<uint8_t> entityFileBytes(const EntityFileSpec& spec) {
  std::vector<uint8_t> out;
  putTagVersion(out, "<entity_file>", spec.version);
  putU32(out, uint32_t(spec.classes.size()));
  for (size_t i = 0; i < spec.classes.size(); i++)
    putFlaggedString(out, spec.classes[i], i < spec.wideClasses.size() && spec.wideClasses[i]);
  if (spec.version <= 1) {
    putU32(out, uint32_t(spec.secondTable.size()));
    for (const std::string& s : spec.secondTable) putFlaggedString(out, s, false);
  }
  size_t live = 0;
  for (const SlotSpec& s : spec.slots) live += s.classIndex != 65535;
  // By default this is one more than the listed slots, since slot k+1 is slots[k], so three slots
  // write 4. Any value is cut to 16 bits.
  putU16(out, uint16_t(spec.slotCount >= 0 ? spec.slotCount : int64_t(spec.slots.size()) + 1));
  // Only version 3 has this word. By default it counts the slots whose class index is not 65535.
  if (spec.version == 3) putU16(out, uint16_t(spec.headerWordA >= 0 ? spec.headerWordA : int64_t(live)));
  putU16(out, spec.headerWordB);
  for (const SlotSpec& s : spec.slots) {
    putU16(out, s.idA);
    putU16(out, s.idB);
    putU16(out, s.classIndex);
    // Empty slots (class 65535) write only their three words and no property block.
    if (s.classIndex != 65535) {
      std::vector<uint8_t> block = s.props.bytes();
      out.insert(out.end(), block.begin(), block.end());
    }
  }
  return out;
}

}  // namespace kit
