/*
 * Builds seed inputs for the sprite fuzz targets with the kit writers. smallZar makes a tiny 3 x 2
 * ZAR from three runs, collection fills a collection spec with images for every frame and
 * direction, and figure joins four sequences to four collections. spriteSeeds serialises that
 * figure and four copies, each changing one setting. seqpruneSeeds puts a manifest line and LF in
 * front of each of those sprite seeds.
 */
#include "fuzz/seeds_sprites.h"

#include <string>

#include "kit/sprite_writer.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes smallZar(uint8_t index, bool ownPalette)
{
    kit::ZarFile zar{.width = 3, .height = 2, .hasPalette = ownPalette};
    // The palette is filled only when the image owns one; otherwise it keeps whatever ZarFile
    // holds by default.
    if (ownPalette)
        zar.palette = {0x00FF8000, 0x000080FF};
    // Three runs, the middle one with a count but no data; `index` is placed in the data so images
    // from different frames differ.
    zar.payload = kit::zarPayload({{.kind = 1, .count = 2, .data = {index, index}},
                                   {.kind = 0, .count = 1},
                                   {.kind = 2, .count = 3, .data = {index, 0x80, 1, 0xFF, 0, 0x10}}});
    return kit::zarBytes(zar);
}

kit::SpriteCollectionSpec collection(const std::string& name, int frames, uint32_t dirs, unsigned version)
{
    kit::SpriteCollectionSpec c{.name = name, .frames = frames, .directions = dirs, .blockVersion = version};
    c.palettes[0] = {0, 0x00A0A0A0, 0x00303030};
    c.palettes[3] = {0, 0x00C02020};
    // For "idle" (2 frames, 2 directions) this adds four layer-0 images plus layer-3 images for
    // direction 0 only, six in all. The layer-0 index alternates 1, 2 by frame, and only frame 0's
    // layer-3 image has its own palette.
    for (int f = 0; f < frames; f++)
        for (int d = 0; d < int(dirs); d++) {
            c.images.push_back({.frame = f, .direction = d, .layer = 0, .x = -1, .y = -2,
                                .zar = smallZar(uint8_t(1 + f % 2), false)});
            if (d % 2 == 0)
                c.images.push_back({.frame = f, .direction = d, .layer = 3, .zar = smallZar(1, f == 0)});
        }
    return c;
}

kit::SpriteSpec figure()
{
    kit::SpriteSpec s;
    s.sequences = {{.name = "default", .words = {0xFFFD, 120, 0, 1, 0xFFFC}, .collection = 0},
                   {.name = "Walk", .words = {0, 1, 2, 0xFFFB, 0}, .steps = {.3f, .3f, .3f}, .collection = 1},
                   {.name = "fire", .words = {0xFFD5, 1, 2, 3, 0, 0xFFFE, 40}, .collection = 2},
                   {.name = "lost", .words = {0}, .collection = 7}};
    // The third collection sets only a name and leaves the rest at SpriteCollectionSpec's
    // defaults. The "lost" sequence names collection 7, beyond these four.
    s.collections = {collection("idle", 2, 2, 1), collection("walk", 3, 2, 2), {.name = "fire"},
                     collection("spare", 1, 1, 1)};
    // The base figure leaves collection 1 unset for zlib; the "zlib" variant below turns it back
    // on.
    s.collections[1].zlib = false;
    return s;
}

} // namespace

std::vector<NamedSeed> spriteSeeds()
{
    // Each variant starts from its own fresh figure and changes exactly one setting, so every seed
    // differs from "figure.spr" in one way only.
    kit::SpriteSpec reverse = figure(), zlib = figure(), damaged = figure(), marker = figure();
    reverse.reverseBlocks = true;
    zlib.collections[1].zlib = true;
    damaged.collections[1].storedSize = 5;
    damaged.collections[0].rects = {{4, 0, 1, 1}};
    marker.collections[0].endMarker = false;
    return {
        {"figure.spr", kit::spriteBytes(figure())},
        {"reverse.spr", kit::spriteBytes(reverse)},
        {"zlib.spr", kit::spriteBytes(zlib)},
        {"damaged.spr", kit::spriteBytes(damaged)},
        {"no-marker.spr", kit::spriteBytes(marker)},
    };
}

std::vector<NamedSeed> seqpruneSeeds()
{
    std::vector<NamedSeed> seeds;
    for (NamedSeed& s : spriteSeeds()) {
        // The name suffix is the line's length. "walk # kept\r" is 12 bytes, so "figure.spr"
        // yields "figure.spr.12", "figure.spr.0" and "figure.spr.5": fifteen seeds from five
        // sprites.
        for (const std::string line : {"walk # kept\r", "", "stand"}) {
            NamedSeed seed{s.name + "." + std::to_string(line.size()), Bytes(line.begin(), line.end())};
            // The LF ends the manifest line; the empty line gives a seed that opens with just this
            // LF.
            seed.bytes.push_back('\n');
            seed.bytes.insert(seed.bytes.end(), s.bytes.begin(), s.bytes.end());
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}
