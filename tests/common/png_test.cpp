// The PNG reader on files built chunk by chunk with kit, and the writer
// checked against PIL and pngcheck.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <zlib.h>

#include "common/png.h"
#include "kit/bytes.h"
#include "kit/png_writer.h"
#include "tests/common/pil.h"
#include "tests/support/alloccount.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// Holds readPng's return value, error text and image together, so each case checks one value.
struct Read {
    bool ok = false;
    std::string err;
    Image image;
};

Read read(const Bytes& file)
{
    Read r;
    r.ok = readPng(file, r.image, r.err);
    return r;
}

// Builds an extra chunk of the given type and data for a PngFile's extra list.
kit::PngChunk chunk(const char* type, Bytes data)
{
    return {type, std::move(data), false};
}

// Palette pixels take RGB from PLTE and alpha from tRNS by index. An index past the palette gives
// black, and a missing tRNS entry gives 255. In the first case, index 1 is (4,5,6) with alpha 128,
// index 5 lies past the four colours, and index 3 has no tRNS entry. Grey and RGB tRNS chunks are
// ignored, later PLTE and tRNS chunks replace earlier ones, and type 7 reads four bytes per pixel.
TEST(PngRead, ColourTypes)
{
    struct Case {
        const char* name;
        kit::PngFile png;
        Bytes rgba;
    } cases[] = {
        {"palette + tRNS, index 5 of 4 colours",
         {.width = 3, .height = 1, .colourType = 3, .rows = {{1, 5, 3}},
          .extra = {chunk("PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), chunk("tRNS", {0, 128})}},
         {4, 5, 6, 128, 0, 0, 0, 255, 10, 11, 12, 255}},
        {"tRNS long enough for the missing index",
         {.width = 1, .height = 1, .colourType = 3, .rows = {{5}},
          .extra = {chunk("PLTE", Bytes(12, 9)), chunk("tRNS", {1, 2, 3, 4, 5, 6})}},
         {0, 0, 0, 6}},
        {"later PLTE and tRNS win",
         {.width = 1, .height = 1, .colourType = 3, .rows = {{0}},
          .extra = {chunk("PLTE", {1, 1, 1}), chunk("tRNS", {7}), chunk("PLTE", {2, 3, 4}), chunk("tRNS", {9})}},
         {2, 3, 4, 9}},
        {"grey + tRNS stays opaque",
         {.width = 2, .height = 1, .colourType = 0, .rows = {{0, 200}}, .extra = {chunk("tRNS", {0, 0})}},
         {0, 0, 0, 255, 200, 200, 200, 255}},
        {"grey + alpha", {.width = 1, .height = 1, .colourType = 4, .rows = {{70, 30}}}, {70, 70, 70, 30}},
        {"RGB + tRNS stays opaque",
         {.width = 1, .height = 1, .colourType = 2, .rows = {{1, 2, 3}}, .extra = {chunk("tRNS", {0, 1, 0, 2, 0, 3})}},
         {1, 2, 3, 255}},
        {"RGBA", {.width = 1, .height = 1, .colourType = 6, .rows = {{1, 2, 3, 4}}}, {1, 2, 3, 4}},
        {"unknown type 7 reads four channels", {.width = 1, .height = 1, .colourType = 7, .rows = {{5, 6, 7, 8}}},
         {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        Read r = read(kit::pngBytes(c.png));
        ASSERT_TRUE(r.ok) << c.name << ": " << r.err;
        EXPECT_TRUE(r.image.valid) << c.name;
        // Every case is one row high, so only the width varies.
        EXPECT_EQ(r.image.width, int32_t(c.png.width)) << c.name;
        EXPECT_EQ(r.image.height, 1) << c.name;
        EXPECT_EQ(r.image.pixels, c.rgba) << c.name;
    }
}

// Rows of few distinct values make Paeth's ties common; every filter on the
// first row and first column too.
std::vector<Bytes> tieProneRows(size_t width, size_t height, unsigned seed)
{
    // A fixed seed makes the rows the same on every run.
    std::mt19937 random(seed);
    std::vector<Bytes> rows(height, Bytes(width * 3));
    for (size_t y = 0; y < height; y++)
        for (uint8_t& b : rows[y])
            b = y % 3 == 2 ? uint8_t(random()) : uint8_t(random() % 5 * 50);
    return rows;
}

TEST(PngRead, FiltersMatchTheRowsAndPil)
{
    TempDir dir;
    const std::vector<Bytes> rows = tieProneRows(7, 10, 3);
    Bytes expected;
    // Turns the RGB rows into the RGBA that readPng yields by adding 255 after every third byte.
    for (const Bytes& row : rows)
        for (size_t i = 0; i < row.size(); i++) {
            expected.push_back(row[i]);
            if (i % 3 == 2)
                expected.push_back(255);
        }
    // Tries each filter type 0 to 4 for the whole image. The pixel data goes in one IDAT or is
    // split over three, so the reader must join chunks before inflating.
    for (uint8_t filter = 0; filter <= 4; filter++) {
        for (unsigned idats : {1u, 3u}) {
            kit::PngFile png{.width = 7, .height = 10, .colourType = 2, .rows = rows,
                             .filters = Bytes(10, filter), .idatCount = idats};
            // Row 1 gets the next filter round the cycle, so filter 4 is paired with 0.
            png.filters[1] = uint8_t((filter + 1) % 5); // a second filter in the same picture
            Bytes file = kit::pngBytes(png);
            Read r = read(file);
            ASSERT_TRUE(r.ok) << int(filter) << ": " << r.err;
            EXPECT_EQ(r.image.pixels, expected) << "filter " << int(filter) << ", " << idats << " IDATs";
            // Without PIL, only the reader's own output is checked.
            if (!pil::available())
                continue;
            std::string path = dir / ("f" + std::to_string(filter) + ".png");
            ASSERT_TRUE(testing_support::writeBytes(path, std::string(file.begin(), file.end())));
            pil::Decoded d = pil::decode(path);
            ASSERT_TRUE(d.ok) << d.error;
            EXPECT_EQ(r.image.pixels, d.rgba) << "filter " << int(filter);
        }
    }
}

TEST(PngRead, FilterAboveFourIsNone)
{
    // Filter bytes 7 and 200 leave the rows as stored. Each grey byte is copied to R, G and B with
    // alpha 255.
    kit::PngFile png{.width = 2, .height = 2, .colourType = 0, .rows = {{10, 20}, {30, 40}}, .filters = {7, 200}};
    Read r = read(kit::pngBytes(png));
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.image.pixels, (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}));
}

TEST(PngRead, ChunkWalk)
{
    const kit::PngFile grey{.width = 1, .height = 1, .colourType = 0, .rows = {{42}}};
    kit::PngFile spoiled = grey;
    spoiled.spoilCrc = true;
    EXPECT_TRUE(read(kit::pngBytes(spoiled)).ok) << "CRCs are not checked";

    // An IHDR of 12 bytes or fewer is skipped, even after a full one.
    Bytes file = kit::pngBytes(grey);
    // The IHDR chunk is 4 length + 4 type + 13 data + 4 CRC = 25 bytes, so the IDAT starts at
    // offset 33.
    const long idatAt = 8 + 25; // signature, IHDR
    Bytes shortHeader(file.begin(), file.begin() + idatAt);
    // This 12-byte IHDR claims 9x9, but it is too short to count, so the earlier 1x1 header
    // stands.
    kit::putPngChunk(shortHeader, chunk("IHDR", {0, 0, 0, 9, 0, 0, 0, 9, 8, 0, 0, 0}));
    shortHeader.insert(shortHeader.end(), file.begin() + idatAt, file.end());
    Read r = read(shortHeader);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.image.width, 1);

    // Fewer than 8 bytes after a chunk end the walk quietly.
    Bytes tail(file.begin(), file.end() - 12);
    // Dropping the 12-byte IEND and appending 7 bytes leaves too little for a length and a type.
    tail.insert(tail.end(), 7, 0xEE);
    EXPECT_TRUE(read(tail).ok);

    // Chunks after IEND, or inside a chunk that does not fit, are never seen.
    Bytes afterEnd = kit::pngBytes({.width = 1, .height = 1, .colourType = 0, .idat = Bytes{}});
    // The valid IDAT sits after the empty file's IEND, so the reader has no data to inflate.
    afterEnd.insert(afterEnd.end(), file.begin() + idatAt, file.end());
    EXPECT_EQ(read(afterEnd).err, "png inflate failed");
    Bytes afterBroken(file.begin(), file.begin() + idatAt);
    // The chunk announces 0x3E8 = 1000 bytes, more than remain. The walk stops there and never
    // reaches the IDAT behind it.
    afterBroken.insert(afterBroken.end(), {0, 0, 0x03, 0xE8, 'z', 'z', 'Z', 'Z'}); // 1000 bytes announced
    afterBroken.insert(afterBroken.end(), file.begin() + idatAt, file.end());
    EXPECT_EQ(read(afterBroken).err, "png inflate failed");
}

TEST(PngRead, Refusals)
{
    auto rgba = [](uint32_t w, uint32_t h) {
        // Each of the h rows holds w * 4 bytes of value 1.
        return kit::PngFile{.width = w, .height = h, .rows = std::vector<Bytes>(h, Bytes(w * 4, 1))};
    };
    kit::PngFile deep = rgba(1, 1);
    deep.depth = 16;
    kit::PngFile interlaced = rgba(1, 1);
    interlaced.interlace = 1;
    kit::PngFile extra = rgba(2, 2);
    // Inflated data longer than the header's width and height allow is refused, and so is data
    // that is too short.
    extra.rows.push_back(Bytes(8, 1)); // one row more than the header says
    kit::PngFile missing = rgba(2, 2);
    missing.rows.pop_back();
    const Bytes signature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature padded with seven zeros is too short to hold an IHDR.
    Bytes fifteen = signature;
    fifteen.resize(15);
    Bytes noHeader = signature;
    // A file whose only chunk is IEND has no header.
    kit::putPngChunk(noHeader, chunk("IEND", {}));
    struct Case {
        const char* name;
        Bytes file;
        std::string err;
    } cases[] = {
        {"empty", {}, "not a png"},
        {"7 bytes of signature", Bytes(signature.begin(), signature.end() - 1), "not a png"},
        {"wrong signature", kit::bytesOf("\x89PNG\r\n\x1a\x0b........"), "not a png"},
        {"15 bytes", fifteen, "unsupported png (8-bit non-interlaced only)"},
        {"16-bit", kit::pngBytes(deep), "unsupported png (8-bit non-interlaced only)"},
        {"interlaced", kit::pngBytes(interlaced), "unsupported png (8-bit non-interlaced only)"},
        {"no IHDR", noHeader, "unsupported png (8-bit non-interlaced only)"},
        {"zero-sized", kit::pngBytes({.idat = Bytes{}}), "unsupported png (8-bit non-interlaced only)"},
        {"32769 wide", kit::pngBytes({.width = 32769, .height = 1, .idat = Bytes{}}), "implausible png dimensions"},
        {"32769 high", kit::pngBytes({.width = 1, .height = 32769, .idat = Bytes{}}), "implausible png dimensions"},
        {"width with bit 31", kit::pngBytes({.width = 0x80000001u, .height = 1, .idat = Bytes{}}),
         "unsupported png (8-bit non-interlaced only)"},
        {"no IDAT", kit::pngBytes({.width = 1, .height = 1, .idat = Bytes{}}), "png inflate failed"},
        {"IDAT too long", kit::pngBytes(extra), "png inflate failed"},
        {"IDAT too short", kit::pngBytes(missing), "png inflate failed"},
        {"IDAT not zlib", kit::pngBytes({.width = 1, .height = 1, .idat = Bytes(20, 7)}), "png inflate failed"},
    };
    // Every refusal leaves the image invalid and empty.
    for (const Case& c : cases) {
        Read r = read(c.file);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_FALSE(r.image.valid) << c.name;
        EXPECT_TRUE(r.image.pixels.empty()) << c.name;
    }
}

TEST(PngRead, HugeHeaderIsRefusedBeforeAllocating)
{
    // 30000x30000 stays under the dimension limit, but a buffer sized from the header would cover
    // 900 million pixels. readPng must make no allocation of 64 KiB or more before the 100 bogus
    // IDAT bytes fail to inflate.
    Bytes file = kit::pngBytes({.width = 30000, .height = 30000, .idat = Bytes(100, 0x78)});
    Image image;
    std::string err;
    startCountingAllocations();
    bool ok = readPng(file, image, err);
    AllocationCount allocations = stopCountingAllocations();
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "png inflate failed");
    EXPECT_LT(allocations.largest, size_t(1) << 16);

    // The bound is the inflate cap's: lowered, it refuses a size it would
    // otherwise take.
    kit::PngFile grey{.width = 64, .height = 64, .colourType = 0, .rows = std::vector<Bytes>(64, Bytes(64, 0))};
    file = kit::pngBytes(grey);
    // Each of the 64 grey rows inflates to 1 filter byte plus 64 pixels, so the total is 64 * 65 =
    // 4160 bytes. A cap of exactly 4160 passes and 4159 fails.
    EXPECT_TRUE(readPng(file, image, err, 64 * 65)) << err;
    EXPECT_FALSE(readPng(file, image, err, 64 * 65 - 1));
    EXPECT_EQ(err, "png inflate failed");
}

Bytes randomPicture(int32_t w, int32_t h, unsigned seed)
{
    std::mt19937 random(seed);
    // Four bytes per pixel, with the product computed in size_t rather than int32.
    Bytes pixels(size_t(w) * size_t(h) * 4);
    for (uint8_t& b : pixels)
        b = uint8_t(random());
    return pixels;
}

// writePng refuses zero or negative sizes and any buffer other than w * h * 4 bytes (16 for 2x2).
// It also refuses paths it cannot open, naming the path in the message.
TEST(PngWrite, Errors)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        int32_t w, h;
        Bytes pixels;
        std::string err;
    } cases[] = {
        {"0x10", dir / "a.png", 0, 10, {}, "zero-sized image"},
        {"10x0", dir / "a.png", 10, 0, {}, "zero-sized image"},
        {"negative", dir / "a.png", -2, -2, Bytes(16), "zero-sized image"},
        {"2x2 with 15 bytes", dir / "a.png", 2, 2, Bytes(15), "pixel buffer size mismatch"},
        {"2x2 with 17 bytes", dir / "a.png", 2, 2, Bytes(17), "pixel buffer size mismatch"},
        {"no folder", dir / "none/a.png", 1, 1, Bytes(4), "cannot open " + dir / "none/a.png for writing"},
        {"a folder", dir.path(), 1, 1, Bytes(4), "cannot open " + dir.path() + " for writing"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(writePng(c.path, c.w, c.h, c.pixels, err)) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
    // No failing case leaves a.png behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
}

// The file's layout, read here byte by byte with kit's own CRC.
TEST(PngWrite, OneIdatBetweenHeaderAndEnd)
{
    const Bytes pixels = randomPicture(3, 2, 1);
    Bytes png;
    std::string err;
    ASSERT_TRUE(encodePng(3, 2, pixels, png, err)) << err;
    // Reads a big-endian 32-bit value. at() throws instead of reading past the end.
    auto be32 = [&png](size_t at) {
        return uint32_t(png.at(at)) << 24 | uint32_t(png.at(at + 1)) << 16 | uint32_t(png.at(at + 2)) << 8 |
               png.at(at + 3);
    };
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), (Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    std::vector<std::string> types;
    size_t at = 8;
    // Each chunk is a length, a type, data and a CRC over type and data, which is 12 bytes besides
    // its data.
    while (at + 12 <= png.size()) {
        uint32_t length = be32(at);
        types.emplace_back(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        EXPECT_EQ(be32(at + 8 + length), kit::pngCrc(&png[at + 4], 4 + length)) << types.back();
        at += 12 + length;
    }
    // The chunks must tile the file exactly, with nothing after IEND.
    EXPECT_EQ(at, png.size());
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(be32(8), 13u);
    // IHDR data: width 3, height 2, bit depth 8, colour type 6 (RGBA), then zero for the
    // compression, filter and interlace methods.
    EXPECT_EQ(Bytes(png.begin() + 16, png.begin() + 29), (Bytes{0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0}));

    // The IDAT holds zlib's level-6 stream of the rows, each after filter byte 0.
    Bytes rows;
    // Each 3-pixel row is 12 bytes, placed after its filter byte.
    for (size_t y = 0; y < 2; y++) {
        rows.push_back(0);
        rows.insert(rows.end(), pixels.begin() + long(y) * 12, pixels.begin() + long(y + 1) * 12);
    }
    // compressBound gives zlib's worst-case size. compress2 at level 6 then builds the reference
    // stream, and the vector is cut to its real size.
    Bytes level6(compressBound(uLong(rows.size())));
    uLongf size = uLongf(level6.size());
    ASSERT_EQ(compress2(level6.data(), &size, rows.data(), uLong(rows.size()), 6), Z_OK);
    level6.resize(size);
    // The IDAT's length sits at 33, right after IHDR, and its data starts at 41.
    EXPECT_EQ(Bytes(png.begin() + 8 + 25 + 8, png.begin() + 8 + 25 + 8 + long(be32(8 + 25))), level6);
}

TEST(PngWrite, RandomPicturesRoundTrip)
{
    TempDir dir;
    const bool pngcheck = std::filesystem::exists("/usr/bin/pngcheck");
    struct Size {
        int32_t w, h;
    } sizes[] = {{1, 1}, {7, 3}, {64, 33}, {300, 1}};
    for (const Size& s : sizes) {
        // The seed comes from the size, so 64x33 uses 64033. Each picture differs from the others
        // but is the same on every run.
        Bytes pixels = randomPicture(s.w, s.h, unsigned(s.w * 1000 + s.h));
        std::string path = dir / (std::to_string(s.w) + "x" + std::to_string(s.h) + ".png");
        std::string err;
        ASSERT_TRUE(writePng(path, s.w, s.h, pixels, err)) << err;
        std::string file = testing_support::readBytes(path);
        Read r = read(Bytes(file.begin(), file.end()));
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.image.width, s.w);
        EXPECT_EQ(r.image.height, s.h);
        EXPECT_EQ(r.image.pixels, pixels) << path;
        if (pil::available()) {
            pil::Decoded d = pil::decode(path);
            ASSERT_TRUE(d.ok) << d.error;
            EXPECT_EQ(d.mode, "RGBA");
            EXPECT_EQ(d.rgba, pixels) << path;
        }
        if (pngcheck) {
            // pngcheck -q prints nothing for a file it accepts, so the test expects empty output
            // and exit code 0.
            testing_support::ProgramResult check = testing_support::runProgram({"/usr/bin/pngcheck", "-q", path});
            EXPECT_EQ(check.exitCode, 0) << check.out;
            EXPECT_EQ(check.out, "");
        }
    }
}

} // namespace
