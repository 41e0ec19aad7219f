/*
 * Exercises the tile file parser against files built by the kit from a TileSpec: the header at
 * versions 6 to 10, where the flag bytes change in number, then the tiledata frame count, each
 * frame's ZAR and offsets, and a trailing palette. decodeTileFrame turns one parsed frame into
 * RGBA, using the frame's own palette if it has one and the trailing palette otherwise. Damaged
 * files are made by changing oneFrame(10) or by cutting it at byte counts built from the constants
 * below, and every failure must give an exact message and leave the frames and palette empty.
 */
#include <gtest/gtest.h>

#include "common/bytereader.h"
#include "data/tilefile.h"
#include "kit/tile_writer.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Byte lengths of oneFrame(10)'s pieces, for cutting it short.
constexpr int64_t kHeader10 = 10 + 21 + 2;
// The header is "<tile>", NUL, "10", NUL (10 bytes), 21 bytes of fields and 2 flag bytes; the data
// tag is "<tiledata>" plus NUL (11 bytes) and "1" plus NUL (2 bytes).
constexpr int64_t kDataTag = 13;  // "<tiledata>", "1"
constexpr int64_t kFrameZar = 24; // a 2 x 1 version 4 ZAR without a palette

// One 2 x 1 frame at offset -5, 12 with a two-colour trailing palette; every field holds a value
// that can be told apart after reading.
kit::TileSpec oneFrame(unsigned version)
{
    kit::TileSpec spec;
    spec.version = version;
    spec.sizeX = 2;
    spec.sizeY = 3;
    spec.sizeZ = 4;
    spec.words[0] = 0xA1B2C3D4;
    spec.words[3] = 7;
    spec.surface = 3;
    spec.material = 9;
    spec.unusedByte = 0xFF; // must not leak into the flags
    spec.frames = {{kit::tileFrameZar(2, 1, 1), -5, 12}};
    spec.palette = {0x000000, 0x112233};
    return spec;
}

TEST(TileFile, ReadsEveryHeaderVersionAndFlagLayout)
{
    // The rows with explicit flag bytes give raw bytes instead of the kit's layout: version 7's FF
    // 03 01 must read as 3, and version 6's FF FE FF 03 must read as 2.
    struct Row {
        unsigned version;
        uint16_t flags;
        Bytes flagBytes; // empty: laid out by the kit
        uint16_t expected;
    } rows[] = {
        {10, 0x1234, {}, 0x1234}, {9, 0x85, {}, 0x85},        {8, 0x80, {}, 0x80},
        {7, 3, {}, 3},            {7, 0, {0xFF, 0x03, 0x01}, 3}, {6, 2, {}, 2},
        {6, 0, {0xFF, 0xFE, 0xFF, 0x03}, 2},
    };
    for (const Row& row : rows) {
        kit::TileSpec spec = oneFrame(row.version);
        spec.flags = row.flags;
        spec.flagBytes = row.flagBytes;
        TileFile tile;
        std::string err;
        ASSERT_TRUE(parseTileFile(kit::tileBytes(spec), tile, err)) << row.version << ": " << err;
        const TileHeader& h = tile.header;
        EXPECT_EQ(h.version, int32_t(row.version));
        EXPECT_EQ(h.flags, row.expected) << row.version;
        EXPECT_EQ((std::vector<int>{h.sizeX, h.sizeY, h.sizeZ, h.surface, h.material}),
                  (std::vector<int>{2, 3, 4, 3, 9}));
        EXPECT_EQ(h.words[0], 0xA1B2C3D4u);
        EXPECT_EQ(h.words[3], 7u);
        ASSERT_EQ(tile.frames.size(), 1u);
        EXPECT_EQ(tile.frames[0].offsetX, -5);
        EXPECT_EQ(tile.frames[0].offsetY, 12);
        EXPECT_EQ(tile.palette, (std::vector<uint32_t>{0x000000, 0x112233}));
    }
}

