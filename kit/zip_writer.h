#pragma once
// Zip archives built byte by byte in the classic PKZIP layout, sound or
// deliberately damaged, for testing archive readers.
//
// Layout written by bytes(), in member order:
//   for each member: local header (sig 0x04034B50, 30 bytes) + name + extra + data
//   for each member: central header (sig 0x02014B50, 46 bytes) + name + extra + comment
//   [zip64 end locator (sig 0x07064B50, 20 bytes)]       when zip64Locator
//   end record (sig 0x06054B50, 22 bytes) + archive comment
//
// Fixed fields, so that output is identical on every run and every machine:
// version made by / needed 20, flags 0, DOS time 0 and date 2026-01-01,
// internal and external attributes 0, single disk. The CRC-32 is always the
// true one of the uncompressed data, even when sizes lie.
//
// Method 0 stores the data, method 8 deflates it (raw, level 9); any other
// method value is written into the headers as given while the data is stored,
// which models members compressed in a way a reader does not support.
//
// Sizes, counts and offsets are written as 32- or 16-bit fields; values that
// do not fit are truncated to the field, which is itself a way to build
// inconsistent archives. Nothing is validated: the point is to write exactly
// what the caller asks for.

#include <cstdint>
#include <string>
#include <vector>

namespace kit {

// Every field has a default so designated initializers may name only a few
// without -Wmissing-field-initializers complaining.
struct ZipMember {
  std::string name{};         // written as given: "GUI\\Back\\Menu.ZAR", "gui/" ...
  std::vector<uint8_t> data{};  // the uncompressed bytes
  uint16_t method = 0;        // 0 stored, 8 deflated, anything else stored under that method

  // Lies, -1 meaning the true value.
  int64_t centralCompressed = -1, centralUncompressed = -1;
  int64_t localCompressed = -1, localUncompressed = -1;

  std::string localName{};  // when non-empty the local header carries this name instead
  std::vector<uint8_t> localExtra{}, centralExtra{}, centralComment{};
};

class ZipWriter {
 public:
  // The returned reference stays valid until the next add; use it to set damage.
  ZipMember& addStored(std::string name, std::vector<uint8_t> data);
  ZipMember& addDeflated(std::string name, std::vector<uint8_t> data);
  ZipMember& addFolder(std::string name);  // stored, empty; "/" appended when missing
  ZipMember& add(ZipMember m);

  std::vector<ZipMember> members;

  // Trailing archive comment. Longer than 65535 bytes, the end record's
  // length field is written as 0 and the bytes still follow, modelling a tail
  // too long for any end record to describe.
  std::string comment;

  bool zip64Count = false;    // end record entry counts written as 0xFFFF
  bool zip64Offset = false;   // end record central directory offset written as 0xFFFFFFFF
  bool zip64Locator = false;  // zip64 end locator before the end record (no zip64 record exists)
  int damageCentral = -1;     // index of a central header whose signature is zeroed
  int64_t countOverride = -1; // entry counts in the end record; -1: the member count.
                              // zip64Count wins over this.

  std::vector<uint8_t> bytes() const;
  bool write(const std::string& path) const;  // creates missing folders; false on any I/O error
};

}  // namespace kit
