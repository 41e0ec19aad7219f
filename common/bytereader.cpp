/*
 * Implements ByteReader's reads over a borrowed buffer and keeps position_ no greater than size_,
 * so size_ - position_ never underflows. Every failing read goes through fail(), which keeps only
 * the first message, and then returns zeros or an empty string. Strings come NUL-terminated,
 * length-prefixed, or with a wide flag packed into the length. findCString and countFits are free
 * helpers for scanning buffers and for checking counts read from files.
 */
#include "common/bytereader.h"

#include <cstring>

namespace {
const uint8_t kNoBytes[1] = {0};
}

// A null buffer is an empty one; pointing at a real byte keeps every
// pointer expression below well-defined.
ByteReader::ByteReader(const uint8_t* data, uint64_t size) : data_(data ? data : kNoBytes), size_(data ? size : 0) {}

void ByteReader::fail(const char* text)
{
    if (failed_)
        return;
    failed_ = true;
    error_ = text;
}

bool ByteReader::readBytes(void* dest, uint64_t n)
{
    if (!failed_ && n <= size_ - position_) {
        if (n)
            std::memcpy(dest, data_ + position_, n);
        position_ += n;
        return true;
    }
    fail("read past end");
    // Zero-filled so a caller reading a struct or array sees zeros rather than stale bytes.
    if (n)
        std::memset(dest, 0, n);
    return false;
}

uint32_t ByteReader::readPastEnd()
{
    fail("read past end");
    return 0;
}

float ByteReader::readF32()
{
    uint32_t bits = readU32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

std::string ByteReader::readCString()
{
    if (failed_) {
        fail("unterminated string");
        return {};
    }
    const uint8_t* start = data_ + position_;
    // At the very end there is nothing to search, so the empty remainder is returned along with
    // the error.
    const void* nul = size_ > position_ ? std::memchr(start, 0, size_ - position_) : nullptr;
    if (!nul) {
        fail("unterminated string");
        return std::string(reinterpret_cast<const char*>(start), size_ - position_);
    }
    uint64_t len = static_cast<const uint8_t*>(nul) - start;
    // The + 1 consumes the NUL.
    position_ += len + 1;
    return std::string(reinterpret_cast<const char*>(start), len);
}

bool ByteReader::readTagVersion(std::string& tag, uint32_t& version)
{
    tag = readCString();
    std::string digits = readCString();
    if (failed_)
        return false;
    version = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            fail("non-numeric format version");
            return false;
        }
        // Wraps modulo 2^32, so "4294967296" reads as 0.
        version = version * 10u + uint32_t(c - '0');
    }
    return !digits.empty();
}

std::string ByteReader::readLenString()
{
    uint32_t len = readU32();
    // The four length bytes are already consumed when this fails.
    if (failed_ || len >= 0x80000000u || len > size_ - position_) {
        fail("bad string length");
        return {};
    }
    std::string s(reinterpret_cast<const char*>(data_ + position_), len);
    position_ += len;
    return s;
}

std::string ByteReader::readFlaggedString(bool* wide)
{
    uint32_t header = readU32();
    bool isWide = (header & 0x80000000u) != 0;
    uint64_t units = header & 0x7FFFFFFFu;
    // Header 0x80000003 means 3 wide units in 6 bytes; doubling a 31-bit count cannot overflow 64
    // bits.
    uint64_t bytes = isWide ? units * 2 : units;
    if (failed_ || bytes > size_ - position_) {
        fail("bad string length");
        return {};
    }
    if (wide)
        *wide = isWide;
    const uint8_t* p = data_ + position_;
    position_ += bytes;
    if (!isWide)
        return std::string(reinterpret_cast<const char*>(p), units);
    // Lossy on purpose: the game's texts are byte strings, so only the
    // Latin-1 range survives and everything else shows as '?'.
    std::string s(units, '?');
    for (uint64_t i = 0; i < units; i++) {
        // Bytes E9 00 give 0xE9, which is kept as one byte; 0x20AC becomes '?'.
        unsigned unit = p[2 * i] | p[2 * i + 1] << 8;
        if (unit < 256)
            s[i] = char(unit);
    }
    return s;
}

const uint8_t* ByteReader::readView(uint64_t n)
{
    if (failed_ || n > size_ - position_) {
        fail("read past end");
        return nullptr;
    }
    const uint8_t* p = data_ + position_;
    position_ += n;
    return p;
}

void ByteReader::seek(uint64_t offset)
{
    // offset == size_ is allowed and leaves the reader at the end.
    if (offset > size_) {
        fail("seek past end");
        return;
    }
    position_ = offset;
}

int64_t findCString(std::span<const uint8_t> buffer, std::string_view text, uint64_t from)
{
    uint64_t needle = text.size() + 1;
    // The text plus its NUL must fit after from: with size 10, "abc" from 7 needs 4 bytes but only
    // 3 remain, so the result is -1.
    if (from > buffer.size() || needle > buffer.size() - from)
        return -1;
    // Blocks are found by scanning megabytes of world data, so the search
    // runs at memmem's pace rather than testing every offset by hand.
    std::string withNul(text);
    withNul.push_back('\0');
    const void* hit = memmem(buffer.data() + from, buffer.size() - from, withNul.data(), withNul.size());
    return hit ? int64_t(static_cast<const uint8_t*>(hit) - buffer.data()) : -1;
}

bool countFits(uint64_t count, uint64_t minSize, uint64_t bufSize)
{
    if (count >= 0x80000000u)
        return false;
    if (minSize == 0)
        minSize = 1;
    // Dividing avoids overflowing count * minSize: 100 records of 12 bytes in a 1,000-byte buffer
    // fail, because 1000 / 12 is 83.
    return count <= bufSize / minSize;
}
