// Entity layers: light keys above white, tint remaps, and the cache of
// recoloured copies.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "view/recolour.h"

namespace {

using Pixel = std::array<uint8_t, 4>;
using Bytes = std::vector<uint8_t>;
// A multiplier of one on every channel, so lightOfKey hands back each key channel divided by 255
// and nothing else.
const float kOnes[3] = {1, 1, 1};
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Builds the five words of a ColourRemap: the enable word, then red, green, blue and amount, each
// stored as its float's exact bit pattern so NaN and infinity reach the code unchanged.
ColourRemap remap(uint32_t enabled, float r, float g, float b, float amount)
{
    return {{enabled, std::bit_cast<uint32_t>(r), std::bit_cast<uint32_t>(g), std::bit_cast<uint32_t>(b),
             std::bit_cast<uint32_t>(amount)}};
}

LightColour colour(float r, float g, float b)
{
    LightColour c;
    c.rgb[0] = r, c.rgb[1] = g, c.rgb[2] = b;
    return c;
}

// Wraps the one pixel in a 1x1 view, recolours it and returns the first four bytes of the result.
Pixel recolourOne(Pixel p, const ColourRemap& r, const float light[3])
{
    Image out = recolourImage({p.data(), 1, 1}, layerRemap(r), light);
    return {out.pixels[0], out.pixels[1], out.pixels[2], out.pixels[3]};
}

// Each channel is scaled by 255, rounded and held to 0..510: 1.6 gives 408, 2.5 stops at 510, and
// -1 and NaN give 0. The decode is checked to return 408/255 and so on.
TEST(LightRecolour, KeysKeepLightAboveWhite)
{
    struct Case {
        LightColour light;
        uint32_t r, g, b;
    };
    const Case cases[] = {
        {colour(1, 1, 1), 255, 255, 255},  {colour(1.6f, 1, 0), 408, 255, 0}, {colour(2.5f, -1, kNaN), 510, 0, 0},
        {colour(0.5f, 0.25f, 0.75f), 128, 64, 191}, {colour(2, 2, 2), 510, 510, 510},
    };
    for (const Case& c : cases) {
        uint32_t key = lightKey(c.light);
        // Red takes bits 0..8, green 9..17 and blue 18..26, so each channel has room for 510.
        EXPECT_EQ(key, c.r | c.g << 9 | c.b << 18) << c.light.rgb[0];
        float back[3];
        lightOfKey(key, kOnes, back);
        EXPECT_FLOAT_EQ(back[0], float(c.r) / 255);
        EXPECT_FLOAT_EQ(back[2], float(c.b) / 255);
    }
}

TEST(LightRecolour, BrighterThanWhiteStaysBrighter)
{
    // ambient 0.6 plus second 1.0 light an entity at 1.6
    WorldLighting w;
    for (int i = 0; i < 3; i++)
        w.ambient[i] = 0, w.second[i] = 1;
    float white[3], bright[3];
    lightOfKey(lightKey(lightAt(w, 0, 0, 0)), w.multipliers, white);
    w.ambient[0] = w.ambient[1] = w.ambient[2] = 0.6f;
    lightOfKey(lightKey(lightAt(w, 0, 0, 0)), w.multipliers, bright);
    ColourRemap off;
    // An off remap under white light gives no copy, and the pixel comes back as it was.
    EXPECT_FALSE(needsRecolour(layerRemap(off), white));
    EXPECT_EQ(recolourOne({100, 150, 200, 255}, off, white), (Pixel{100, 150, 200, 255}));
    // Under 1.6 light, 100 becomes 160 and 150 becomes 240, while 200 would be 320 and is held at
    // 255.
    EXPECT_EQ(recolourOne({100, 150, 200, 255}, off, bright), (Pixel{160, 240, 255, 255}));
}

TEST(LightRecolour, LightsUpToWhiteMatchTheByteKey)
{
    // Before keys went past 1 they were a byte: channel x 255 + 0.5, cut.
    Bytes grey;
    for (int v = 0; v < 256; v++)
        grey.insert(grey.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), 255});
    RgbaView src{grey.data(), 256, 1};
    LayerRemap none;
    // Values of i from 0 to 997 give 998 even steps across 0..1, and each one must give identical
    // bytes under the old light and the new.
    for (int i = 0; i <= 997; i++) {
        float c = float(i) / 997;
        // For c = 0.5 this gives 128, so the light is 128/255.
        float byteLight = float(uint8_t(std::min(255.0f, c * 255 + 0.5f))) / 255;
        float oldLight[3] = {byteLight, byteLight, byteLight}, newLight[3];
        lightOfKey(lightKey(colour(c, c, c)), kOnes, newLight);
        ASSERT_EQ(recolourImage(src, none, oldLight).pixels, recolourImage(src, none, newLight).pixels) << c;
    }
}

