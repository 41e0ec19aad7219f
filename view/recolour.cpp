/*
 * Turns an entity layer's colour remap record and a quantised light into a recoloured image, and
 * keeps those images in a least-recently-used list indexed by a hash map. get decodes the remap
 * and rebuilds the light from its key. It returns null when neither would change the pixels;
 * otherwise it looks the copy up, or builds one with recolourImage. The list holds entries most
 * recent first, and the map points into it. A hit can therefore move its entry to the front
 * without a search, and eviction drops entries from the back.
 */
#include "view/recolour.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

uint8_t toByte(double v)
{
    if (!(v > 0))
        return 0; // also NaN
    if (v >= 255)
        return 255;
    return uint8_t(std::lround(v));
}

void tint(const LayerRemap& remap, double (&c)[3])
{
    // Luminance uses the 0.299/0.587/0.114 weights. Each channel is pulled toward lum by
    // desaturation, multiplied by the tint, and blended in by amount. Amount 1 with desaturation 0
    // gives c x tint, and amount 0 leaves c unchanged.
    double lum = 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2];
    for (int i = 0; i < 3; i++)
        c[i] += (((lum - c[i]) * remap.desaturation + c[i]) * remap.tint[i] - c[i]) * remap.amount;
}

uint64_t mix(uint64_t h, uint64_t v)
{
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

} // namespace

LayerRemap layerRemap(const ColourRemap& record)
{
    LayerRemap r;
    r.enabled = record.words[0] != 0;
    for (int i = 0; i < 3; i++)
        r.tint[i] = finiteOrZero(std::bit_cast<float>(record.words[1 + i]));
    r.amount = finiteOrZero(std::bit_cast<float>(record.words[4]));
    return r;
}

uint32_t lightKey(const LightColour& c)
{
    uint32_t key = 0;
    for (int i = 0; i < 3; i++) {
        float v = c.rgb[i] > 2 ? 2 : (c.rgb[i] > 0 ? c.rgb[i] : 0);
        // Channels up to 2 round to at most 510, which fits in 9 bits. Channel i sits at bits
        // 9i..9i+8, so white (1, 1, 1) stores 255 in each field.
        key |= uint32_t(std::lround(double(v) * 255)) << (9 * i);
    }
    return key;
}

void lightOfKey(uint32_t key, const float multipliers[3], float out[3])
{
    for (int i = 0; i < 3; i++)
        out[i] = float((key >> (9 * i)) & 511) / 255 * multipliers[i];
}

bool needsRecolour(const LayerRemap& remap, const float light[3])
{
    return remap.enabled || light[0] != 1 || light[1] != 1 || light[2] != 1;
}

Image recolourImage(const RgbaView& source, const LayerRemap& remap, const float light[3])
{
    Image out;
    if (!source.pixels || source.width <= 0 || source.height <= 0)
        return out;
    out.width = source.width;
    out.height = source.height;
    out.valid = true;
    size_t bytes = size_t(source.width) * size_t(source.height) * 4;
    // The whole source is copied first, so alpha and fully transparent pixels keep their bytes.
    // Only the colour bytes of visible pixels are rewritten below.
    out.pixels.assign(source.pixels, source.pixels + bytes);
    bool tinted = remap.enabled && remap.amount > 0;
    for (size_t p = 0; p < bytes; p += 4) {
        uint8_t* px = &out.pixels[p];
        if (px[3] == 0)
            continue;
        double c[3] = {px[0] / 255.0, px[1] / 255.0, px[2] / 255.0};
        if (tinted)
            tint(remap, c);
        for (int i = 0; i < 3; i++)
            px[i] = toByte(c[i] * light[i] * 255);
    }
    return out;
}

size_t RecolourCache::KeyHash::operator()(const Key& k) const
{
    // Layer and light key are packed into one 64-bit word before being mixed with the image id.
    uint64_t h = mix(k.imageId, uint64_t(uint32_t(k.layer)) << 32 | k.lightKey);
    for (uint32_t w : k.remap)
        h = mix(h, w);
    for (uint32_t w : k.multipliers)
        h = mix(h, w);
    return size_t(h);
}

RecolourCache::RecolourCache(size_t budgetBytes) : budget_(budgetBytes)
{
}

std::shared_ptr<const Image> RecolourCache::get(int32_t layer, uint64_t imageId, const RgbaView& source,
                                                 const ColourRemap& remap, uint32_t key, const float multipliers[3])
{
    LayerRemap decoded = layerRemap(remap);
    float light[3];
    lightOfKey(key, multipliers, light);
    if (!needsRecolour(decoded, light))
        return nullptr;
    // The key keeps the raw remap words and the bit patterns of the multipliers, so equality and
    // KeyHash compare the same bits.
    Key k{imageId, layer, key, {}, {}};
    std::copy(std::begin(remap.words), std::end(remap.words), k.remap);
    for (int i = 0; i < 3; i++)
        k.multipliers[i] = std::bit_cast<uint32_t>(multipliers[i]);
    auto found = index_.find(k);
    if (found != index_.end()) {
        // splice moves the node without invalidating the iterator stored in index_.
        order_.splice(order_.begin(), order_, found->second);
        return found->second->image;
    }
    // The copy is made from the light decoded from the key, not from the caller's exact colour, so
    // every caller sharing a key gets the same pixels.
    auto copy = std::make_shared<const Image>(recolourImage(source, decoded, light));
    order_.push_front(Entry{k, copy});
    index_.emplace(k, order_.begin());
    bytes_ += copy->pixels.size();
    evictOver(budget_);
    return copy;
}

// Never drops the newest copy, so one image larger than the budget still works.
void RecolourCache::evictOver(size_t budget)
{
    // bytes_ counts pixel bytes only; the entries and the index are not charged against the
    // budget.
    while (bytes_ > budget && order_.size() > 1) {
        bytes_ -= order_.back().image->pixels.size();
        index_.erase(order_.back().key);
        order_.pop_back();
    }
}
