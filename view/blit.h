#pragma once
// Drawing RGBA images into the frame buffer, plain or lit.
//
// Every blit uses one alpha rule: alpha 0 leaves the destination, alpha 255
// copies all four bytes, anything between blends each colour byte as
// (source x a + destination x (255 - a)) / 255 and sets the destination
// alpha to a + destination alpha x (255 - a) / 255, in integers.
//
// A lit pixel's colour byte s becomes clamp(lround(s / 255 x L x 255), 0, 255)
// for the light channel L before it is blended; alpha is never lit.
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "view/tilelight.h"

// Where a blit draws: RGBA rows `pitch` bytes apart, written only inside the
// half-open clip rectangle, which the caller keeps inside the buffer.
// (originX, originY) is the absolute screen position of buffer pixel (0, 0),
// that is the camera; lit tiles need it for their gradient.
struct BlitTarget {
    uint8_t* pixels = nullptr;
    int64_t pitch = 0;
    int64_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    int64_t originX = 0, originY = 0;
};

// A whole width x height buffer without padding.
BlitTarget wholeBuffer(uint8_t* pixels, int32_t width, int32_t height, int64_t originX = 0, int64_t originY = 0);

// What a blit reads: tightly packed RGBA rows.
struct RgbaView {
    const uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0;
};

// Draws `source` with its top-left at buffer pixel (x, y).
void blitImage(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y);

// A blood decal's layer: every pixel with alpha a > 0 blends its colour as
// the alpha rule does but leaves the destination fully opaque.
void blitDecal(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y);

// Per-channel lookup of the lit colour bytes for one uniform light.
struct LightTable {
    uint8_t channel[3][256];
};
LightTable makeLightTable(const float colour[3]);

void blitTable(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const LightTable& table);

// The light of every pixel blended from the tile's corners at that pixel's
// screen position, times the multipliers.
void blitGradient(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const TileLight& light,
                  const float multipliers[3]);

// Tables of the most recently used colours, so uniformly lit tiles cost one
// lookup per channel and pixel. Tables are made the same way on every miss,
// so the cache never changes a pixel.
class LightTableCache {
public:
    explicit LightTableCache(size_t capacity = 256);
    // Valid until the next call.
    const LightTable& get(const float colour[3]);
    size_t size() const { return order_.size(); }
    bool holds(const float colour[3]) const;

private:
    struct Key {
        uint32_t bits[3];
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    static Key keyOf(const float colour[3]);
    struct Entry {
        Key key;
        LightTable table;
    };
    size_t capacity_;
    std::list<Entry> order_; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

// A placed tile's image lit as blitLitTile would light it, stored with the
// source's alpha: blitImage of `out` then draws exactly what blitLitTile
// draws, so a tile whose light has not changed can be lit once and blitted
// many times. `left`, `top` is the image's absolute screen position (the
// gradient's coordinates). False, leaving `out` alone, when the tile is lit by
// exactly white: the source is then drawn as it is.
bool lightTileImage(const RgbaView& source, int64_t left, int64_t top, const TileLight& light,
                    const float multipliers[3], LightTableCache& tables, std::vector<uint8_t>& out);

// A placed tile's image lit as its corners say: a plain blit when it is lit
// by exactly white, a table blit for any other single colour, else the
// per-pixel gradient.
void blitLitTile(const BlitTarget& target, const RgbaView& source, int64_t x, int64_t y, const TileLight& light,
                 const float multipliers[3], LightTableCache& tables);