// The tint blends each channel by amount: out = src x (1 - a + a x tint). With tint (1, 0.5, 0)
// and a = 0.5, green 100 becomes 75 and blue 50 becomes 25. The light then multiplies: 200 x 0.5 x
// 0.5 = 50, and 50 x 2 = 100. Alpha stays as it was.
TEST(LightRecolour, RemapTintsThenLightScales)
{
    struct Case {
        const char* what;
        ColourRemap remap;
        float light[3];
        Pixel src, want;
        bool copied;
    };
    const Case cases[] = {
        {"tint halfway", remap(1, 1, 0.5f, 0, 0.5f), {1, 1, 1}, {200, 100, 50, 255}, {200, 75, 25, 255}, true},
        {"disabled", remap(0, 1, 0.5f, 0, 0.5f), {1, 1, 1}, {200, 100, 50, 255}, {200, 100, 50, 255}, false},
        {"any non-zero word enables", remap(0x100, 1, 0.5f, 0, 1), {1, 1, 1}, {200, 100, 50, 255}, {200, 50, 0, 255}, true},
        {"enabled without amount", remap(1, 0, 0, 0, 0), {1, 1, 1}, {200, 100, 50, 255}, {200, 100, 50, 255}, true},
        {"negative amount", remap(1, 0, 0, 0, -1), {1, 1, 1}, {200, 100, 50, 255}, {200, 100, 50, 255}, true},
        {"NaN tint is 0", remap(1, kNaN, 1, 1, 1), {1, 1, 1}, {200, 100, 50, 255}, {0, 100, 50, 255}, true},
        {"infinite amount is 0", remap(1, 0, 0, 0, kInf), {1, 1, 1}, {200, 100, 50, 255}, {200, 100, 50, 255}, true},
        {"tint then light", remap(1, 0.5f, 1, 1, 1), {0.5f, 1, 2}, {200, 100, 50, 255}, {50, 100, 100, 255}, true},
        {"light alone", remap(0, 0, 0, 0, 0), {0.5f, 1, 1.2f}, {200, 100, 50, 77}, {100, 100, 60, 77}, true},
        {"transparent pixels untouched", remap(1, 0, 0, 0, 1), {0.5f, 0.5f, 0.5f}, {200, 100, 50, 0}, {200, 100, 50, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copied flag follows the enable word and the light, not whether the pixels change: an
        // enabled remap with amount 0 still counts as copied.
        EXPECT_EQ(needsRecolour(layerRemap(c.remap), c.light), c.copied);
        EXPECT_EQ(recolourOne(c.src, c.remap, c.light), c.want);
    }
}

// Each copy takes 8 x 8 x 4 = 256 bytes, so a 600 byte budget holds two but not three.
TEST(LightRecolour, CacheSharesCopiesAndDropsTheLeastRecent)
{
    Bytes pixels;
    for (int i = 0; i < 64; i++)
        pixels.insert(pixels.end(), {uint8_t(i * 3), uint8_t(i), uint8_t(200 - i), 255});
    RgbaView src{pixels.data(), 8, 8}; // 256 bytes a copy
    const ColourRemap red = remap(1, 1, 0, 0, 1), blue = remap(1, 0, 0, 1, 1), off;
    const uint32_t white = lightKey(colour(1, 1, 1)), dim = lightKey(colour(0.5f, 0.5f, 0.5f));

    RecolourCache cache(600); // room for two copies
    // No remap and white light need no copy, so the cache hands out null.
    EXPECT_EQ(cache.get(0, 1, src, off, white, kOnes), nullptr);
    auto a = cache.get(0, 1, src, red, white, kOnes);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache.get(0, 1, src, red, white, kOnes), a);
    auto b = cache.get(0, 1, src, blue, white, kOnes); // same image, another team colour
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a->pixels, b->pixels);
    // Asking for a again makes b the least recent entry, so the next new copy evicts b and not a.
    EXPECT_EQ(cache.get(0, 1, src, red, white, kOnes), a); // a is now the most recent
    auto c = cache.get(1, 1, src, off, dim, kOnes);         // drops b
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_LE(cache.bytes(), 600u);
    EXPECT_EQ(cache.get(0, 1, src, red, white, kOnes), a);
    auto again = cache.get(0, 1, src, blue, white, kOnes);
    EXPECT_NE(again, b);                 // made anew ...
    EXPECT_EQ(again->pixels, b->pixels); // ... with the same pixels, while b lives on with its holder
    const float half[3] = {0.5f, 0.5f, 0.5f};
    // The dim key decodes to 128/255 rather than 0.5, and the test expects the same bytes as an
    // exact half.
    EXPECT_EQ(c->pixels, recolourImage(src, layerRemap(off), half).pixels);

    RecolourCache tiny(10); // a copy larger than the budget is still handed out
    // Each 256 byte copy is larger than the budget of 10, but it is still returned. Only the
    // newest one stays held.
    EXPECT_NE(tiny.get(0, 7, src, red, dim, kOnes), nullptr);
    EXPECT_NE(tiny.get(0, 8, src, red, dim, kOnes), nullptr);
    EXPECT_EQ(tiny.size(), 1u);
}

} // namespace