TEST(TileFile, HeaderLengthFollowsTheVersion)
{
    // Version 9 keeps one flag byte where version 7 has three.
    Bytes v7 = kit::tileBytes(oneFrame(7)), v9 = kit::tileBytes(oneFrame(9));
    // Version 7 has three flag bytes where version 9 has one, so the file is 2 bytes longer.
    EXPECT_EQ(v7.size(), v9.size() + 2);
    struct Row {
        unsigned version;
        uint64_t headerBytes; // tag and version texts, 21 bytes of fields, the flag bytes
    } rows[] = {{10, 10 + 21 + 2}, {9, 9 + 21 + 1}, {8, 9 + 21 + 2}, {7, 9 + 21 + 3}, {6, 9 + 21 + 4}};
    // Versions below 10 have a one-digit version text and so a 9-byte tag part; the flag bytes
    // number 2, 1, 2, 3 and 4 for versions 10 down to 6.
    for (const Row& row : rows) {
        Bytes bytes = kit::tileBytes(oneFrame(row.version));
        ByteReader r(bytes);
        TileHeader h;
        std::string err;
        ASSERT_TRUE(parseTileHeader(r, h, err)) << err;
        // The reader's position after the header must equal the header length exactly, so the
        // frames start where the parser expects.
        EXPECT_EQ(r.tell(), row.headerBytes) << row.version;
    }
}

TEST(TileFile, FramesCountsAndOffsets)
{
    // A default spec has a frame count of 0, and the test checks that the palette it holds is not
    // read.
    kit::TileSpec empty;
    empty.palette = {1, 2, 3}; // never written after a count of 0
    kit::TileSpec four = oneFrame(10);
    four.frames.clear();
    for (int i = 0; i < 4; i++)
        four.frames.push_back({kit::tileFrameZar(uint32_t(i + 1), 2, 1), i * 10, -i});
    TileFile tile;
    std::string err;
    ASSERT_TRUE(parseTileFile(kit::tileBytes(empty), tile, err)) << err;
    EXPECT_TRUE(tile.frames.empty());
    EXPECT_TRUE(tile.palette.empty());

    ASSERT_TRUE(parseTileFile(kit::tileBytes(four), tile, err)) << err;
    ASSERT_EQ(tile.frames.size(), 4u);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(tile.frames[size_t(i)].zar.width, i + 1);
        EXPECT_EQ(tile.frames[size_t(i)].offsetX, i * 10);
        EXPECT_EQ(tile.frames[size_t(i)].offsetY, -i);
    }
}

// Frame 0 has no palette of its own, so both its pixels come out as 0x445566, the trailing
// palette's third colour; frame 1 uses entries 1 and 2 of its own palette, and every pixel gets an
// alpha of 255.
TEST(TileFile, FramesFallBackToTheTrailingPalette)
{
    kit::ZarFile own;
    own.width = 2;
    own.height = 1;
    own.hasPalette = true;
    own.palette = {0x000000, 0xAABBCC, 0x010203};
    own.payload = kit::zarPayload({{1, 2, {1, 2}}});
    kit::TileSpec spec = oneFrame(10);
    spec.palette = {0x000000, 0x112233, 0x445566};
    spec.frames = {{kit::tileFrameZar(2, 1, 2), 0, 0}, {kit::zarBytes(own), 0, 0}};
    TileFile tile;
    std::string err;
    ASSERT_TRUE(parseTileFile(kit::tileBytes(spec), tile, err)) << err;
    struct Row {
        size_t frame;
        Bytes pixels;
    } rows[] = {
        {0, {0x44, 0x55, 0x66, 255, 0x44, 0x55, 0x66, 255}},
        {1, {0xAA, 0xBB, 0xCC, 255, 0x01, 0x02, 0x03, 255}},
    };
    for (const Row& row : rows) {
        Bytes pixels;
        int32_t w = -1, h = -1;
        ASSERT_TRUE(decodeTileFrame(tile, row.frame, pixels, w, h, err)) << err;
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        EXPECT_EQ(pixels, row.pixels) << row.frame;
    }
    Bytes pixels;
    int32_t w = 0, h = 0;
    // Two frames give indexes 0 and 1, so index 2 is rejected.
    EXPECT_FALSE(decodeTileFrame(tile, 2, pixels, w, h, err));
    EXPECT_EQ(err, "frame index out of range");
}

TEST(TileFile, DecodeErrorsComeFromTheFrame)
{
    kit::ZarFile bad;
    bad.width = 4;
    bad.height = 1;
    bad.payload = kit::zarPayload({{1, 2, {1, 1}}}); // two pixels of a four-pixel row
    kit::TileSpec spec = oneFrame(10);
    spec.frames = {{kit::zarBytes(bad), 0, 0}};
    TileFile tile;
    std::string err;
    ASSERT_TRUE(parseTileFile(kit::tileBytes(spec), tile, err)) << err;
    Bytes pixels;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(decodeTileFrame(tile, 0, pixels, w, h, err));
    // The ZAR decoder's message is passed on without a frame prefix, unlike the parse errors
    // below.
    EXPECT_EQ(err, "ZAR run data exhausted before the last row");
}

