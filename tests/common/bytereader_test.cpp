/*
 * Tests ByteReader, which reads little-endian numbers and strings from a byte buffer. On its first
 * error it records a message, stays failed and returns zero or empty from later reads, while seek
 * still moves it. Also checks findCString and countFits. The ByteWriter functions are checked byte
 * for byte against the kit put helpers that build the test input.
 */
#include <gtest/gtest.h>

#include "common/bytereader.h"
#include "common/bytewriter.h"
#include "kit/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Values of 1, 2, 4, 4 and 4 bytes start at unaligned offsets, and after 15 bytes nothing remains.
TEST(ByteReader, NumbersAreLittleEndianAndUnaligned)
{
    Bytes b;
    kit::putU8(b, 0x7F);
    kit::putU16(b, 0xBEEF);
    kit::putU32(b, 0xDEADBEEF);
    kit::putI32(b, -2);
    kit::putF32(b, 1.5f);
    ByteReader r(b);
    EXPECT_EQ(r.readU8(), 0x7F);
    EXPECT_EQ(r.readU16(), 0xBEEF);
    EXPECT_EQ(r.readU32(), 0xDEADBEEFu);
    EXPECT_EQ(r.readI32(), -2);
    EXPECT_EQ(r.readF32(), 1.5f);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, FirstErrorIsStickyAndLaterReadsYieldZero)
{
    Bytes b = {1, 2, 3};
    ByteReader r(b);
    // A 4-byte read from 3 bytes fails and leaves the position at 0.
    EXPECT_EQ(r.readU32(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), "read past end");
    EXPECT_EQ(r.tell(), 0u);
    EXPECT_EQ(r.readU8(), 0); // bytes remain, but the reader has failed
    EXPECT_EQ(r.readCString(), "");
    EXPECT_EQ(r.readView(1), nullptr);
    EXPECT_EQ(r.error(), "read past end");

    // The length says 5 but one byte follows, so the string read fails, and the next U32 gives 0
    // with the first error kept.
    Bytes lenThenShort = {5, 0, 0, 0, 'a'};
    ByteReader s(lenThenShort);
    EXPECT_EQ(s.readLenString(), "");
    EXPECT_EQ(s.readU32(), 0u);
    EXPECT_EQ(s.error(), "bad string length");
}

TEST(ByteReader, CStrings)
{
    // The second string has no terminator; its bytes are still returned, and the error is set.
    Bytes b = {'a', 'b', 0, 'c', 'd'};
    ByteReader r(b);
    EXPECT_EQ(r.readCString(), "ab");
    EXPECT_EQ(r.tell(), 3u);
    EXPECT_EQ(r.readCString(), "cd");
    EXPECT_EQ(r.error(), "unterminated string");
}

TEST(ByteReader, TagVersions)
{
    // "4a" stores 4 but returns false; an empty version returns false with no message; 4294967297
    // is 2^32+1, which wraps to 1.
    struct Case {
        const char* version;
        bool ok;
        uint32_t value;
        const char* error;
    } cases[] = {
        {"4", true, 4, ""},
        {"4a", false, 4, "non-numeric format version"},
        {"", false, 0, ""},
        {"4294967297", true, 1, ""}, // wraps in 32 bits
    };
    for (const Case& c : cases) {
        Bytes b;
        kit::putCStr(b, "<sprite>");
        kit::putCStr(b, c.version);
        ByteReader r(b);
        std::string tag;
        uint32_t version = 77;
        EXPECT_EQ(r.readTagVersion(tag, version), c.ok) << c.version;
        EXPECT_EQ(tag, "<sprite>");
        EXPECT_EQ(version, c.value) << c.version;
        EXPECT_EQ(r.error(), c.error) << c.version;
    }
    // The tag reads, but the version has no terminator, so the reader fails and version keeps 77.
    Bytes truncated = {'<', 'x', '>', 0, '4'};
    ByteReader r(truncated);
    std::string tag;
    uint32_t version = 77;
    EXPECT_FALSE(r.readTagVersion(tag, version));
    EXPECT_EQ(version, 77u); // untouched once the reader failed
}

TEST(ByteReader, LengthAndFlaggedStrings)
{
    // In readFlaggedString the top bit of the length marks a wide string of 16-bit units, so
    // length 2 needs 4 bytes. A unit up to 0xFF stays as that byte, and 0x03A9 becomes '?'.
    // readLenString rejects a flagged length.
    struct Case {
        Bytes bytes;
        bool flagged;
        std::string value;
        bool wide;
        const char* error;
    } cases[] = {
        {{0, 0, 0, 0x80, 'x'}, false, "", false, "bad string length"},
        {{0, 0, 0, 0}, false, "", false, ""},
        {{2, 0, 0, 0, 'h', 'i'}, false, "hi", false, ""},
        {{3, 0, 0, 0, 'h', 'i'}, false, "", false, "bad string length"},
        {{2, 0, 0, 0x80, 0x41, 0x00, 0xA9, 0x03}, true, "A?", true, ""},
        {{2, 0, 0, 0x80, 0xE9, 0x00, 0x41, 0x00}, true, "\xE9" "A", true, ""},
        {{3, 0, 0, 0, 'a', 'b', 'c'}, true, "abc", false, ""},
        {{2, 0, 0, 0x80, 0x41, 0x00, 0x42}, true, "", false, "bad string length"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, "", false, "bad string length"},
    };
    for (const Case& c : cases) {
        ByteReader r(c.bytes);
        bool wide = false;
        std::string s = c.flagged ? r.readFlaggedString(&wide) : r.readLenString();
        EXPECT_EQ(s, c.value);
        EXPECT_EQ(wide, c.wide) << c.value;
        EXPECT_EQ(r.error(), c.error) << c.value;
    }
}

