// JPEG decoding: baseline files from kit (stb_image_write), progressive ones
// from PIL.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/jpeg.h"
#include "kit/jpeg_writer.h"
#include "tests/common/pil.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// The one colour every test image is filled with. Decoded pixels are compared against it.
const uint8_t kColour[3] = {200, 60, 30};

// A 16x16 image of kColour, 768 RGB bytes, which kit encodes at quality 95.
Bytes baseline()
{
    Bytes rgb;
    for (int i = 0; i < 16 * 16; i++)
        rgb.insert(rgb.end(), kColour, kColour + 3);
    return kit::jpegBytes(16, 16, rgb, 95);
}

// Checks every adjacent byte pair for FF followed by the marker. It reports whether the code
// appears anywhere, not only at a segment boundary.
bool hasMarker(const Bytes& jpeg, uint8_t marker)
{
    for (size_t i = 0; i + 1 < jpeg.size(); i++)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return true;
    return false;
}

TEST(JpegDecode, SolidColourBaselineAndProgressive)
{
    TempDir dir;
    struct Case {
        const char* name;
        Bytes file;
        uint8_t startOfFrame;
    };
    // 0xC0 and 0xC2 are the JPEG start-of-frame markers for baseline and progressive coding.
    std::vector<Case> cases = {{"baseline", baseline(), 0xC0}};
    if (pil::available()) {
        // PIL writes the progressive file into the temporary folder, and the case is added only
        // when PIL can run.
        ASSERT_TRUE(pil::writeSolidJpeg(dir / "p.jpg", 16, 16, kColour[0], kColour[1], kColour[2], true));
        std::string p = testing_support::readBytes(dir / "p.jpg");
        cases.push_back({"progressive", Bytes(p.begin(), p.end()), 0xC2});
    }
    for (const Case& c : cases) {
        ASSERT_TRUE(hasMarker(c.file, c.startOfFrame)) << c.name << " is not the kind of JPEG it should be";
        Image image;
        std::string err;
        ASSERT_TRUE(decodeJpeg(c.file.data(), c.file.size(), image, err)) << c.name << ": " << err;
        EXPECT_TRUE(image.valid);
        EXPECT_EQ(image.width, 16) << c.name;
        EXPECT_EQ(image.height, 16) << c.name;
        // 16 * 16 pixels of four bytes each is 1024 bytes.
        ASSERT_EQ(image.pixels.size(), 16u * 16 * 4) << c.name;
        for (size_t i = 0; i < image.pixels.size(); i += 4) {
            for (size_t ch = 0; ch < 3; ch++)
                ASSERT_LE(std::abs(image.pixels[i + ch] - kColour[ch]), 4) << c.name << " byte " << i + ch;
            // JPEG carries no alpha, so every pixel is expected to be fully opaque.
            ASSERT_EQ(image.pixels[i + 3], 255) << c.name;
        }
    }
    // The skip comes last, so the baseline case has already run before the report marks the
    // progressive one untested.
    if (!pil::available())
        GTEST_SKIP() << "python3-pil is not installed: progressive JPEG not tested";
}

// Patches the height and width of the first start-of-frame segment.
Bytes withSize(Bytes jpeg, uint16_t width, uint16_t height)
{
    // The loop stops while i + 8 still indexes the width's low byte. In the segment, bytes i+2 and
    // i+3 are the length and i+4 is the precision, followed by height and width big-endian. A
    // height of 40000 becomes 0x9C 0x40.
    for (size_t i = 0; i + 8 < jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = uint8_t(height >> 8), jpeg[i + 6] = uint8_t(height);
            jpeg[i + 7] = uint8_t(width >> 8), jpeg[i + 8] = uint8_t(width);
            return jpeg;
        }
    }
    // If no baseline or progressive frame is found, the result is an empty buffer.
    return {};
}

// The 16 code counts of the first Huffman table, set to add up to `sum`.
Bytes withHuffmanCounts(Bytes jpeg, unsigned sum)
{
    // Bytes i+5 to i+20 are the 16 counts that follow the marker, the length and the table
    // class/id byte.
    for (size_t i = 0; i + 21 < jpeg.size(); i++) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC4) {
            for (size_t k = 0; k < 16; k++)
                jpeg[i + 5 + k] = uint8_t(sum / 16 + (k < sum % 16 ? 1 : 0));
            return jpeg;
        }
    }
    return {};
}

TEST(JpegDecode, Failures)
{
    const Bytes good = baseline();
    // The same 257-code table, with two FF fill bytes placed in front of the start-of-image
    // marker.
    Bytes filled = withHuffmanCounts(good, 257);
    filled.insert(filled.begin(), {0xFF, 0xFF}); // fill bytes before the image start are allowed
    const std::string decodeFailed = "jpeg decode failed: ";
    struct Case {
        const char* name;
        Bytes file;
        std::string err;
        // When set, only the start of the message is compared, and some reason must follow it.
        bool prefixOnly;
    } cases[] = {
        {"empty", {}, "empty jpeg buffer", false},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 40), decodeFailed, true},
        {"cut to the marker", {0xFF, 0xD8, 0xFF}, decodeFailed, true},
        {"not a jpeg", {'B', 'M', 0, 0, 0, 0}, decodeFailed, true},
        {"32769 wide", withSize(good, 32769, 16), "jpeg too large", false},
        {"40000 high", withSize(good, 16, 40000), "jpeg too large", false},
        // The decoder would build this table past its end before checking it.
        {"257 Huffman codes", withHuffmanCounts(good, 257), "jpeg decode failed: corrupt huffman table", false},
        {"4080 Huffman codes", withHuffmanCounts(good, 16 * 255), "jpeg decode failed: corrupt huffman table", false},
        {"after fill bytes", filled, "jpeg decode failed: corrupt huffman table", false},
        {"256 Huffman codes", withHuffmanCounts(good, 256), decodeFailed, true},
    };
    for (const Case& c : cases) {
        Image image;
        std::string err;
        EXPECT_FALSE(decodeJpeg(c.file.data(), c.file.size(), image, err)) << c.name;
        if (c.prefixOnly) {
            EXPECT_EQ(err.substr(0, c.err.size()), c.err) << c.name;
            EXPECT_GT(err.size(), c.err.size()) << c.name << ": no reason given";
        } else {
            EXPECT_EQ(err, c.err) << c.name;
        }
        // Every failure leaves the image invalid with no pixels.
        EXPECT_FALSE(image.valid) << c.name;
        EXPECT_TRUE(image.pixels.empty()) << c.name;
    }
}

} // namespace
