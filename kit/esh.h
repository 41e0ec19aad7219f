#pragma once
// Property records ("<esh>" blocks), entity templates (.ent) and the
// "<entity_file>" section of a mission world, written byte by byte.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct EshRecord {
  std::string name{};
  uint32_t type = 0;
  std::vector<uint8_t> payload{};
  bool wideName = false;  // name written as UTF-16LE: each byte followed by 0x00
};

// A property block. The helpers append one record each and return *this.
struct Esh {
  uint32_t version = 2;
  std::vector<EshRecord> records{};
  int64_t countOverride = -1;  // record count written instead of the true one

  Esh& raw(std::string name, uint32_t type, std::vector<uint8_t> payload, bool wideName = false);
  Esh& text(std::string name, const std::string& s, uint32_t type = 4, bool wide = false);
  Esh& boolean(std::string name, bool v);
  Esh& integer(std::string name, int32_t v);
  Esh& real(std::string name, float v);
  Esh& vector3(std::string name, float x, float y, float z);
  Esh& remap(std::string name, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
  Esh& frame(std::string name, float x, float y, float z);  // identity orientation, position in metres
  Esh& nested(std::string name, const Esh& inner);
  Esh& player(std::string name, uint8_t number);
  Esh& compare(std::string name, uint8_t op, int16_t low, int16_t high);
  Esh& pair(std::string name, const std::string& first, const std::string& second);

  std::vector<uint8_t> bytes() const;
};

// A ".ent" file: "<entity>" header, class name, the block.
std::vector<uint8_t> entFile(const std::string& className, const Esh& props, uint32_t version = 1,
                             bool wideClassName = false);

struct SlotSpec {
  uint16_t idA = 0, idB = 0;
  uint16_t classIndex = 0;  // 65535: an empty slot, which carries no block
  Esh props{};
};

struct EntityFileSpec {
  uint32_t version = 3;
  std::vector<std::string> classes{};
  std::vector<bool> wideClasses{};          // per class; missing entries are narrow
  std::vector<std::string> secondTable{};   // written for versions 0 and 1 only
  int64_t slotCount = -1;                   // -1: slots.size() + 1
  int64_t headerWordA = -1;                 // version 3 only; -1: the number of non-empty slots
  uint16_t headerWordB = 0;
  std::vector<SlotSpec> slots{};            // slot k+1 is slots[k]
};

std::vector<uint8_t> entityFileBytes(const EntityFileSpec& spec);

}  // namespace kit
