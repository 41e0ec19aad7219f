#include "kit/zip_writer.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "kit/bytes.h"

namespace kit {

namespace {

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kLocatorSig = 0x07064B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint16_t kVersion = 20;
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (2026 - 1980) << 9 | 1 << 5 | 1;

// What both headers of one member share before any lies are applied.
struct Prepared {
  const ZipMember* m;
  std::vector<uint8_t> payload;  // the bytes actually stored in the archive
  uint32_t crc;
  uint32_t offset = 0;           // of the local header
};

uint32_t pick(int64_t lie, size_t truth) {
  return static_cast<uint32_t>(lie >= 0 ? static_cast<uint64_t>(lie) : truth);
}

Prepared prepare(const ZipMember& m) {
  return {&m, m.method == 8 ? deflateRaw(m.data) : m.data, crc(m.data)};
}

void putLocal(std::vector<uint8_t>& out, const Prepared& p) {
  const ZipMember& m = *p.m;
  const std::string& name = m.localName.empty() ? m.name : m.localName;
  putU32(out, kLocalSig);
  putU16(out, kVersion);
  putU16(out, 0);  // flags
  putU16(out, m.method);
  putU16(out, kDosTime);
  putU16(out, kDosDate);
  putU32(out, p.crc);
  putU32(out, pick(m.localCompressed, p.payload.size()));
  putU32(out, pick(m.localUncompressed, m.data.size()));
  putU16(out, static_cast<uint16_t>(name.size()));
  putU16(out, static_cast<uint16_t>(m.localExtra.size()));
  putStr(out, name);
  putBytes(out, m.localExtra.data(), m.localExtra.size());
  putBytes(out, p.payload.data(), p.payload.size());
}

void putCentral(std::vector<uint8_t>& out, const Prepared& p, bool damaged) {
  const ZipMember& m = *p.m;
  putU32(out, damaged ? 0 : kCentralSig);
  putU16(out, kVersion);  // made by
  putU16(out, kVersion);  // needed
  putU16(out, 0);         // flags
  putU16(out, m.method);
  putU16(out, kDosTime);
  putU16(out, kDosDate);
  putU32(out, p.crc);
  putU32(out, pick(m.centralCompressed, p.payload.size()));
  putU32(out, pick(m.centralUncompressed, m.data.size()));
  putU16(out, static_cast<uint16_t>(m.name.size()));
  putU16(out, static_cast<uint16_t>(m.centralExtra.size()));
  putU16(out, static_cast<uint16_t>(m.centralComment.size()));
  putU16(out, 0);  // disk number start
  putU16(out, 0);  // internal attributes
  putU32(out, 0);  // external attributes
  putU32(out, p.offset);
  putStr(out, m.name);
  putBytes(out, m.centralExtra.data(), m.centralExtra.size());
  putBytes(out, m.centralComment.data(), m.centralComment.size());
}

// Points at the start of the archive, where no zip64 end record is: enough for
// a reader that must notice zip64 and refuse it.
void putLocator(std::vector<uint8_t>& out) {
  putU32(out, kLocatorSig);
  putU32(out, 0);  // disk holding the zip64 end record
  putU32(out, 0);  // its offset, low half
  putU32(out, 0);  // its offset, high half
  putU32(out, 1);  // total disks
}

}  // namespace

ZipMember& ZipWriter::addStored(std::string name, std::vector<uint8_t> data) {
  return add({.name = std::move(name), .data = std::move(data), .method = 0});
}

ZipMember& ZipWriter::addDeflated(std::string name, std::vector<uint8_t> data) {
  return add({.name = std::move(name), .data = std::move(data), .method = 8});
}

ZipMember& ZipWriter::addFolder(std::string name) {
  if (name.empty() || name.back() != '/') name += '/';
  return addStored(std::move(name), {});
}

ZipMember& ZipWriter::add(ZipMember m) {
  members.push_back(std::move(m));
  return members.back();
}

std::vector<uint8_t> ZipWriter::bytes() const {
  std::vector<uint8_t> out;
  std::vector<Prepared> prepared;
  prepared.reserve(members.size());
  for (const ZipMember& m : members) {
    prepared.push_back(prepare(m));
    prepared.back().offset = static_cast<uint32_t>(out.size());
    putLocal(out, prepared.back());
  }
  const size_t centralStart = out.size();
  for (size_t i = 0; i < prepared.size(); ++i)
    putCentral(out, prepared[i], damageCentral >= 0 && static_cast<size_t>(damageCentral) == i);
  const size_t centralSize = out.size() - centralStart;
  if (zip64Locator) putLocator(out);

  uint16_t count = static_cast<uint16_t>(countOverride >= 0 ? static_cast<uint64_t>(countOverride)
                                                            : members.size());
  if (zip64Count) count = 0xFFFF;
  putU32(out, kEndSig);
  putU16(out, 0);      // this disk
  putU16(out, 0);      // disk with the central directory
  putU16(out, count);  // entries on this disk
  putU16(out, count);  // entries in total
  putU32(out, static_cast<uint32_t>(centralSize));
  putU32(out, zip64Offset ? 0xFFFFFFFFu : static_cast<uint32_t>(centralStart));
  putU16(out, comment.size() > 0xFFFF ? 0 : static_cast<uint16_t>(comment.size()));
  putStr(out, comment);
  return out;
}

bool ZipWriter::write(const std::string& path) const {
  const std::vector<uint8_t> data = bytes();
  // Fixtures put archives into folders that do not exist yet.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool wrote = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return std::fclose(f) == 0 && wrote;
}

}  // namespace kit
