/*
 * Checks the kit's byte-building helpers. The put helpers must append exact little-endian
 * encodings after the bytes already present. The three compressors must each produce only their
 * own container, raw deflate, zlib or gzip, which zlib then inflates with the window bits of that
 * container, and they must give the same bytes on every call. crc is checked against the
 * well-known CRC-32 check value.
 */
#include "kit/bytes.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using Bytes = std::vector<uint8_t>;

struct PutCase {
  const char* name;
  std::function<void(Bytes&)> put;
  Bytes expected;
};

// Flagged strings store the length in three bytes followed by a flag byte, 0x80 for two bytes a
// character and 0x00 for one, as the wide and narrow cases show.
TEST(Bytes, HelpersAppendExactLittleEndianBytes) {
  const PutCase cases[] = {
      {"u8", [](Bytes& b) { kit::putU8(b, 0xAB); }, {0xAB}},
      {"u16", [](Bytes& b) { kit::putU16(b, 0x1234); }, {0x34, 0x12}},
      {"u32", [](Bytes& b) { kit::putU32(b, 0x12345678); }, {0x78, 0x56, 0x34, 0x12}},
      {"i32 negative", [](Bytes& b) { kit::putI32(b, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"f32", [](Bytes& b) { kit::putF32(b, -1.5f); }, {0x00, 0x00, 0xC0, 0xBF}},
      {"bytes", [](Bytes& b) { kit::putBytes(b, "\x01\x00\x02", 3); }, {0x01, 0x00, 0x02}},
      {"str has no terminator", [](Bytes& b) { kit::putStr(b, "ab"); }, {'a', 'b'}},
      {"cstr", [](Bytes& b) { kit::putCStr(b, "ab"); }, {'a', 'b', 0}},
      {"empty cstr", [](Bytes& b) { kit::putCStr(b, ""); }, {0}},
      {"tag and version",
       [](Bytes& b) { kit::putTagVersion(b, "<sprite>", 4); },
       {0x3C, 0x73, 0x70, 0x72, 0x69, 0x74, 0x65, 0x3E, 0x00, 0x34, 0x00}},
      {"tag with two-digit version",
       [](Bytes& b) { kit::putTagVersion(b, "<m>", 12); },
       {'<', 'm', '>', 0, '1', '2', 0}},
      {"length-prefixed", [](Bytes& b) { kit::putLenString(b, "hi"); },
       {0x02, 0, 0, 0, 'h', 'i'}},
      {"flagged narrow", [](Bytes& b) { kit::putFlaggedString(b, "hi", false); },
       {0x02, 0, 0, 0x00, 'h', 'i'}},
      {"flagged wide", [](Bytes& b) { kit::putFlaggedString(b, "hi", true); },
       {0x02, 0, 0, 0x80, 'h', 0, 'i', 0}},
      {"flagged wide empty", [](Bytes& b) { kit::putFlaggedString(b, "", true); },
       {0, 0, 0, 0x80}},
  };
  for (const PutCase& c : cases) {
    Bytes b = {0xEE};  // helpers must append, never overwrite
    c.put(b);
    Bytes expected = {0xEE};
    expected.insert(expected.end(), c.expected.begin(), c.expected.end());
    EXPECT_EQ(b, expected) << c.name;
  }
}

// Inflates in a single call into a 1 MiB buffer, far larger than the 5000-byte input; a stream
// that does not end properly yields {0xBA, 0xD0}, which equals neither input tested.
Bytes inflateWith(const Bytes& packed, int windowBits) {
  z_stream zs{};
  if (inflateInit2(&zs, windowBits) != Z_OK) return {};
  Bytes out(1 << 20);
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  inflateEnd(&zs);
  return rc == Z_STREAM_END ? out : Bytes{0xBA, 0xD0};
}

// Each wrapper must produce exactly its own container: inflating with the
// window bits of that container (and no auto-detection) must succeed.
TEST(Bytes, CompressorsRoundTripInTheirOwnFormat) {
  Bytes data;
  for (int i = 0; i < 5000; ++i) data.push_back(static_cast<uint8_t>(i * i % 251));
  const struct {
    const char* name;
    Bytes (*pack)(const Bytes&);
    int windowBits;
    Bytes head;
  } cases[] = {
      {"raw", kit::deflateRaw, -15, {}},
      {"zlib level 9", kit::deflateZlib, 15, {0x78, 0xDA}},
      {"gzip", kit::gzipWrap, 31, {0x1F, 0x8B, 0x08}},
  };
  for (const auto& c : cases) {
    // Empty input must also produce a full, valid container.
    for (const Bytes& input : {data, Bytes{}}) {
      const Bytes packed = c.pack(input);
      ASSERT_GE(packed.size(), c.head.size()) << c.name;
      EXPECT_TRUE(std::equal(c.head.begin(), c.head.end(), packed.begin())) << c.name;
      EXPECT_EQ(inflateWith(packed, c.windowBits), input) << c.name;
      EXPECT_EQ(c.pack(input), packed) << c.name << " is not deterministic";
    }
  }
}

TEST(Bytes, CrcMatchesTheStandardCheckValue) {
  // 0xCBF43926 is the standard CRC-32 of "123456789", and an empty input gives 0.
  EXPECT_EQ(kit::crc(kit::bytesOf("123456789")), 0xCBF43926u);
  EXPECT_EQ(kit::crc({}), 0u);
}

}  // namespace
