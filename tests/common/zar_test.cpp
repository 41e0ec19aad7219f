// ZAR pictures made with kit, parsed and decoded.
#include <gtest/gtest.h>

#include "common/bytereader.h"
#include "common/zar.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Palette = std::vector<uint32_t>;

// Colours are 0x00RRGGBB: index 0 is red, 1 is green and 2 is blue.
const Palette kRgb = {0x00FF0000, 0x0000FF00, 0x000000FF};

// Every run kind, an index past the palette and the key colour, in 4 x 2.
kit::ZarFile swatch(unsigned version)
{
    // Key index 2 is blue. Row 0: red opaque, green at alpha 0x80, index 5 past the palette as
    // black at 0x40, then one transparent pixel. Row 1: the key colour at 0x80, then three
    // transparent pixels.
    kit::ZarFile zar{.version = version, .width = 4, .height = 2, .hasPalette = true, .palette = kRgb, .keyIndex = 2};
    zar.payload = kit::zarPayload({
        {.kind = 1, .count = 1, .data = {0}},
        {.kind = 2, .count = 2, .data = {1, 0x80, 5, 0x40}},
        {.kind = 0, .count = 1},
        {.kind = 3, .count = 1, .data = {0x80}},
        {.kind = 0, .count = 3},
    });
    return zar;
}

struct Decoded {
    bool ok = false;
    std::string err;
    Bytes pixels;
};

// Parses, then decodes to RGBA bytes. The fallback palette is used when the file brings no colours
// of its own.
Decoded decode(const Bytes& file, const Palette& fallback = {})
{
    ByteReader reader(file);
    ZarImage zar;
    Decoded d;
    d.ok = parseZar(reader, zar, d.err) && decodeZar(zar, fallback, d.pixels, d.err);
    return d;
}

