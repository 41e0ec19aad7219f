// The world view over worlds built from the fuzzer's bytes: placed tiles with
// any boxes and rectangles, animated tiles at any tick, entities showing
// frames and directions past their sprite's, at far or non-finite positions,
// moving or removed, and lights of any colour. Every frame must draw inside
// its buffer, and picking and the inverse projection must answer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/sprite.h"
#include "common/spritecache.h"
#include "kit/scene.h"
#include "kit/sprite_writer.h"
#include "sim/world.h"
#include "view/worldview.h"

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// Takes values from the input; zeros once it runs out.
struct Bytes {
    const uint8_t* p;
    size_t n;
    template <class T>
    T take()
    {
        T v{};
        // When fewer bytes remain than the type needs, only those are copied and the rest of the
        // value stays zero; for example, with 2 bytes left, take<int32_t> fills 2 bytes and leaves
        // n at 0, so every later take returns 0.
        size_t k = std::min(sizeof v, n);
        std::memcpy(&v, p, k);
        p += k, n -= k;
        return v;
    }
};

// One sprite of two frames in two directions, parsed once and shared.
CachedSprite& sharedSprite()
{
    // Built on the first call and never freed, so the pointer that addEntity stores in entities
    // stays valid for every later input.
    static CachedSprite* sprite = [] {
        auto* s = new CachedSprite;
        kit::SpriteSpec spec = kit::boxSprite({{"default", 2, {}}}, 2, 6, 9);
        s->bytes = kit::spriteBytes(spec);
        std::string err;
        check(parseSprite(s->bytes, s->sprite, false, err));
        return s;
    }();
    return *sprite;
}

// Fills w*h RGBA pixels with one shade, then zeroes every 8th byte from index 3, which is the
// alpha of every second pixel. A 12x6 image has 288 bytes, so 36 of its 72 pixels become
// transparent.
TileFrameImage tileImage(int32_t w, int32_t h, int32_t ox, int32_t oy, uint8_t shade)
{
    TileFrameImage f;
    f.width = w, f.height = h, f.offsetX = ox, f.offsetY = oy;
    f.pixels.assign(size_t(w) * size_t(h) * 4, shade);
    for (size_t i = 3; i < f.pixels.size(); i += 8)
        f.pixels[i] = 0; // some transparent pixels
    return f;
}

// Index 0 is left empty, and addTile only ever picks 1 or 2. Prototype 1 has a single frame.
// Prototype 2 has three frames whose offsets spread far apart as k grows: frame 2 sits at (-83,
// 1980).
void addPrototypes(World& map)
{
    map.layout.records.resize(3);
    map.prototypes.resize(3);
    map.layout.records[1].sizeX = 4, map.layout.records[1].sizeZ = 4, map.layout.records[1].surface = 1;
    map.layout.records[2].sizeX = 1, map.layout.records[2].sizeY = 6, map.layout.records[2].sizeZ = 4;
    map.prototypes[1].loaded = true;
    map.prototypes[1].first = tileImage(12, 6, -6, -6, 200);
    map.prototypes[1].frameCount = 1;
    TilePrototype& animated = map.prototypes[2];
    animated.loaded = true;
    animated.frameCount = 3;
    for (int k = 0; k < 3; k++)
        animated.frames.push_back(tileImage(5 + k, 20, -3 - k * 40, -20 + k * 1000, uint8_t(60 + k)));
    animated.first = animated.frames[0];
}

void addTile(World& map, Bytes& in)
{
    MapElement e;
    for (int k = 0; k < 3; k++)
        e.min[k] = in.take<int32_t>(), e.max[k] = in.take<int32_t>();
    PlacedTile t;
    // The tile names the element by its index before the push on the next lines, so the element
    // and the tile must be pushed together and in this order.
    t.element = map.layout.elements.size();
    t.prototype = 1 + (in.take<uint8_t>() & 1);
    t.left = in.take<int32_t>();
    t.top = in.take<int32_t>();
    // The extent is a signed 16-bit offset, so right and bottom may lie before left and top.
    t.right = t.left + (in.take<int16_t>());
    t.bottom = t.top + (in.take<int16_t>());
    t.keyFront = in.take<int32_t>();
    t.keyBack = in.take<int32_t>();
    t.flat = in.take<uint8_t>() & 1;
    map.layout.elements.push_back(e);
    map.placed.push_back(t);
}

