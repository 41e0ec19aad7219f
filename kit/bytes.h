#pragma once
// Little-endian byte builders and compression wrappers for fixture writers.
//
// Every put* function appends to the end of `out` and never reads it back, so
// fixtures can be assembled as a straight sequence of calls. These helpers are
// kept separate from the engine's readers on purpose: a fault in a reader must
// not be mirrored by the writer that produces its test data.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace kit {

void putU8(std::vector<uint8_t>& out, uint8_t v);
void putU16(std::vector<uint8_t>& out, uint16_t v);
void putU32(std::vector<uint8_t>& out, uint32_t v);
void putI32(std::vector<uint8_t>& out, int32_t v);
void putF32(std::vector<uint8_t>& out, float v);  // IEEE 754 single, little-endian
void putBytes(std::vector<uint8_t>& out, const void* data, size_t n);
void putStr(std::vector<uint8_t>& out, std::string_view s);   // no terminator
void putCStr(std::vector<uint8_t>& out, std::string_view s);  // followed by one NUL

// Tag text, NUL, version in decimal, NUL: ("<sprite>", 4) -> "<sprite>\0" "4\0".
void putTagVersion(std::vector<uint8_t>& out, std::string_view tag, unsigned version);

// u32 byte count, then the bytes.
void putLenString(std::vector<uint8_t>& out, std::string_view s);

// u32 character count with bit 31 set when `wide`, then each char as one byte,
// or as that byte followed by 0x00 when `wide` (UTF-16LE for Latin-1 text).
void putFlaggedString(std::vector<uint8_t>& out, std::string_view s, bool wide);

// The bytes of `s`, for building members and files from text.
std::vector<uint8_t> bytesOf(std::string_view s);

// Compression at level 9. Each is deterministic for a given zlib build.
std::vector<uint8_t> deflateRaw(const std::vector<uint8_t>& data);   // bare deflate stream
std::vector<uint8_t> deflateZlib(const std::vector<uint8_t>& data);  // zlib header + adler32
std::vector<uint8_t> gzipWrap(const std::vector<uint8_t>& data);     // gzip header (mtime 0) + crc32

// CRC-32 as used by zip and gzip.
uint32_t crc(const std::vector<uint8_t>& data);

}  // namespace kit
