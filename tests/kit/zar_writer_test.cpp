#include "kit/zar_writer.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

TEST(ZarWriter, WritesEveryFieldInOrder) {
  kit::ZarFile zar{.version = 4, .width = 4, .height = 2, .hasPalette = true,
                   .palette = {0x00FF0000, 0x000000FF}, .keyIndex = 1, .payload = {0xAA, 0xBB}};
  // clang-format off
  const Bytes v4 = {
      '<', 'z', 'a', 'r', '>', 0, '4', 0,
      4, 0, 0, 0,  2, 0, 0, 0,          // width, height
      1,  2, 0, 0, 0,                   // has palette, count
      0x00, 0x00, 0xFF, 0x00,           // red: B, G, R, unused
      0xFF, 0x00, 0x00, 0x00,           // blue
      1,                                // key index (version 4 only)
      2, 0, 0, 0,  0xAA, 0xBB,          // payload
  };
  // clang-format on
  EXPECT_EQ(kit::zarBytes(zar), v4);

  struct Case {
    const char* name;
    kit::ZarFile zar;
    Bytes tail;  // what follows the 16 bytes of header, width and height
  } cases[] = {
      {"version 3 has no key byte", {.version = 3, .hasPalette = true, .palette = {1}, .keyIndex = 9},
       {1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {"no palette, no key", {.version = 4, .keyIndex = 9}, {0, 0, 0, 0, 0}},
      {"lying counts", {.version = 2, .hasPalette = true, .paletteCount = 300, .payload = {7}, .payloadLength = 9},
       {1, 0x2C, 1, 0, 0, 9, 0, 0, 0, 7}},
  };
  for (const Case& c : cases) {
    Bytes bytes = kit::zarBytes(c.zar);
    ASSERT_GE(bytes.size(), 16u) << c.name;
    EXPECT_EQ(Bytes(bytes.begin() + 16, bytes.end()), c.tail) << c.name;
  }
}

TEST(ZarWriter, RunsAndPictures) {
  // Run bytes are count << 2 | kind, data as given, even when it lies.
  EXPECT_EQ(kit::zarPayload({{.kind = 1, .count = 1, .data = {0}},
                             {.kind = 2, .count = 2, .data = {1, 0x80, 5, 0x40}},
                             {.kind = 0, .count = 1},
                             {.kind = 3, .count = 1, .data = {0x80}},
                             {.kind = 0, .count = 0},
                             {.kind = 1, .count = 5, .data = {}}}),
            (Bytes{0x05, 0x00, 0x0A, 0x01, 0x80, 0x05, 0x40, 0x04, 0x07, 0x80, 0x00, 0x15}));

  // A picture: runs split at rows and at 63 pixels, one kind per run.
  std::vector<kit::ZarPixel> pixels(2 * 70);
  for (size_t x = 0; x < 70; x++) pixels[70 + x] = {3, 255};
  pixels[1] = {2, 255};
  pixels[2] = {2, 9};
  pixels[3] = {7, 9};
  Bytes payload = kit::zarPayloadFromPicture(70, 2, pixels, 7);
  Bytes expected = {0x04, 0x05, 2, 0x06, 2, 9, 0x07, 9, 63 << 2, 3 << 2, 63 << 2 | 1};
  expected.insert(expected.end(), 63, 3);
  expected.push_back(7 << 2 | 1);
  expected.insert(expected.end(), 7, 3);
  EXPECT_EQ(payload, expected);
}

}  // namespace