TEST(TileFile, DamagedFilesFailWithTheirMessage)
{
    // Each row changes one thing in oneFrame(10): 4096 frames is still accepted, so that file
    // fails at the missing second frame instead, and a cut 4 bytes into frame 0's 8 bytes of
    // offsets fails on the offsets.
    struct Row {
        const char* name;
        void (*damage)(kit::TileSpec&);
        std::string expected;
    } rows[] = {
        {"tag", [](kit::TileSpec& s) { s.tag = "<tyle>"; }, "Unknown tile file type: tag='<tyle>' version=10"},
        {"version 5", [](kit::TileSpec& s) { s.version = 5; }, "Unknown tile file type: tag='<tile>' version=5"},
        {"version 11", [](kit::TileSpec& s) { s.version = 11; }, "Unknown tile file type: tag='<tile>' version=11"},
        {"short header", [](kit::TileSpec& s) { s.cutAt = kHeader10 - 1; }, "truncated <tile> header"},
        {"short flags", [](kit::TileSpec& s) { s.version = 6; s.cutAt = 9 + 21 + 3; }, "truncated <tile> header"},
        {"data tag", [](kit::TileSpec& s) { s.dataTag = "<tiles>"; }, "Unknown tiledata file type: tag='<tiles>'"},
        {"data version", [](kit::TileSpec& s) { s.dataVersion = 2; },
         "Unknown tiledata file type: tag='<tiledata>'"},
        {"no data", [](kit::TileSpec& s) { s.cutAt = kHeader10; }, "Unknown tiledata file type: tag=''"},
        {"no count", [](kit::TileSpec& s) { s.cutAt = kHeader10 + kDataTag + 2; }, "truncated <tiledata>"},
        {"4097 frames", [](kit::TileSpec& s) { s.frameCount = 4097; }, "implausible tiledata frame count 4097"},
        {"4096 frames, one there", [](kit::TileSpec& s) { s.frameCount = 4096; s.omitPalette = true; },
         "frame 1: Unknown zar file type: tag=''"},
        {"bad frame", [](kit::TileSpec& s) { s.frames.push_back({kit::zarBytes({.tag = "<zor>"}), 0, 0}); },
         "frame 1: Unknown zar file type: tag='<zor>'"},
        {"short offsets", [](kit::TileSpec& s) { s.cutAt = kHeader10 + kDataTag + 4 + kFrameZar + 4; },
         "frame 0: truncated offsets"},
        {"no palette", [](kit::TileSpec& s) { s.omitPalette = true; }, "bad trailing palette"},
        {"257 colours", [](kit::TileSpec& s) { s.paletteCount = 257; }, "bad trailing palette"},
        {"short colours", [](kit::TileSpec& s) { s.paletteCount = 3; }, "truncated trailing palette"},
    };
    // The cuts below count on these lengths: header, data tag, count, frame,
    // offsets, palette count, two colours.
    ASSERT_EQ(kit::tileBytes(oneFrame(10)).size(), uint64_t(kHeader10 + kDataTag + 4 + kFrameZar + 8 + 4 + 8));
    for (const Row& row : rows) {
        kit::TileSpec spec = oneFrame(10);
        row.damage(spec);
        TileFile tile;
        // The palette is seeded so the test can check that a failed parse clears anything already
        // there.
        tile.palette = {9};
        std::string err;
        EXPECT_FALSE(parseTileFile(kit::tileBytes(spec), tile, err)) << row.name;
        EXPECT_EQ(err, row.expected) << row.name;
        EXPECT_TRUE(tile.frames.empty() && tile.palette.empty()) << row.name;
    }
}

TEST(TileFile, AWrongHeaderFailsTheReaderToo)
{
    // A wrong tag fails parseTileHeader, and the ByteReader is marked failed with the same
    // message.
    kit::TileSpec spec = oneFrame(10);
    spec.tag = "<sprite>";
    Bytes bytes = kit::tileBytes(spec);
    ByteReader r(bytes);
    TileHeader h;
    std::string err;
    EXPECT_FALSE(parseTileHeader(r, h, err));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), err);
}

} // namespace