void addEntity(GameWorld& world, Bytes& in)
{
    Entity e;
    // Bit 1 gives the entity the shared sprite, so entities without it have none. Bits 2, 4 and 8
    // set the moved, removed and inert flags, and the top two bits pick which of the first four
    // remap tables gets filled.
    uint8_t flags = in.take<uint8_t>();
    if (flags & 1)
        e.sprite = &sharedSprite();
    e.column = in.take<int8_t>();
    e.currentFrame = in.take<int8_t>();
    e.direction = in.take<int8_t>();
    for (int k = 0; k < 3; k++) {
        e.position[k] = in.take<int32_t>();
        e.positionMetres[k] = in.take<float>();
        e.previousMetres[k] = in.take<float>();
    }
    for (int k = 0; k < 6; k++)
        e.bounds[k] = in.take<int32_t>();
    e.screenAnchor[0] = in.take<int32_t>(), e.screenAnchor[1] = in.take<int32_t>();
    e.movedThisStep = flags & 2;
    e.removed = flags & 4;
    e.inert = flags & 8;
    for (uint32_t& w : e.remaps[flags >> 6].words)
        w = in.take<uint32_t>();
    world.entities.push_back(std::move(e));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    GameWorld world;
    addPrototypes(world.map);
    // The modulos keep each run to at most 47 tiles, 11 entities and 3 lights.
    uint8_t tiles = in.take<uint8_t>() % 48, entities = in.take<uint8_t>() % 12, lights = in.take<uint8_t>() % 4;
    for (int i = 0; i < tiles; i++)
        addTile(world.map, in);
    for (int i = 0; i < entities; i++)
        addEntity(world, in);
    for (int i = 0; i < lights; i++) {
        LightSource light;
        for (int k = 0; k < 3; k++)
            light.position[k] = in.take<float>(), light.colour1[k] = in.take<float>();
        light.radius = in.take<float>();
        light.radius2 = light.radius * light.radius;
        // A zero or NaN squared radius fails the test and gets 0 instead of a division.
        light.invRadius2 = light.radius2 > 0 ? 1 / light.radius2 : 0;
        world.lighting.lights.push_back(light);
    }
    world.map.interpolate = in.take<uint8_t>() & 1;
    world.tickCount = in.take<int64_t>();
    world.msSinceTick = in.take<int32_t>();
    // The grid is 4x4, so 16 floor heights, one per cell.
    world.nav.width = world.nav.depth = 4;
    world.nav.originX = in.take<int16_t>(), world.nav.originZ = in.take<int16_t>();
    world.nav.floorHeight.assign(16, 0);
    for (int16_t& h : world.nav.floorHeight)
        h = in.take<int16_t>();
    int64_t cameraX = in.take<int32_t>(), cameraY = in.take<int32_t>();

    constexpr int32_t kWidth = 64, kHeight = 48;
    // One guard word is set on each side of the 64x48 frame: 3072 pixels plus 2. The view draws
    // from data()+1, and the guards are compared after every frame.
    std::vector<uint32_t> pixels(size_t(kWidth) * kHeight + 2, 0xA5A5A5A5u);
    // The tick advances between the two frames, so animated tiles are drawn at two different
    // ticks.
    for (int frame = 0; frame < 2; frame++) {
        ViewCounts counts = drawWorld(world, pixels.data() + 1, kWidth, kHeight, cameraX, cameraY);
        check(pixels.front() == 0xA5A5A5A5u && pixels.back() == 0xA5A5A5A5u); // nothing outside the buffer
        check(counts.entities <= world.entities.size());
        check(counts.sorted <= world.map.placed.size() + world.entities.size());
        world.tickCount++;
    }
    int32_t picked = entityAt(world, in.take<int8_t>(), in.take<int8_t>(), cameraX, cameraY);
    check(picked >= -1 && picked < int32_t(world.entities.size()));
    // Only the return from the inverse projection is required; its result is not checked.
    screenToWorld(world, in.take<int32_t>(), in.take<int32_t>(), cameraX, cameraY);
    return 0;
}
