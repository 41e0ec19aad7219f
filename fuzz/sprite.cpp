// Sprite files: parse the tables, load every collection, choose the first
// animation under several hints and decode every image. What loaded must be
// whole: a loaded collection has all F x D x 4 entries, and every decoded
// image is exactly its ZAR's size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/sprite.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void chooseUnderHints(const Sprite& sprite)
{
    const SequenceHint hints[] = {
        {},
        {.sequenceIndex = 1, .hasDirection = true, .direction = 9},
        {.hasFacing = true, .facing = {-1.0f, 0.0f, -0.001f}},
    };
    for (const SequenceHint& hint : hints) {
        DefaultSequence d = chooseDefaultSequence(sprite, hint);
        if (!d.ok)
            continue;
        check(d.sequence >= 0 && size_t(d.sequence) < sprite.sequences.size());
        check(d.direction >= 0 && d.direction < d.directionCount);
        check(d.startFrame >= 0 && d.startFrame < sprite.collections[size_t(d.collection)].frameCount);
    }
}

void decodeAll(SpriteCollection& c)
{
    for (size_t j = 0; j < c.images.size(); j++) {
        std::vector<uint8_t> pixels;
        std::string err;
        if (decodeSpriteImage(c, j, pixels, err))
            check(pixels.size() == uint64_t(c.images[j].zar.width) * uint64_t(c.images[j].zar.height) * 4 ||
                  !c.images[j].present);
        else
            check(!err.empty());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    Sprite sprite;
    std::string err;
    if (!parseSprite(bytes, sprite, false, err)) {
        check(!err.empty());
        return 0;
    }
    check(sprite.tableEnd > 0 && sprite.tableEnd <= size);
    for (size_t i = 0; i < sprite.collections.size(); i++) {
        SpriteCollection& c = sprite.collections[i];
        check(c.rects.size() == uint64_t(c.frameCount) * c.directionCount);
        bool loaded = loadCollectionImages(sprite, bytes, i);
        check(loaded == c.loaded && (!loaded || c.error.empty()));
        if (loaded)
            check(c.images.size() == uint64_t(c.frameCount) * c.directionCount * 4);
        check(loadCollectionImages(sprite, bytes, i) == loaded);
        decodeAll(c);
    }
    chooseUnderHints(sprite);
    return 0;
}
