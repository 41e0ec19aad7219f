#include "view/blit.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// The part of the source that lands inside the clip, in buffer pixels.
struct Span {
    int64_t left, top, right, bottom;
};

bool clipped(const BlitTarget& t, const RgbaView& s, int64_t x, int64_t y, Span& span)
{
    if (!t.pixels || !s.pixels || s.width <= 0 || s.height <= 0)
        return false;
    span.left = std::max(x, t.clipLeft);
    span.top = std::max(y, t.clipTop);
    span.right = std::min(x + s.width, t.clipRight);
    span.bottom = std::min(y + s.height, t.clipBottom);
    return span.left < span.right && span.top < span.bottom;
}

// Runs `pixel(source, destination)` for every source pixel inside the clip
// whose alpha is not 0.
template <class Pixel>
void forEachVisible(const BlitTarget& t, const RgbaView& s, int64_t x, int64_t y, Pixel pixel)
{
    Span span;
    if (!clipped(t, s, x, y, span))
        return;
    for (int64_t by = span.top; by < span.bottom; by++) {
        const uint8_t* src = s.pixels + ((by - y) * s.width + (span.left - x)) * 4;
        uint8_t* dst = t.pixels + by * t.pitch + span.left * 4;
        for (int64_t bx = span.left; bx < span.right; bx++, src += 4, dst += 4)
            if (src[3] != 0)
                pixel(src, dst);
    }
}

void blend(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint32_t a)
{
    if (a == 255) {
        d[0] = r, d[1] = g, d[2] = b, d[3] = 255;
        return;
    }
    uint32_t keep = 255 - a;
    d[0] = uint8_t((r * a + d[0] * keep) / 255);
    d[1] = uint8_t((g * a + d[1] * keep) / 255);
    d[2] = uint8_t((b * a + d[2] * keep) / 255);
    d[3] = uint8_t(a + d[3] * keep / 255);
}

// double(j) / 255 for every byte, the first step of lighting a byte.
struct ByteFractions {
    double of[256];
    ByteFractions()
    {
        for (int j = 0; j < 256; j++)
            of[j] = double(j) / 255;
    }
};
const ByteFractions byteFractions;

// lround for 0 < v < 255 without the library call: the fraction v - trunc(v)
// is exact in double, so comparing it with a half rounds every value as
// lround does, where adding 0.5 first could round just-below-half values up.
uint8_t roundInside(double v)
{
    int32_t whole = int32_t(v);
    return uint8_t(whole + (v - double(whole) >= 0.5 ? 1 : 0));
}

uint8_t litByte(uint8_t value, double light)
{
    double v = byteFractions.of[value] * light * 255;
    if (!(v > 0))
        return 0; // also NaN
    if (v >= 255)
        return 255;
    return roundInside(v);
}

void put(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint32_t a)
{
    if (a == 255) {
        uint8_t px[4] = {r, g, b, 255};
        std::memcpy(d, px, 4);
    } else {
        blend(d, r, g, b, a);
    }
}

bool exactlyWhite(const float c[3])
{
    return c[0] == 1 && c[1] == 1 && c[2] == 1;
}

} // namespace

BlitTarget wholeBuffer(uint8_t* pixels, int32_t width, int32_t height, int64_t originX, int64_t originY)
{
    BlitTarget t;
    t.pixels = pixels;
    t.pitch = int64_t(width) * 4;
    t.clipRight = width;
    t.clipBottom = height;
    t.originX = originX;
    t.originY = originY;
    return t;
}

