#pragma once
// Entity layers lit and tinted: each of an entity's four sprite layers is
// drawn from a recoloured copy of its image, made for the light at the
// entity and the layer's colour remap, and shared through a cache so that a
// crowd standing in the same light costs one copy per image.
//
// The light travels as a key of three 9-bit channels, lround(channel x 255)
// for channels 0..2, so that lights brighter than white stay brighter; the
// copy uses key / 255 times the world's multipliers.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "common/image.h"
#include "data/properties.h"
#include "view/blit.h"
#include "view/light.h"

// A ColourRemap record as the recolour reads it: word 0 non-zero enables it,
// words 1-3 are the tint (f32 red, green, blue) and word 4 the amount (f32).
// Non-finite floats become 0. Entities carry no desaturation.
struct LayerRemap {
    bool enabled = false;
    float tint[3] = {1, 1, 1};
    float amount = 0;
    float desaturation = 0;
};
LayerRemap layerRemap(const ColourRemap& record);

// The light key of a colour (each channel limited to 0..2 first).
uint32_t lightKey(const LightColour& c);
// The light a key stands for, per channel, times the multipliers.
void lightOfKey(uint32_t key, const float multipliers[3], float out[3]);

// Whether a layer needs a copy at all: an enabled remap, or a light that is
// not exactly white. Otherwise the image is drawn as it is.
bool needsRecolour(const LayerRemap& remap, const float light[3]);

// The recoloured copy: pixels with alpha 0 are copied unchanged; the others
// are tinted (when enabled with an amount above 0), then lit as
// clamp(lround(c x light x 255), 0, 255). Alpha is kept.
Image recolourImage(const RgbaView& source, const LayerRemap& remap, const float light[3]);

// Recoloured copies by (layer, image, remap, light key, multipliers), least
// recently used dropped first once their pixels pass the byte budget. A copy
// still held by a caller outlives its eviction. `imageId` must always name
// the same pixels.
class RecolourCache {
public:
    static constexpr size_t kDefaultBudget = size_t(64) << 20;
    explicit RecolourCache(size_t budgetBytes = kDefaultBudget);

    // The copy to draw, or null when the source is to be drawn as it is.
    std::shared_ptr<const Image> get(int32_t layer, uint64_t imageId, const RgbaView& source,
                                     const ColourRemap& remap, uint32_t key, const float multipliers[3]);

    size_t bytes() const { return bytes_; }
    size_t size() const { return order_.size(); }

private:
    struct Key {
        uint64_t imageId;
        int32_t layer;
        uint32_t lightKey;
        uint32_t remap[5];
        uint32_t multipliers[3];
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        Key key;
        std::shared_ptr<const Image> image;
    };
    void evictOver(size_t budget);

    size_t budget_;
    size_t bytes_ = 0;
    std::list<Entry> order_; // most recent first
    std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};
