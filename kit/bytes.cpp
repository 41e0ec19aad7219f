/*
 * Little-endian byte appenders and zlib wrappers for building test files. The 16- and 32-bit
 * writers emit the lowest byte first. Signed and float values go through putU32 as bit patterns,
 * and the string helpers sit on putBytes. The three compressors share one deflate routine, with
 * the window-bits argument choosing raw, zlib or gzip framing.
 */
#include "kit/bytes.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include <zlib.h>

namespace kit {

void putU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }

void putU16(std::vector<uint8_t>& out, uint16_t v) {
  // putU16(0x1234) appends 34 12.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t v) {
  // putU32(0x01020304) appends 04 03 02 01.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// Two's complement bits are written unchanged: -1 becomes FF FF FF FF.
void putI32(std::vector<uint8_t>& out, int32_t v) { putU32(out, static_cast<uint32_t>(v)); }

void putF32(std::vector<uint8_t>& out, float v) {
  static_assert(sizeof(float) == sizeof(uint32_t));
  uint32_t bits = 0;
  // memcpy copies the bit pattern without breaking aliasing rules: 1.0f is 0x3F800000, written as
  // 00 00 80 3F.
  std::memcpy(&bits, &v, sizeof bits);
  putU32(out, bits);
}

void putBytes(std::vector<uint8_t>& out, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  out.insert(out.end(), p, p + n);
}

void putStr(std::vector<uint8_t>& out, std::string_view s) { putBytes(out, s.data(), s.size()); }

void putCStr(std::vector<uint8_t>& out, std::string_view s) {
  putStr(out, s);
  out.push_back(0);
}

void putTagVersion(std::vector<uint8_t>& out, std::string_view tag, unsigned version) {
  putCStr(out, tag);
  // The version is written in decimal text, not as a binary integer.
  putCStr(out, std::to_string(version));
}

void putLenString(std::vector<uint8_t>& out, std::string_view s) {
  putU32(out, static_cast<uint32_t>(s.size()));
  putStr(out, s);
}

void putFlaggedString(std::vector<uint8_t>& out, std::string_view s, bool wide) {
  // The count is in characters, not bytes: ("ab", wide) gives 02 00 00 80, then 61 00 62 00.
  putU32(out, static_cast<uint32_t>(s.size()) | (wide ? 0x80000000u : 0u));
  for (char c : s) {
    out.push_back(static_cast<uint8_t>(c));
    if (wide) out.push_back(0);
  }
}

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

namespace {

// Failures here can only mean memory exhaustion or a zlib misuse; a fixture
// writer has no sensible way to continue, so they throw.
std::vector<uint8_t> compress(const std::vector<uint8_t>& data, int windowBits) {
  // The stream must start zeroed, so zlib uses its default allocators.
  z_stream zs{};
  // Level 9 with memLevel 8; windowBits -15 means a raw stream, 15 zlib framing, and 31 (16 + 15)
  // gzip framing.
  if (deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 failed");
  // deflateBound sizes the buffer for the worst case, so a single Z_FINISH call can finish the
  // stream; if it does not, the check below throws.
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = const_cast<Bytef*>(data.data());  // zlib's API is not const-correct
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  // Trims the buffer down to the bytes deflate actually produced.
  out.resize(zs.total_out);
  // The stream is freed before the result is checked, so the throw below leaks nothing.
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
  return out;
}

}  // namespace

std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data) { return compress(data, -15); }
std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data) { return compress(data, 15); }
std::vector<uint8_t> gzipWrap(const std::vector<uint8_t>& data) { return compress(data, 31); }

uint32_t crc(const std::vector<uint8_t>& data) {
  // crc32(0, Z_NULL, 0) gives zlib's starting CRC value.
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

}  // namespace kit
