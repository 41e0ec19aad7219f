// The content sniff and the decode that follows it.
#include <gtest/gtest.h>

#include "common/imagefile.h"
#include "kit/bytes.h"
#include "kit/jpeg_writer.h"
#include "kit/png_writer.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each kind needs its full signature: 8 PNG bytes, "<zar>" plus its NUL, FF D8 FF, or "BM". One
// byte short or one byte different yields Unknown. kindName maps each kind to its lower-case text.
TEST(ImageSniff, Signatures)
{
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    struct Case {
        const char* name;
        Bytes bytes;
        ImageKind kind;
        const char* kindText;
    } cases[] = {
        {"png", png, ImageKind::Png, "png"},
        {"png cut to 7 bytes", Bytes(png.begin(), png.end() - 1), ImageKind::Unknown, "unknown"},
        {"zar", kit::bytesOf(std::string("<zar>\0" "4", 7)), ImageKind::Zar, "zar"},
        {"<zar>X", kit::bytesOf("<zar>X"), ImageKind::Unknown, "unknown"},
        {"<zar> cut before its NUL", kit::bytesOf("<zar>"), ImageKind::Unknown, "unknown"},
        {"jpeg", {0xFF, 0xD8, 0xFF}, ImageKind::Jpeg, "jpeg"},
        {"FF D8 FE", {0xFF, 0xD8, 0xFE, 0xE0}, ImageKind::Unknown, "unknown"},
        {"FF D8", {0xFF, 0xD8}, ImageKind::Unknown, "unknown"},
        {"bmp", kit::bytesOf("BM"), ImageKind::Bmp, "bmp"},
        {"B", kit::bytesOf("B"), ImageKind::Unknown, "unknown"},
        {"empty", {}, ImageKind::Unknown, "unknown"},
    };
    for (const Case& c : cases) {
        ImageKind kind = sniffImage(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_STREQ(kindName(kind), c.kindText) << c.name;
    }
    // A null pointer with a nonzero size returns Unknown instead of reading.
    EXPECT_EQ(sniffImage(nullptr, 8), ImageKind::Unknown);
    // A value outside the enum's named kinds still gets a name.
    EXPECT_STREQ(kindName(ImageKind(9)), "unknown");
}

// decodeImageFile picks the decoder from the sniffed content. ok is its return value, while valid
// and width come from the Image it fills. A ZAR of zero size returns true yet leaves the image
// invalid. Recognised but unsupported kinds fail with the kind's name in the message.
TEST(ImageFile, DecodesByContent)
{
    // A ZAR without a palette is black with its runs' alpha.
    kit::ZarFile ghost{.version = 2, .width = 2, .height = 1,
                       .payload = kit::zarPayload({{.kind = 2, .count = 2, .data = {3, 10, 4, 20}}})};
    // Colour type 2 is RGB, so the single row holds one pixel's three bytes.
    kit::PngFile png{.width = 1, .height = 1, .colourType = 2, .rows = {{1, 2, 3}}};
    struct Case {
        const char* name;
        Bytes file;
        bool ok, valid;
        int32_t width;
        std::string err;
    } cases[] = {
        {"zar", kit::zarBytes(ghost), true, true, 2, ""},
        {"zero-sized zar", kit::zarBytes({.version = 2}), true, false, 0, ""},
        {"png", kit::pngBytes(png), true, true, 1, ""},
        {"jpeg", kit::jpegBytes(3, 2, Bytes(18, 9), 90), true, true, 3, ""},
        {"bmp", kit::bytesOf("BM...."), false, false, 0, "unsupported image format (bmp)"},
        {"text", kit::bytesOf("abcd"), false, false, 0, "unsupported image format (unknown)"},
        {"broken zar", kit::bytesOf(std::string("<zar>\0" "9\0", 8)), false, false, 0,
         "Unknown zar file type: tag='<zar>'"},
    };
    for (const Case& c : cases) {
        Image image;
        std::string err;
        EXPECT_EQ(decodeImageFile(c.file, image, err), c.ok) << c.name << ": " << err;
        EXPECT_EQ(image.valid, c.valid) << c.name;
        EXPECT_EQ(image.width, c.width) << c.name;
        // The error string is compared only when decoding fails.
        if (!c.ok) {
            EXPECT_EQ(err, c.err) << c.name;
        }
    }
    Image image;
    std::string err;
    ASSERT_TRUE(decodeImageFile(kit::zarBytes(ghost), image, err));
    // Two RGBA pixels: the colour stays zero and the alpha bytes are the 10 and 20 from the run
    // data.
    EXPECT_EQ(image.pixels, (Bytes{0, 0, 0, 10, 0, 0, 0, 20}));
}

} // namespace
