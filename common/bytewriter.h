#pragma once
// Append helpers that write the same encodings ByteReader reads. The caller
// owns the vector; every helper only appends.
#include <cstdint>
#include <string_view>
#include <vector>

void writeU8(std::vector<uint8_t>& out, uint8_t v);
void writeU16(std::vector<uint8_t>& out, uint16_t v);
void writeU32(std::vector<uint8_t>& out, uint32_t v);
void writeI32(std::vector<uint8_t>& out, int32_t v);
void writeF32(std::vector<uint8_t>& out, float v);
// The tag, a NUL, the version in decimal (with "-" when negative), a NUL.
// Wide enough for every u32 version a reader can hand back.
void writeTagVersion(std::vector<uint8_t>& out, std::string_view tag, int64_t version);
// u32 length with bit 31 set when wide, then each byte, followed by a 0x00
// byte per character when wide.
void writeFlaggedString(std::vector<uint8_t>& out, std::string_view s, bool wide);