namespace {

// Where the run of pixels from `i` whose alpha all equal `alpha` (0 or 255)
// ends. Four pixels are tested at once while they can be: the run scan is
// most of what drawing a frame of lit-once tiles costs.
int64_t runEnd(const uint8_t* src, int64_t i, int64_t count, uint8_t alpha)
{
    constexpr uint64_t kAlphas = 0xFF000000FF000000ull;
    const uint64_t want = alpha ? kAlphas : 0;
    for (; i + 4 <= count; i += 4) {
        uint64_t a, b;
        std::memcpy(&a, src + i * 4, 8);
        std::memcpy(&b, src + i * 4 + 8, 8);
        if ((a & kAlphas) != want || (b & kAlphas) != want)
            break;
    }
    while (i < count && src[i * 4 + 3] == alpha)
        i++;
    return i;
}

} // namespace

// Sprites are mostly runs of fully transparent or fully opaque pixels: those
// are skipped or copied whole, and only the pixels in between are blended.
// Copying an opaque pixel writes exactly what blending it would.
void blitImage(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y)
{
    Span span;
    if (!clipped(target, source, x, y, span))
        return;
    int64_t count = span.right - span.left;
    for (int64_t by = span.top; by < span.bottom; by++) {
        const uint8_t* src = source.pixels + ((by - y) * source.width + (span.left - x)) * 4;
        uint8_t* dst = target.pixels + by * target.pitch + span.left * 4;
        int64_t i = 0;
        while (i < count) {
            uint8_t a = src[i * 4 + 3];
            if (a == 0) {
                i = runEnd(src, i + 1, count, 0);
            } else if (a == 255) {
                int64_t end = runEnd(src, i + 1, count, 255);
                std::memcpy(dst + i * 4, src + i * 4, size_t(end - i) * 4);
                i = end;
            } else {
                blend(dst + i * 4, src[i * 4], src[i * 4 + 1], src[i * 4 + 2], a);
                i++;
            }
        }
    }
}

void blitDecal(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y)
{
    forEachVisible(target, source, x, y, [](const uint8_t* src, uint8_t* dst) {
        uint32_t a = src[3];
        for (int c = 0; c < 3; c++)
            dst[c] = uint8_t((src[c] * a + dst[c] * (255 - a)) / 255);
        dst[3] = 255;
    });
}

LightTable makeLightTable(const float colour[3])
{
    LightTable t;
    for (int c = 0; c < 3; c++)
        for (int j = 0; j < 256; j++)
            t.channel[c][j] = litByte(uint8_t(j), colour[c]);
    return t;
}

namespace {

// Where the lit colours go: blended into a frame, or stored with the
// source's alpha in an image that is blended later (a stored pixel blended
// by blitImage gives exactly what blending it here would).
enum class Write { Blend, Store };

template <Write W>
void emit(uint8_t* d, uint8_t r, uint8_t g, uint8_t b, uint32_t a)
{
    if constexpr (W == Write::Blend) {
        put(d, r, g, b, a);
    } else {
        d[0] = r, d[1] = g, d[2] = b, d[3] = uint8_t(a);
    }
}

template <Write W>
void tableLoop(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const LightTable& table)
{
    forEachVisible(target, source, x, y, [&table](const uint8_t* src, uint8_t* dst) {
        emit<W>(dst, table.channel[0][src[0]], table.channel[1][src[1]], table.channel[2][src[2]], src[3]);
    });
}

// Per pixel this is litByte of the source bytes with the channel of
// tileColourAt(u, v) times the multiplier, u and v as gradientU and gradientV
// give them. The products with the row's sy are taken once per row: they
// are the same products, added in the same order, so every sum is the same.
// Neighbouring pixels often clamp to the same (u, v), and then reuse the
// light already worked out for it.
template <Write W>
void gradientLoop(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const TileLight& light,
                  const float multipliers[3])
{
    Span span;
    if (!clipped(target, source, x, y, span))
        return;
    const TileGradient& g = light.gradient;
    const TileColourRamp ramp(light);
    const float m[3] = {multipliers[0], multipliers[1], multipliers[2]};
    for (int64_t by = span.top; by < span.bottom; by++) {
        const uint8_t* src = source.pixels + ((by - y) * source.width + (span.left - x)) * 4;
        uint8_t* dst = target.pixels + by * target.pitch + span.left * 4;
        double sy = double(target.originY + by);
        double uRow = g.uY * sy, vRow = g.vY * sy;
        double lastU = -1, lastV = -1; // never a clamped value
        double lit[3] = {0, 0, 0};
        for (int64_t bx = span.left; bx < span.right; bx++, src += 4, dst += 4) {
            uint32_t a = src[3];
            if (a == 0)
                continue;
            double sx = double(target.originX + bx);
            double u = unitInterval(g.uX * sx + uRow + g.u0);
            double v = unitInterval(g.vX * sx + vRow + g.v0);
            if (u != lastU || v != lastV) {
                lastU = u, lastV = v;
                for (int c = 0; c < 3; c++)
                    lit[c] = double(ramp.channel(c, u, v) * m[c]);
            }
            emit<W>(dst, litByte(src[0], lit[0]), litByte(src[1], lit[1]), litByte(src[2], lit[2]), a);
        }
    }
}

} // namespace

