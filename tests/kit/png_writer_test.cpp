/*
 * Checks the PNG and JPEG writers. The PNG CRC must agree with zlib's crc32, chunks must be laid
 * out as length, type, data and CRC, and a chunk asked to spoil its CRC must differ in the last
 * byte. Filtering is checked by hand against the five PNG filters. Whole files are checked with
 * pngcheck and PIL, and those tests are skipped when the tools are not installed.
 */
#include "kit/png_writer.h"

#include <filesystem>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "kit/jpeg_writer.h"
#include "kit/tree.h"
#include "tests/common/pil.h"

namespace {

using Bytes = std::vector<uint8_t>;

TEST(PngWriter, CrcAgreesWithZlib) {
  std::mt19937 random(7);
  // The fixed seed keeps the data repeatable, and the sizes include 0.
  for (size_t n : {0, 1, 4, 17, 1000}) {
    Bytes data(n);
    for (uint8_t& b : data) b = static_cast<uint8_t>(random());
    EXPECT_EQ(kit::pngCrc(data.data(), n), crc32(crc32(0, Z_NULL, 0), data.data(), static_cast<uInt>(n))) << n;
  }
  Bytes chunk;
  kit::putPngChunk(chunk, {"IEND", {}, false});
  // An empty IEND chunk has a zero length and the standard CRC AE 42 60 82.
  EXPECT_EQ(chunk, (Bytes{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
  Bytes spoiled;
  kit::putPngChunk(spoiled, {"IEND", {}, true});
  // Spoiling raises the last CRC byte from 0x82 to 0x83.
  EXPECT_EQ(spoiled.back(), 0x83);
}

// With 2 bytes a pixel, Sub on row 0 gives 10, 20, 30-10, 40-20; on row 1, Up gives 15-10 = 5 for
// each byte, and Average's first two bytes give 15-10/2 = 10 and 25-20/2 = 15; an unknown filter 9
// keeps its tag byte but leaves the row unchanged.
TEST(PngWriter, FiltersByHand) {
  // Two rows of two grey-and-alpha pixels (2 bytes a pixel).
  const std::vector<Bytes> rows = {{10, 20, 30, 40}, {15, 25, 35, 45}};
  struct Case {
    uint8_t filter;
    Bytes secondRow;
  } cases[] = {
      {0, {0, 15, 25, 35, 45}},
      {1, {1, 15, 25, 20, 20}},
      {2, {2, 5, 5, 5, 5}},
      {3, {3, 10, 15, 35 - (15 + 30) / 2, 45 - (25 + 40) / 2}},
      {4, {4, 5, 5, 5, 5}},  // Paeth picks up for every byte here
      {9, {9, 15, 25, 35, 45}},
  };
  for (const Case& c : cases) {
    // Row 0 always uses Sub, and row 1 uses the filter under test.
    Bytes out = kit::pngFilterRows(rows, {1, c.filter}, 2);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 5), (Bytes{1, 10, 20, 20, 20})) << int(c.filter);
    EXPECT_EQ(Bytes(out.begin() + 5, out.end()), c.secondRow) << int(c.filter);
  }
}

// Every file the builder writes for a sound picture is one that pngcheck and
// PIL accept and that PIL decodes to the rows given.
TEST(PngWriter, SoundFilesDecodeElsewhere) {
  if (!pil::available() || !std::filesystem::exists("/usr/bin/pngcheck"))
    GTEST_SKIP() << "python3-pil or pngcheck is not installed";
  kit::TempDir dir;
  std::mt19937 random(11);
  // A 5 x 5 RGB image uses each filter 0 to 4 on one row and is split into three IDAT chunks.
  kit::PngFile png{.width = 5, .height = 5, .colourType = 2, .filters = {0, 1, 2, 3, 4}, .idatCount = 3};
  Bytes expectedRgba;
  for (int y = 0; y < 5; y++) {
    Bytes row(15);
    for (size_t i = 0; i < row.size(); i++) {
      // Only 0, 60, 120 and 180 occur, so neighbouring bytes repeat and each filter has runs to
      // work on.
      row[i] = static_cast<uint8_t>(random() % 4 * 60);
      expectedRgba.push_back(row[i]);
      // PIL's RGBA output gives each RGB pixel an alpha of 255, which is added after each third
      // byte.
      if (i % 3 == 2) expectedRgba.push_back(255);
    }
    png.rows.push_back(row);
  }
  const std::string path = dir.path() + "/rgb.png";
  ASSERT_TRUE(kit::writeTree(dir.path(), {{.path = "rgb.png", .data = kit::pngBytes(png)}}));
  testing_support::ProgramResult check = testing_support::runProgram({"/usr/bin/pngcheck", "-q", path});
  EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
  // With -q, pngcheck prints nothing for a valid file.
  EXPECT_EQ(check.out, "");
  pil::Decoded d = pil::decode(path);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.mode, "RGB");
  EXPECT_EQ(d.rgba, expectedRgba);
}

TEST(JpegWriter, WritesBaselineJpeg) {
  if (!pil::available()) GTEST_SKIP() << "python3-pil is not installed";
  kit::TempDir dir;
  Bytes jpeg = kit::jpegBytes(16, 8, Bytes(16 * 8 * 3, 200), 90);
  ASSERT_GE(jpeg.size(), 4u);
  // A JPEG starts with the FF D8 start marker, followed by FF for the next marker.
  EXPECT_EQ((Bytes{jpeg[0], jpeg[1], jpeg[2]}), (Bytes{0xFF, 0xD8, 0xFF}));
  ASSERT_TRUE(kit::writeTree(dir.path(), {{.path = "a.jpg", .data = jpeg}}));
  pil::Decoded d = pil::decode(dir.path() + "/a.jpg");
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.format, "JPEG");
  EXPECT_FALSE(d.progressive);
  EXPECT_EQ(d.width, 16);
  EXPECT_EQ(d.height, 8);
  // Five bytes cannot hold 2 x 2 RGB pixels (12 bytes), so the writer returns nothing.
  EXPECT_TRUE(kit::jpegBytes(2, 2, Bytes(5), 90).empty());
}

}  // namespace
