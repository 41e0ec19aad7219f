#pragma once
// Small sprite files for the seqprune tests, made with kit. Each animation
// has two frames in two directions, three images over three of the four
// layers, and palettes that differ per layer, so a palette or an image taken
// from the wrong place shows in the decoded pixels.
#include <string>
#include <vector>

#include "kit/sprite_writer.h"
#include "kit/zar_writer.h"

namespace sprite_fixtures {

using Bytes = std::vector<uint8_t>;

// A 3 x 2 picture without its own palette: indices, a gap, and
// (index, alpha) pairs that depend on `seed`.
inline kit::ZarFile zarPicture(uint8_t seed)
{
    kit::ZarFile zar{.version = 4, .width = 3, .height = 2};
    zar.payload = kit::zarPayload({
        {.kind = 1, .count = 2, .data = {seed, uint8_t(seed + 1)}},
        {.kind = 0, .count = 1},
        {.kind = 2, .count = 3, .data = {1, 0x80, 2, 0x40, seed, 255}},
    });
    return zar;
}

inline kit::SpriteCollectionSpec animation(const std::string& name, unsigned blockVersion = 1, bool zlib = false)
{
    kit::SpriteCollectionSpec c{.name = name, .frames = 2, .directions = 2, .blockVersion = blockVersion, .zlib = zlib};
    c.rects = {{-8, -30, 8, 0}, {-9, -31, 9, 1}, {-7, -29, 7, 0}, {-10, -32, 10, 2}};
    c.palettes = {{{0x102030, 0x405060, 0x708090}, {0xFF0000, 0x00FF00, 0x0000FF}, {}, {0x111111, 0x222222, 0x333333}}};
    c.images = {
        {.frame = 0, .direction = 0, .layer = 0, .x = -3, .y = -9, .zar = kit::zarBytes(zarPicture(0))},
        {.frame = 1, .direction = 0, .layer = 1, .x = 1, .y = -7, .zar = kit::zarBytes(zarPicture(1))},
        {.frame = 1, .direction = 1, .layer = 3, .x = 2, .y = -4, .zar = kit::zarBytes(zarPicture(2))},
    };
    return c;
}

inline kit::SpriteSequenceSpec sequence(const std::string& name, int16_t collection)
{
    return {.name = name, .words = {0, 0xFFFB, 5, 1}, .steps = {0.25f, 0.5f}, .collection = collection};
}

// The shape of the demo's human: one collection per sequence, walk and run
// compressed.
inline kit::SpriteSpec humanSprite()
{
    return {.sequences = {sequence("default", 0), sequence("stand", 1), sequence("walk", 2), sequence("run", 3)},
            .collections = {animation("human_default"), animation("human_stand"), animation("human_walk", 2),
                            animation("human_run", 2)}};
}

// What a trim writes for `spec`: the same file with the collections in
// `indices` reduced to their name and F = 0, the blocks in collection order
// and every offset where the block is (kit points a collection without a
// block where the next block begins, as the trim does).
inline kit::SpriteSpec emptied(kit::SpriteSpec spec, std::initializer_list<size_t> indices)
{
    for (size_t i : indices)
        spec.collections[i].frames = 0;
    for (kit::SpriteCollectionSpec& c : spec.collections)
        c.blockOffset = -1;
    spec.reverseBlocks = false;
    return spec;
}

} // namespace sprite_fixtures