TEST(ByteReader, SeekAndViews)
{
    Bytes b = {1, 2, 3, 4};
    ByteReader r(b);
    // The view points into the caller's buffer at the current position.
    const uint8_t* v = r.readView(3);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v, b.data());
    // Seeking to the end is allowed; only reading past it fails.
    r.seek(4);
    EXPECT_FALSE(r.failed());
    EXPECT_EQ(r.readU8(), 0);
    EXPECT_EQ(r.error(), "read past end");

    ByteReader s(b);
    // A seek past the end fails and leaves the position at 0.
    s.seek(5);
    EXPECT_EQ(s.error(), "seek past end");
    EXPECT_EQ(s.tell(), 0u);
    s.seek(2); // seeking still works on a failed reader
    EXPECT_EQ(s.tell(), 2u);
}

// A count near 2^64 added to the position would wrap past zero, and these reads must still be
// rejected.
TEST(ByteReader, HugeCountsNeverWrapTheBoundsCheck)
{
    Bytes b = {1, 2, 3, 4};
    ByteReader r(b);
    r.readU8();
    uint8_t dest[1];
    EXPECT_EQ(r.readView(UINT64_MAX), nullptr);
    ByteReader s(b);
    s.readU8();
    EXPECT_FALSE(s.readBytes(dest, 0) && s.readView(~uint64_t(0) - 0) != nullptr);
    ByteReader empty(nullptr, 0);
    EXPECT_EQ(empty.readCString(), "");
    EXPECT_EQ(empty.error(), "unterminated string");
}

TEST(ByteReader, FindCString)
{
    Bytes b;
    kit::putCStr(b, "<tile>x");
    kit::putCStr(b, "<tile>");
    kit::putCStr(b, "<tile>");
    // Only a whole terminated match counts: "<tile>x" at 0 is skipped, so the first hit is at 8 (7
    // chars plus a null) and the next at 15. A start past the last match gives -1.
    EXPECT_EQ(findCString(b, "<tile>", 0), 8);
    EXPECT_EQ(findCString(b, "<tile>", 9), 15);
    EXPECT_EQ(findCString(b, "<tile>", 16), -1);
    EXPECT_EQ(findCString(b, "<tile>", 1000), -1);
}

TEST(CountFits, RejectsCountsTheInputCannotHold)
{
    // count items of minSize bytes each must fit in bufSize: 10x4=40 fits and 11x4=44 does not.
    // With minSize 0, count is compared with bufSize. Counts of 0x80000000 and up fail even with
    // no size limit, and a product past 64 bits is still rejected.
    struct Case {
        uint64_t count, minSize, bufSize;
        bool fits;
    } cases[] = {
        {10, 4, 40, true},        {11, 4, 40, false},          {0x80000000u, 0, UINT64_MAX, false},
        {0x7FFFFFFF, 1, UINT64_MAX, true}, {5, 0, 5, true}, {6, 0, 5, false},
        {0x7FFFFFFF, UINT64_MAX, UINT64_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(countFits(c.count, c.minSize, c.bufSize), c.fits) << c.count << " x " << c.minSize;
}

TEST(ByteWriter, WritesWhatTheReaderReads)
{
    Bytes b;
    writeTagVersion(b, "<sprite>", 4);
    EXPECT_EQ(b, (Bytes{0x3C, 0x73, 0x70, 0x72, 0x69, 0x74, 0x65, 0x3E, 0x00, 0x34, 0x00}));
    Bytes n;
    // A negative version is written as signed decimal text.
    writeTagVersion(n, "<x>", -12);
    EXPECT_EQ(n, (Bytes{'<', 'x', '>', 0, '-', '1', '2', 0}));

    Bytes all;
    writeU8(all, 9);
    writeU16(all, 0x1234);
    writeU32(all, 0xCAFEBABE);
    writeI32(all, -7);
    writeF32(all, -0.25f);
    // The wide flag is written with the string, so "w\xE9" reads back marked wide.
    writeFlaggedString(all, "w\xE9", true);
    writeFlaggedString(all, "narrow", false);
    Bytes expected;
    kit::putU8(expected, 9);
    kit::putU16(expected, 0x1234);
    kit::putU32(expected, 0xCAFEBABE);
    kit::putI32(expected, -7);
    kit::putF32(expected, -0.25f);
    kit::putFlaggedString(expected, "w\xE9", true);
    kit::putFlaggedString(expected, "narrow", false);
    EXPECT_EQ(all, expected);

    ByteReader r(all);
    // Skips the 15 bytes of numbers (1+2+4+4+4) to reach the two flagged strings.
    r.seek(15);
    bool wide = false;
    EXPECT_EQ(r.readFlaggedString(&wide), "w\xE9");
    EXPECT_TRUE(wide);
    EXPECT_EQ(r.readFlaggedString(&wide), "narrow");
    EXPECT_FALSE(wide);
}

} // namespace