void blitTable(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const LightTable& table)
{
    tableLoop<Write::Blend>(target, source, x, y, table);
}

void blitGradient(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const TileLight& light,
                  const float multipliers[3])
{
    gradientLoop<Write::Blend>(target, source, x, y, light, multipliers);
}

size_t LightTableCache::KeyHash::operator()(const Key& k) const
{
    uint64_t h = k.bits[0];
    h = h * 0x9E3779B97F4A7C15ull ^ k.bits[1];
    h = h * 0x9E3779B97F4A7C15ull ^ k.bits[2];
    return size_t(h ^ (h >> 29));
}

LightTableCache::LightTableCache(size_t capacity) : capacity_(std::max<size_t>(capacity, 1))
{
}

LightTableCache::Key LightTableCache::keyOf(const float colour[3])
{
    Key k;
    for (int i = 0; i < 3; i++)
        k.bits[i] = std::bit_cast<uint32_t>(colour[i]);
    return k;
}

bool LightTableCache::holds(const float colour[3]) const
{
    return index_.count(keyOf(colour)) != 0;
}

const LightTable& LightTableCache::get(const float colour[3])
{
    Key key = keyOf(colour);
    auto found = index_.find(key);
    if (found != index_.end()) {
        order_.splice(order_.begin(), order_, found->second);
        return found->second->table;
    }
    if (order_.size() >= capacity_) {
        index_.erase(order_.back().key);
        order_.pop_back();
    }
    order_.push_front(Entry{key, makeLightTable(colour)});
    index_.emplace(key, order_.begin());
    return order_.front().table;
}

bool lightTileImage(const RgbaView& source, int64_t left, int64_t top, const TileLight& light,
                    const float multipliers[3], LightTableCache& tables, std::vector<uint8_t>& out)
{
    float colour[3];
    for (int c = 0; c < 3; c++)
        colour[c] = light.c00.rgb[c] * multipliers[c];
    bool uniform = isUniform(light);
    if (uniform && exactlyWhite(colour))
        return false;
    out.assign(size_t(std::max(source.width, 0)) * size_t(std::max(source.height, 0)) * 4, 0);
    BlitTarget image{out.data(), int64_t(source.width) * 4, 0, 0, source.width, source.height, left, top};
    if (uniform)
        tableLoop<Write::Store>(image, source, 0, 0, tables.get(colour));
    else
        gradientLoop<Write::Store>(image, source, 0, 0, light, multipliers);
    return true;
}

void blitLitTile(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const TileLight& light,
                 const float multipliers[3], LightTableCache& tables)
{
    if (!isUniform(light)) {
        blitGradient(target, source, x, y, light, multipliers);
        return;
    }
    float colour[3];
    for (int c = 0; c < 3; c++)
        colour[c] = light.c00.rgb[c] * multipliers[c];
    if (exactlyWhite(colour))
        blitImage(target, source, x, y);
    else
        blitTable(target, source, x, y, tables.get(colour));
}