Bytes rgba(std::initializer_list<std::array<uint8_t, 4>> pixels)
{
    Bytes out;
    for (const auto& p : pixels)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ZarDecode, SwatchAsVersion4And3)
{
    Bytes v4 = kit::zarBytes(swatch(4));
    // Version 4 is one byte longer than version 3, which stores no key index.
    EXPECT_EQ(v4.size(), 49u);
    Decoded d = decode(v4);
    ASSERT_TRUE(d.ok) << d.err;
    EXPECT_EQ(d.pixels, rgba({{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 0, 64}, {0, 0, 0, 0},
                              {0, 0, 255, 128}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

    // Version 3 stores no key index: the alpha-only run takes colour 0.
    Bytes v3 = kit::zarBytes(swatch(3));
    EXPECT_EQ(v3.size(), 48u);
    d = decode(v3);
    ASSERT_TRUE(d.ok) << d.err;
    ASSERT_EQ(d.pixels.size(), 32u);
    // Bytes 16 to 19 are pixel 4, the first pixel of row 1.
    EXPECT_EQ(Bytes(d.pixels.begin() + 16, d.pixels.begin() + 20), rgba({{255, 0, 0, 128}}));
}

TEST(ZarDecode, OwnPaletteOrTheFallback)
{
    // One pixel of index 2, decoded against each palette below.
    const Bytes onePixel = kit::zarPayload({{.kind = 1, .count = 1, .data = {2}}});
    Palette grey256(256);
    for (uint32_t i = 0; i < 256; i++)
        grey256[i] = i * 0x010101u;
    // Index 2 past a 2-colour palette, or with no palette anywhere, gives opaque black. An empty
    // own palette counts as none, and the top byte of a colour is dropped.
    struct Case {
        const char* name;
        kit::ZarFile zar;
        Palette fallback;
        Bytes pixel;
    } cases[] = {
        {"own, 3 colours", {.version = 3, .hasPalette = true, .palette = kRgb}, {}, rgba({{0, 0, 255, 255}})},
        {"own, 2 colours: black", {.version = 3, .hasPalette = true, .palette = {1, 2}}, {}, rgba({{0, 0, 0, 255}})},
        {"own beats the fallback", {.version = 3, .hasPalette = true, .palette = kRgb}, grey256,
         rgba({{0, 0, 255, 255}})},
        {"none: the fallback", {.version = 2}, kRgb, rgba({{0, 0, 255, 255}})},
        {"none, 256-colour fallback", {.version = 2}, grey256, rgba({{2, 2, 2, 255}})},
        {"none, empty fallback: black", {.version = 2}, {}, rgba({{0, 0, 0, 255}})},
        {"empty own palette: the fallback", {.version = 4, .hasPalette = true, .palette = {}}, kRgb,
         rgba({{0, 0, 255, 255}})},
        {"top byte ignored", {.version = 2, .hasPalette = true, .palette = {0, 0, 0xAB102030}}, {},
         rgba({{0x10, 0x20, 0x30, 255}})},
    };
    for (Case& c : cases) {
        c.zar.width = c.zar.height = 1;
        c.zar.payload = onePixel;
        Decoded d = decode(kit::zarBytes(c.zar), c.fallback);
        ASSERT_TRUE(d.ok) << c.name << ": " << d.err;
        EXPECT_EQ(d.pixels, c.pixel) << c.name;
    }
}

TEST(ZarDecode, EmptyRunsTrailingBytesAndZeroSizes)
{
    // Count-0 runs of every kind take their run byte and nothing else; bytes
    // after the last row are ignored.
    kit::ZarFile zar{.version = 2, .width = 2, .height = 1, .hasPalette = true, .palette = kRgb};
    // The run byte's low two bits give the kind and the rest give the count. 0x00 to 0x03 are
    // empty runs, 0x05 is one literal pixel of index 1, and 0x07 is one key pixel at alpha 0x40,
    // which takes colour 0 because version 2 stores no key index. The 0xFF bytes come after the
    // last row.
    zar.payload = {0x00, 0x01, 0x02, 0x03, 0x05, 0x01, 0x07, 0x40, 0xFF, 0xFF};
    Decoded d = decode(kit::zarBytes(zar));
    ASSERT_TRUE(d.ok) << d.err;
    EXPECT_EQ(d.pixels, rgba({{0, 255, 0, 255}, {255, 0, 0, 64}}));

    for (auto [w, h] : {std::pair{0u, 5u}, {3u, 0u}, {0u, 0u}}) {
        // With a zero side there is nothing to decode, so the payload is never read.
        kit::ZarFile empty{.version = 2, .width = w, .height = h, .payload = {0x04}};
        d = decode(kit::zarBytes(empty));
        EXPECT_TRUE(d.ok) << w << "x" << h << ": " << d.err;
        EXPECT_TRUE(d.pixels.empty());
    }

    // The widest picture allowed, in runs of 63 transparent pixels.
    std::vector<kit::ZarRun> runs(520, kit::ZarRun{.kind = 0, .count = 63});
    runs.push_back({.kind = 1, .count = 8, .data = Bytes(8, 0)});
    kit::ZarFile wide{.version = 2, .width = 32768, .height = 1, .payload = kit::zarPayload(runs)};
    d = decode(kit::zarBytes(wide));
    ASSERT_TRUE(d.ok) << d.err;
    EXPECT_EQ(d.pixels.size(), 32768u * 4);
    EXPECT_EQ(d.pixels.back(), 255);
}

TEST(ZarDecode, Errors)
{
    // Builds a version-2 picture with no palette around a raw payload.
    auto payloadCase = [](uint32_t w, uint32_t h, Bytes payload) {
        return kit::ZarFile{.version = 2, .width = w, .height = h, .payload = std::move(payload)};
    };
    kit::ZarFile tooManyColours{.version = 3, .width = 1, .height = 1, .hasPalette = true, .palette = Palette(257)};
    kit::ZarFile cut = swatch(4);
    cut.payloadLength = 12;
    kit::ZarFile otherTag = swatch(4);
    otherTag.tag = "<zor>";
    // 0x0C is three transparent pixels and 0x09 two literals, five on a row of four. 0x09 with one
    // data byte lacks the second. 0x05, 0 fills row 0 of two and leaves nothing for row 1.
    // 0x80000000 read as signed is negative. swatch's payload is 11 bytes, so a length of 12 runs
    // past the input.
    struct Case {
        const char* name;
        kit::ZarFile zar;
        std::string err;
    } cases[] = {
        {"runs past the edge", payloadCase(4, 1, {0x0C, 0x09, 0, 0}), "ZAR run went past edge of image"},
        {"last run cut", payloadCase(2, 1, {0x09, 0}), "ZAR run payload past end of data"},
        {"ends after row 0 of 2", payloadCase(1, 2, {0x05, 0}), "ZAR run data exhausted before the last row"},
        {"empty payload", payloadCase(1, 1, {}), "ZAR run data exhausted before the last row"},
        {"32769 wide", payloadCase(32769, 1, {}), "implausible zar dimensions"},
        {"32769 high", payloadCase(1, 32769, {}), "implausible zar dimensions"},
        {"negative width", payloadCase(0x80000000u, 1, {}), "implausible zar dimensions"},
        {"257 colours", tooManyColours, "implausible zar palette size"},
        {"length past the input", cut, "zar payload truncated"},
        {"version 5", swatch(5), "Unknown zar file type: tag='<zar>'"},
        {"version 1", swatch(1), "Unknown zar file type: tag='<zar>'"},
        {"other tag", otherTag, "Unknown zar file type: tag='<zor>'"},
    };
    for (const Case& c : cases) {
        Decoded d = decode(kit::zarBytes(c.zar));
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_EQ(d.err, c.err) << c.name;
        // A failed parse or decode leaves no pixels.
        EXPECT_TRUE(d.pixels.empty()) << c.name;
    }
}

// A container reads its ZARs in a row and must stop at the first bad one.
TEST(ZarParse, FailsTheReaderSoAContainerStops)
{
    kit::ZarFile bad{.version = 3, .width = 1, .height = 1, .hasPalette = true, .palette = Palette(257)};
    kit::ZarFile cut = swatch(4);
    // A length of 100 reaches past both pictures together, so the reader itself runs out.
    cut.payloadLength = 100;
    struct Case {
        const char* name;
        kit::ZarFile first;
        std::string readerError;
    } cases[] = {
        {"bad palette", bad, "implausible zar palette size"},
        {"bad dimensions", {.version = 2, .width = 40000}, "implausible zar dimensions"},
        {"truncated", cut, "read past end"},
    };
    for (const Case& c : cases) {
        Bytes both = kit::zarBytes(c.first);
        Bytes good = kit::zarBytes(swatch(4));
        both.insert(both.end(), good.begin(), good.end());
        ByteReader reader(both);
        ZarImage zar;
        std::string err;
        EXPECT_FALSE(parseZar(reader, zar, err)) << c.name;
        // The reader keeps the failure and its cause, so the next parse fails at once even though
        // a good ZAR follows.
        EXPECT_TRUE(reader.failed()) << c.name;
        EXPECT_EQ(reader.error(), c.readerError) << c.name;
        EXPECT_FALSE(parseZar(reader, zar, err)) << c.name;
    }

    Bytes two = kit::zarBytes(swatch(4));
    Bytes second = kit::zarBytes(swatch(3));
    two.insert(two.end(), second.begin(), second.end());
    ByteReader reader(two);
    ZarImage zar;
    std::string err;
    ASSERT_TRUE(parseZar(reader, zar, err)) << err;
    // The first parse stops exactly at the end of the 49-byte version 4 picture.
    EXPECT_EQ(reader.tell(), 49u);
    ASSERT_TRUE(parseZar(reader, zar, err)) << err;
    EXPECT_EQ(zar.version, 3);
    EXPECT_EQ(reader.remaining(), 0u);
}

TEST(ZarDecode, OneRowTablePerImage)
{
    Bytes file = kit::zarBytes(swatch(4));
    ByteReader reader(file);
    ZarImage zar;
    std::string err;
    ASSERT_TRUE(parseZar(reader, zar, err));
    Bytes pixels;
    ASSERT_TRUE(decodeZar(zar, {}, pixels, err)) << err;
    // One offset for each row start plus one for the end. Row 0's runs take 8 bytes (2 + 5 + 1)
    // and row 1's take 3, ending at 11.
    EXPECT_EQ(zar.rowOffsets, (std::vector<uint32_t>{0, 8, 11}));
    // A table that was built is not built again: with a first run that a new
    // table would refuse (63 pixels on a row of 4), the decode still goes by
    // the old one and clips the run to the row.
    zar.payload[0] = 0xFC;
    ASSERT_TRUE(decodeZar(zar, {}, pixels, err)) << err;
    // Row 0's four pixels are all transparent because the 63 were clipped to the row.
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 16), Bytes(16, 0));

    // A table that failed is not kept, so every later decode fails the same way.
    kit::ZarFile broken{.version = 2, .width = 2, .height = 2, .payload = {0x08, 0x09, 0}};
    file = kit::zarBytes(broken);
    ByteReader again(file);
    ASSERT_TRUE(parseZar(again, zar, err));
    for (int attempt = 0; attempt < 2; attempt++) {
        EXPECT_FALSE(decodeZar(zar, {}, pixels, err));
        EXPECT_EQ(err, "ZAR run payload past end of data");
        EXPECT_TRUE(zar.rowOffsets.empty());
    }
}

} // namespace
