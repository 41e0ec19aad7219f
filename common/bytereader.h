#pragma once
// ByteReader: the cursor through which every binary format of the game is read.
//
// Contract:
// - The reader never owns its buffer; the buffer must outlive the reader.
// - Numbers are little-endian and unaligned.
// - Failure is sticky and first-error-wins: once an operation fails, `failed()`
//   stays true, `error()` keeps the first message, and every later read returns
//   zero or empty without moving the position (seek still works). Format
//   readers read a group of fields and test `failed()` once.
// - Bounds are checked as `n <= size - position`, never `position + n`, so a
//   huge count from a file cannot wrap around.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ByteReader {
public:
    ByteReader(const uint8_t* data, uint64_t size);
    explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    // Copies n bytes into dest. On failure dest gets n zero bytes, the error
    // is "read past end" and the position stays.
    bool readBytes(void* dest, uint64_t n);
    uint8_t readU8() { return uint8_t(readLittleEndian(1)); }
    uint16_t readU16() { return uint16_t(readLittleEndian(2)); }
    uint32_t readU32() { return uint32_t(readLittleEndian(4)); }
    int32_t readI32() { return int32_t(readU32()); }
    float readF32();

    // Bytes up to the next NUL, which is consumed. At the end of the buffer
    // without a NUL: "unterminated string" and the bytes collected so far.
    std::string readCString();
    // A NUL-terminated tag then a NUL-terminated decimal version (wrapping in
    // 32 bits). False for a non-digit ("non-numeric format version", version
    // holds the digits before it) and, with no error, for an empty version.
    bool readTagVersion(std::string& tag, uint32_t& version);
    // u32 length (below 2^31) then that many bytes; else "bad string length".
    std::string readLenString();
    // u32 header: bit 31 = wide (UTF-16LE units), bits 0..30 = units. Wide
    // units above 255 become '?'. Too few bytes: "bad string length".
    std::string readFlaggedString(bool* wide = nullptr);
    // A view of the next n bytes inside the buffer, or null ("read past end").
    const uint8_t* readView(uint64_t n);

    // offset > size fails with "seek past end"; allowed on a failed reader.
    void seek(uint64_t offset);
    void fail(const char* text);

    uint64_t tell() const { return position_; }
    uint64_t size() const { return size_; }
    uint64_t remaining() const { return size_ - position_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    const uint8_t* data() const { return data_; }

private:
    // Inline because numbers are most of what every format reads; only the
    // failure path is a call.
    uint32_t readLittleEndian(unsigned width)
    {
        if (failed_ || width > size_ - position_)
            return readPastEnd();
        const uint8_t* p = data_ + position_;
        position_ += width;
        if (width == 1)
            return p[0];
        if (width == 2)
            return uint32_t(p[0] | p[1] << 8);
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    uint32_t readPastEnd();

    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_ = 0;
    bool failed_ = false;
    std::string error_;
};

// Offset of `text` followed by its NUL in buffer, searching from `from`; -1 if absent.
int64_t findCString(std::span<const uint8_t> buffer, std::string_view text, uint64_t from);

// Whether `count` elements of at least `minSize` bytes each can come from a
// buffer of `bufSize` bytes. Every reader calls this before sizing anything
// from a count read from a file, so a corrupt count never drives a huge
// allocation. Counts with bit 31 set never fit; a minSize of 0 counts as 1.
bool countFits(uint64_t count, uint64_t minSize, uint64_t bufSize);
