/*
 * Exercises the inflate and deflate helpers against streams that kit builds on its own. Zlib, gzip
 * and raw deflate must decode to the original bytes whatever size hint is given. deflateZlib must
 * produce a level-9 zlib stream, and each kind of failure must leave a fixed error text.
 * inflateBound and an explicit cap together limit how much output any helper may produce. Every
 * call fills a caller-owned output vector and error string.
 */
#include <gtest/gtest.h>

#include "common/compress.h"
#include "kit/bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte i is the low 8 bits of (i * 7919) >> 5, so i = 0, 1, 2 give 0, 247, 238. The data is the
// same on every run and repeats enough to compress, but it is not a constant run.
Bytes pattern(size_t n)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = uint8_t((i * 7919) >> 5);
    return b;
}

TEST(Inflate, RoundTripsWhateverTheFirstGuess)
{
    Bytes data = pattern(300000);
    Bytes z = kit::deflateZlib(data), gz = kit::gzipWrap(data), raw = kit::deflateRaw(data);
    // Hints of zero, one, far below, exact and three times the real 300000 bytes must all give the
    // same output. The hint only sizes the first buffer guess and never limits the result.
    for (uint64_t expected : {uint64_t(0), uint64_t(1), uint64_t(1000), uint64_t(300000), uint64_t(900000)}) {
        Bytes out;
        std::string err;
        ASSERT_TRUE(inflateZlib(z, expected, out, err)) << err;
        EXPECT_EQ(out, data);
        ASSERT_TRUE(inflateGzip(gz, expected, out, err)) << err;
        EXPECT_EQ(out, data);
        ASSERT_TRUE(inflateGzip(z, expected, out, err)) << err; // a zlib header is accepted too
        EXPECT_EQ(out, data);
    }
    Bytes out;
    std::string err;
    // A raw stream has no header or trailer, so it is given the exact size to produce.
    ASSERT_TRUE(inflateRawExact(raw, data.size(), out, err)) << err;
    EXPECT_EQ(out, data);
}

TEST(Inflate, DeflateZlibRoundTrips)
{
    Bytes data = pattern(5000), packed, out;
    std::string err;
    ASSERT_TRUE(deflateZlib(data, packed, err)) << err;
    EXPECT_EQ(packed[0], 0x78);
    // 0x78 means deflate with a 32K window. 0xDA is the flag byte zlib writes for its highest
    // compression levels.
    EXPECT_EQ(packed[1], 0xDA); // level 9
    ASSERT_TRUE(inflateZlib(packed, 0, out, err)) << err;
    EXPECT_EQ(out, data);
    // Empty input still yields a complete stream, and that stream inflates to an empty vector.
    ASSERT_TRUE(deflateZlib({}, packed, err));
    ASSERT_TRUE(inflateZlib(packed, 0, out, err)) << err;
    EXPECT_TRUE(out.empty());
}

TEST(Inflate, ErrorTextsNameTheHelper)
{
    Bytes data = pattern(4000);
    Bytes z = kit::deflateZlib(data), gz = kit::gzipWrap(data), raw = kit::deflateRaw(data);
    Bytes zCut(z.begin(), z.begin() + long(z.size() / 2));
    Bytes gzCut(gz.begin(), gz.begin() + long(gz.size() / 2));
    // A well-formed zlib header followed by bytes that form no valid deflate block. Zlib reports
    // -3 as Z_DATA_ERROR.
    Bytes garbage = {0x78, 0x9C, 0xFF, 0xFF, 0xFF, 0xFF};
    // One byte off the gzip magic 1F 8B.
    Bytes notGzip = {0x1F, 0x8C, 0, 0, 0, 0};
    struct Case {
        const char* what;
        bool (*fn)(std::span<const uint8_t>, uint64_t, Bytes&, std::string&, uint64_t);
        Bytes in;
        uint64_t expected;
        std::string error;
    } cases[] = {
        {"zlib truncated", inflateZlib, zCut, 0, "zlib stream truncated"},
        {"zlib empty", inflateZlib, {}, 0, "zlib stream truncated"},
        {"zlib garbage", inflateZlib, garbage, 0, "zlib inflate error -3"},
        {"zlib given gzip", inflateZlib, gz, 0, "zlib inflate error -3"},
        {"gzip truncated", inflateGzip, gzCut, 0, "zlib stream truncated"},
        {"gzip garbage", inflateGzip, notGzip, 0, "inflate failed: -3"},
        {"raw short", inflateRawExact, raw, 5000, "short inflate: 4000 of 5000"},
        {"raw garbage", inflateRawExact, {0xFF, 0xFF, 0xFF}, 10, "inflate failed (-3)"},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string err;
        // Default arguments do not carry through a function pointer, so the cap is passed
        // explicitly.
        EXPECT_FALSE(c.fn(c.in, c.expected, out, err, kInflateCap)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
    }
}

TEST(Inflate, RawExactAcceptsAFullBufferAndZero)
{
    Bytes data = pattern(4000), raw = kit::deflateRaw(data), out;
    std::string err;
    ASSERT_TRUE(inflateRawExact(raw, 1000, out, err)) << err; // the rest is never looked at
    EXPECT_EQ(out, Bytes(data.begin(), data.begin() + 1000));
    ASSERT_TRUE(inflateRawExact({}, 0, out, err));
    EXPECT_TRUE(out.empty());
}

TEST(Inflate, OutputIsBoundedByTheInputAndTheCap)
{
    // With no input size the bound is 1 MiB. For 1000 bytes it is 1000 * 1032 + 1048576 = 2080576.
    EXPECT_EQ(inflateBound(0), 1u << 20);
    EXPECT_EQ(inflateBound(1000), 1000u * 1032 + (1u << 20));
    // A 2^40-byte input would give a useless bound, so the result clamps to kInflateCap.
    EXPECT_EQ(inflateBound(1ull << 40), kInflateCap);
    // A second argument below the formula's 2080576 wins, giving 5000.
    EXPECT_EQ(inflateBound(1000, 5000), 5000u);

    // 100000 zeros deflate to a tiny stream, so the output far outgrows the input and only the cap
    // stops it.
    Bytes zeros(100000, 0);
    Bytes z = kit::deflateZlib(zeros), gz = kit::gzipWrap(zeros), raw = kit::deflateRaw(zeros);
    Bytes out;
    std::string err;
    // Exactly at the cap is fine, one byte less is not, whatever `expected` says.
    for (uint64_t expected : {uint64_t(0), uint64_t(100000), uint64_t(1) << 40}) {
        EXPECT_TRUE(inflateZlib(z, expected, out, err, 100000)) << err;
        EXPECT_EQ(out.size(), 100000u);
        EXPECT_TRUE(inflateGzip(gz, expected, out, err, 100000)) << err;
        EXPECT_FALSE(inflateZlib(z, expected, out, err, 99999));
        EXPECT_EQ(err, "inflate output too large");
        EXPECT_FALSE(inflateGzip(gz, expected, out, err, 99999));
        EXPECT_EQ(err, "inflate output too large");
    }
    EXPECT_TRUE(inflateRawExact(raw, 100000, out, err, 100000)) << err;
    // Asking for one byte more than the cap fails with the cap's error, not the short-inflate one.
    EXPECT_FALSE(inflateRawExact(raw, 100001, out, err, 100000));
    EXPECT_EQ(err, "inflate output too large");
    // An absurd size from a file is refused before anything is allocated.
    EXPECT_FALSE(inflateRawExact(raw, uint64_t(1) << 40, out, err));
    EXPECT_EQ(err, "inflate output too large");
}

} // namespace
