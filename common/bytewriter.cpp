/*
 * Appends little-endian numbers and the string encodings that ByteReader reads to a caller's
 * vector, one byte at a time.
 */
#include "common/bytewriter.h"

#include <cstring>
#include <string>

void writeU8(std::vector<uint8_t>& out, uint8_t v)
{
    out.push_back(v);
}

void writeU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void writeU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first: 0x12345678 is written as 78 56 34 12.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

void writeI32(std::vector<uint8_t>& out, int32_t v)
{
    writeU32(out, uint32_t(v));
}

void writeF32(std::vector<uint8_t>& out, float v)
{
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeU32(out, bits);
}

void writeTagVersion(std::vector<uint8_t>& out, std::string_view tag, int64_t version)
{
    out.insert(out.end(), tag.begin(), tag.end());
    out.push_back(0);
    std::string digits = std::to_string(version);
    out.insert(out.end(), digits.begin(), digits.end());
    out.push_back(0);
}

void writeFlaggedString(std::vector<uint8_t>& out, std::string_view s, bool wide)
{
    writeU32(out, uint32_t(s.size()) | (wide ? 0x80000000u : 0u));
    for (char c : s) {
        // A wide string gets a zero high byte per character, so readFlaggedString gives back each
        // byte unchanged, including 0x80 to 0xFF.
        out.push_back(uint8_t(c));
        if (wide)
            out.push_back(0);
    }
}
