/*
 * Draws one frame of the world and answers picking queries. drawWorld moves every entity's anchor,
 * clears the buffer, and splits the visible tiles into flat floors and sorted items. Visible
 * entities are lit and added to the sorted items, and the floors are sorted by front key. Floors,
 * then decals, then the sorted items are blitted. Lit tile pixels, decoded layer images and the
 * drawn order are kept in the world's view state between frames, so entityAt answers for the last
 * frame drawn. screenToWorld inverts the projection over the navigation grid's floor heights.
 */
#include "view/worldview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "common/spritecache.h"
#include "data/placing.h"
#include "sim/entityrect.h"
#include "sim/world.h"
#include "view/blit.h"
#include "view/tilelight.h"

namespace {

// The visible part of the map in screen coordinates, right and bottom
// exclusive.
struct ViewRect {
    int64_t left, top, right, bottom;
};

// Strict on every side: a rectangle that only touches the view is not seen.
bool overlaps(const ViewRect& v, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return left < v.right && right > v.left && top < v.bottom && bottom > v.top;
}

int32_t clamp32(double v)
{
    // NaN fails this test, so NaN and anything at or below the int32 minimum become INT32_MIN.
    if (!(v > -2147483648.0))
        return INT32_MIN;
    if (v > 2147483647.0)
        return INT32_MAX;
    return int32_t(std::lround(v));
}

RgbaView viewOf(const Image& image)
{
    return {image.pixels.data(), image.width, image.height};
}

RgbaView viewOf(const TileFrameImage& image)
{
    return {image.pixels.data(), image.width, image.height};
}

// The frame a placed tile shows this tick, its image and the tile's
// rectangle for it.
struct ShownTile {
    size_t frame;
    const TileFrameImage* image;
    PlacedTile moved;
};

ShownTile tileFrame(const World& map, const PlacedTile& t, int64_t tick)
{
    const TilePrototype& p = map.prototypes[size_t(t.prototype)];
    size_t k = animatedFrame(p, tick);
    // Frame 0 is the prototype's first image. Any other frame k is taken from p.frames[k]. The
    // rectangle is the animated one for this tick.
    return {k, k == 0 ? &p.first : &p.frames[k], animatedRectangle(t, p, tick)};
}

void tileLightKey(const TileLight& light, const float multipliers[3], float (&key)[15])
{
    // The key is laid out as c00, c01, c10 and c11, each as three channels, then the three
    // multipliers, 15 floats in all. It is the layout LitTile::light is compared against.
    const LightColour* corners[4] = {&light.c00, &light.c01, &light.c10, &light.c11};
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 3; k++)
            key[c * 3 + k] = corners[c]->rgb[k];
    for (int k = 0; k < 3; k++)
        key[12 + k] = multipliers[k];
}

// The tile's lit image, relit only when its light or frame changed. Past the
// budget every kept image is dropped at once; they are remade as needed and
// come out the same.
const LitTile& litTile(GameWorld& world, size_t placedIndex, const ShownTile& shown, const TileLight& light)
{
    WorldViewState& view = world.view;
    // When the placed count differs, for example on the first frame, every cached tile is reset,
    // not only the new ones.
    if (view.litTiles.size() != world.map.placed.size())
        view.litTiles.assign(world.map.placed.size(), LitTile());
    LitTile& lit = view.litTiles[placedIndex];
    float key[15];
    tileLightKey(light, world.lighting.multipliers, key);
    // Compared as bits so that a NaN corner still matches itself.
    if (lit.valid && lit.frame == shown.frame && std::memcmp(lit.light, key, sizeof key) == 0)
        return lit;
    // The budget is checked before relighting, so the kept bytes can pass the budget by one tile
    // before everything is dropped on the next relight.
    if (view.litTileBytes > kLitTileBudget) {
        for (LitTile& t : view.litTiles)
            t = LitTile();
        view.litTileBytes = 0;
    }
    // litTileBytes sums the pixel capacities. The old capacity comes off before relighting and the
    // new one goes on after, so reused buffers are not counted twice.
    view.litTileBytes -= lit.pixels.capacity();
    // When lightTileImage returns false, the tile is marked plain and drawTile blits the unlit
    // frame image instead of lit.pixels.
    lit.plain = !lightTileImage(viewOf(*shown.image), shown.moved.left, shown.moved.top, light, world.lighting.multipliers,
                                view.tileTables, lit.pixels);
    view.litTileBytes += lit.pixels.capacity();
    lit.valid = true;
    lit.frame = shown.frame;
    std::memcpy(lit.light, key, sizeof key);
    return lit;
}

void drawTile(GameWorld& world, const BlitTarget& target, size_t placedIndex)
{
    const World& map = world.map;
    const PlacedTile& t = map.placed[placedIndex];
    ShownTile shown = tileFrame(map, t, world.tickCount);
    const MapElement& element = map.layout.elements[t.element];
    const TileHeader& header = map.layout.records[size_t(t.prototype)];
    int32_t shape = tileShapeClass(header.sizeX, header.sizeY, header.sizeZ);
    // The corner light is sampled on every draw, even on a cache hit. The cache saves only the
    // relight of the pixels.
    TileLight light = tileLighting(world.lighting, element, shape);
    const LitTile& lit = litTile(world, placedIndex, shown, light);
    const TileFrameImage& image = *shown.image;
    // Lit pixels always have the frame image's width and height, so only the pixel pointer
    // changes.
    RgbaView source = lit.plain ? viewOf(image) : RgbaView{lit.pixels.data(), image.width, image.height};
    blitImage(target, source, shown.moved.left - target.originX, shown.moved.top - target.originY);
}

void collectTiles(GameWorld& world, const ViewRect& v)
{
    const World& map = world.map;
    WorldViewState& view = world.view;
    for (size_t i = 0; i < map.placed.size(); i++) {
        const PlacedTile& t = map.placed[i];
        // Culling and the sort rectangle both use the animated rectangle for this tick, not the
        // placed one.
        PlacedTile r = tileFrame(map, t, world.tickCount).moved;
        if (!overlaps(v, r.left, r.top, r.right, r.bottom))
            continue;
        // Flat tiles go only into floors, by placed index, and never reach the draw sort.
        if (t.flat) {
            view.floors.push_back(i);
            continue;
        }
        const MapElement& e = map.layout.elements[t.element];
        SortItem item;
        for (int k = 0; k < 3; k++)
            item.box[k] = e.min[k], item.box[3 + k] = e.max[k];
        item.rect[0] = r.left, item.rect[1] = r.top, item.rect[2] = r.right, item.rect[3] = r.bottom;
        item.keyFront = t.keyFront, item.keyBack = t.keyBack;
        item.isTile = true;
        item.id = t.prototype;
        item.index = int32_t(i);
        view.items.push_back(item);
    }
}

void collectEntities(GameWorld& world, const ViewRect& v)
{
    for (size_t i = 0; i < world.entities.size(); i++) {
        Entity& e = world.entities[i];
        if (!overlaps(v, e.screenRect[0], e.screenRect[1], e.screenRect[2], e.screenRect[3]))
            continue;
        // Only entities inside the view are relit, so an entity off screen keeps stale layer
        // images until it comes into view.
        lightEntityLayers(world, e);
        SortItem item;
        std::copy(std::begin(e.bounds), std::end(e.bounds), item.box);
        std::copy(std::begin(e.screenRect), std::end(e.screenRect), item.rect);
        setSortKeys(item);
        item.isTile = false;
        item.id = kEntitySortIdBase + int64_t(i);
        item.index = int32_t(i);
        world.view.items.push_back(item);
    }
}

void drawEntity(const Entity& e, const BlitTarget& target)
{
    // Layers are blitted 0 to 3, so a later layer covers an earlier one. Each layer is placed at
    // the entity's screen position plus that layer's offset.
    for (int l = 0; l < 4; l++) {
        const LayerSlot& slot = e.layers[l];
        if (!slot.present || !e.layerImages[l])
            continue;
        blitImage(target, viewOf(*e.layerImages[l]), int64_t(e.screenPos[0]) + slot.x - target.originX,
                  int64_t(e.screenPos[1]) + slot.y - target.originY);
    }
}

const char* const kDecalSprites[4] = {
    "sprites/impactfx/BloodSpurting.spr",
    "sprites/impactfx/BloodSpraying.spr",
    "sprites/impactfx/BloodGushing.spr",
    "sprites/impactfx/BloodPools.spr",
};

void drawDecal(GameWorld& world, const Decal& d, const BlitTarget& target)
{
    // Without an index, no sprite can be loaded, and decals are skipped.
    if (!world.index)
        return;
    std::string err;
    const char* path = kDecalSprites[d.type >= 0 && d.type < 4 ? d.type : 0];
    CachedSprite* sprite = getSprite(world.sprites, *world.index, path, err);
    if (!sprite || sprite->sprite.collections.empty() || !loadCollection(*sprite, 0))
        return;
    const SpriteCollection& c = sprite->sprite.collections[0];
    if (c.frameCount <= 0)
        return;
    // A temporary entity is built, so that entityScreenRect and lightEntityLayers place and light
    // the decal the same way they do real entities. It is not added to world.entities.
    Entity temp;
    temp.sprite = sprite;
    temp.column = 0;
    // The seed is multiplied modulo 2^32, its low 8 bits are dropped, and the rest is taken modulo
    // the frame count. For example, seed 1 gives 2654435761, then 10368889, and with 4 frames that
    // is frame 1.
    temp.currentFrame = int32_t((uint32_t(d.seed * 2654435761u) / 256) % uint32_t(c.frameCount));
    temp.direction = 0;
    temp.spriteOffset[0] = sprite->sprite.header.b[0], temp.spriteOffset[1] = sprite->sprite.header.b[1];
    temp.screenAnchor[0] = int32_t(std::clamp<int64_t>(d.screen[0], INT32_MIN, INT32_MAX));
    temp.screenAnchor[1] = int32_t(std::clamp<int64_t>(d.screen[1], INT32_MIN, INT32_MAX));
    for (int k = 0; k < 3; k++)
        temp.positionMetres[k] = float(d.position[k]) * 0.25f;
    entityScreenRect(temp);
    lightEntityLayers(world, temp);
    for (int l = 0; l < 4; l++)
        if (temp.layers[l].present && temp.layerImages[l])
            blitDecal(target, viewOf(*temp.layerImages[l]), int64_t(temp.screenPos[0]) + temp.layers[l].x - target.originX,
                      int64_t(temp.screenPos[1]) + temp.layers[l].y - target.originY);
}

// The layer image decoded once per (sprite, collection, image); a failed
// decode is remembered as an entry without an image.
const DecodedImage& decodedLayer(WorldViewState& view, CachedSprite& sprite, size_t column, size_t j)
{
    // The key holds the sprite's address, so entries stay tied to that CachedSprite object.
    WorldViewState::ImageKey key{&sprite, uint32_t(column), j};
    auto it = view.decoded.find(key);
    if (it != view.decoded.end())
        return it->second;
    DecodedImage d;
    // Every new entry gets a fresh id, even a failed one. The recolour cache uses this id to tell
    // images apart.
    d.id = view.nextImageId++;
    SpriteCollection& c = sprite.sprite.collections[column];
    std::vector<uint8_t> pixels;
    std::string err;
    if (j < c.images.size() && decodeSpriteImage(c, j, pixels, err)) {
        const ZarImage& zar = c.images[j].zar;
        // The decoded size must match the header exactly. For example, 10 by 20 pixels needs 800
        // bytes, or the entry stays without an image.
        if (zar.width > 0 && zar.height > 0 && pixels.size() == size_t(zar.width) * size_t(zar.height) * 4) {
            auto image = std::make_shared<Image>();
            image->width = zar.width, image->height = zar.height;
            image->pixels = std::move(pixels);
            image->valid = true;
            d.image = std::move(image);
        }
    }
    // A failed decode is stored too, so it is not retried on later frames.
    return view.decoded.emplace(key, std::move(d)).first->second;
}

} // namespace

void lightEntityLayers(GameWorld& world, Entity& e)
{
    LightColour light = lightAt(world.lighting, e.positionMetres[0], e.positionMetres[1], e.positionMetres[2]);
    uint32_t key = lightKey(light);
    // Only the light key and the dirty flag are checked here. A change of remap must set
    // lightDirty to take effect.
    if (!e.lightDirty && key == e.litKey)
        return;
    e.lightDirty = false;
    e.litKey = key;
    for (int l = 0; l < 4; l++) {
        // Every layer is cleared first, so absent, out-of-range or undecodable layers end up with
        // no image.
        e.layerImages[l].reset();
        const LayerSlot& slot = e.layers[l];
        if (!slot.present || !e.sprite || e.column < 0 || size_t(e.column) >= e.sprite->sprite.collections.size())
            continue;
        const DecodedImage& d = decodedLayer(world.view, *e.sprite, size_t(e.column), slot.image);
        if (!d.image)
            continue;
        std::shared_ptr<const Image> copy =
            world.view.recolour.get(l, d.id, viewOf(*d.image), e.remaps[l], key, world.lighting.multipliers);
        // When the recolour cache gives no copy, the decoded image itself is shared and drawn
        // unchanged.
        e.layerImages[l] = copy ? std::move(copy) : d.image;
    }
}

void updateEntityAnchor(GameWorld& world, Entity& e, double f)
{
    bool interpolated = e.movedThisStep && world.map.interpolate;
    int32_t ax = e.screenAnchor[0], ay = e.screenAnchor[1];
    if (interpolated) {
        double p[3];
        // Metres are interpolated from the previous to the current position by f, then scaled to
        // world units.
        for (int k = 0; k < 3; k++)
            p[k] = (double(e.previousMetres[k]) + f * (double(e.positionMetres[k]) - e.previousMetres[k])) * 4.0;
        // The projection is ax = 6(x - z) and ay = -3(x + z) - 7y. For example, 1 metre along x
        // gives p = (4, 0, 0), so ax = 24 and ay = -12.
        ax = clamp32((p[0] - p[2]) * 6.0);
        ay = clamp32((p[0] + p[2]) * -3.0 - p[1] * 7.0);
    } else if (e.interpolatedLastFrame) {
        // Interpolation has ended: snap to the exact resting place.
        int64_t sx, sy;
        // Neither moving nor just stopped: the anchor is left as it was.
        projectWorld(e.position[0], e.position[1], e.position[2], sx, sy);
        ax = int32_t(std::clamp<int64_t>(sx, INT32_MIN, INT32_MAX));
        ay = int32_t(std::clamp<int64_t>(sy, INT32_MIN, INT32_MAX));
    }
    // The screen rectangle is rebuilt only when the anchor actually moved.
    if (ax != e.screenAnchor[0] || ay != e.screenAnchor[1]) {
        e.screenAnchor[0] = ax, e.screenAnchor[1] = ay;
        entityScreenRect(e);
    }
    e.interpolatedLastFrame = interpolated;
}

ViewCounts drawWorld(GameWorld& world, uint32_t* pixels, int32_t width, int32_t height, int64_t cameraX,
                     int64_t cameraY)
{
    WorldViewState& view = world.view;
    // One tick is 70 ms, so 35 ms since the tick gives f = 0.5. Without interpolation, entities
    // are drawn at their current positions.
    double f = world.map.interpolate ? std::clamp(double(world.msSinceTick) / 70.0, 0.0, 1.0) : 1.0;
    // Every entity's anchor and rectangle must be current before collectEntities culls by
    // screenRect.
    for (Entity& e : world.entities)
        updateEntityAnchor(world, e, f);
    // Every byte is zeroed, alpha included, so pixels that nothing covers stay fully transparent.
    std::fill(pixels, pixels + size_t(width) * size_t(height), 0u);

    // The view rectangle is in absolute screen coordinates, the same space as tile and entity
    // rectangles.
    ViewRect v{cameraX, cameraY, cameraX + width, cameraY + height};
    // clear() keeps the reserved capacity, so later frames reuse the same storage.
    view.items.clear();
    view.floors.clear();
    view.drawn.clear();
    collectTiles(world, v);
    collectEntities(world, v);
    const std::vector<PlacedTile>& placed = world.map.placed;
    // Floors are collected in placed order, so breaking ties by index is the
    // stable order, without the buffer std::stable_sort allocates per frame.
    std::sort(view.floors.begin(), view.floors.end(), [&placed](size_t a, size_t b) {
        // A larger front key is drawn first.
        return placed[a].keyFront != placed[b].keyFront ? placed[a].keyFront > placed[b].keyFront : a < b;
    });
    orderSortItems(view.items);

    BlitTarget target = wholeBuffer(reinterpret_cast<uint8_t*>(pixels), width, height, cameraX, cameraY);
    // Floors come before decals, and decals come before the sorted items, so blood lies on the
    // floor and under walls and entities.
    for (size_t i : view.floors)
        drawTile(world, target, i);
    for (const Decal& d : view.decals)
        drawDecal(world, d, target);
    for (const SortItem& item : view.items) {
        if (item.isTile) {
            drawTile(world, target, size_t(item.index));
            continue;
        }
        const Entity& e = world.entities[size_t(item.index)];
        if (!e.removed)
            drawEntity(e, target);
        // Removed entities are still listed. entityAt skips them.
        view.drawn.push_back(item.index);
    }
    ViewCounts counts;
    counts.entities = view.drawn.size();
    counts.sorted = view.items.size();
    // Sorted items that are not entities are tiles. Adding the floors gives every tile drawn.
    counts.tiles = view.floors.size() + view.items.size() - counts.entities;
    return counts;
}

WorldPoint screenToWorld(const GameWorld& world, int64_t screenX, int64_t screenY, int64_t cameraX,
                         int64_t cameraY)
{
    const NavGrid& nav = world.nav;
    // The screen point is taken in absolute coordinates, as a double, for the inverse projection.
    double sx = double(screenX) + double(cameraX), sy = double(screenY) + double(cameraY);
    WorldPoint p;
    double h = 0;
    for (int round = 0; round < 6; round++) {
        // Inverting ay = -3(x + z) - 7h gives x + z = across. Inverting ax = 6(x - z) gives x - z
        // = sx / 6. For example, sx = 24, sy = -12 and h = 0 give x = 4 and z = 0.
        double across = (-sy - 7.0 * h) / 3.0;
        p.x = std::llround((sx / 6.0 + across) / 2.0);
        p.z = std::llround((across - sx / 6.0) / 2.0);
        int64_t cx = p.x - nav.originX, cz = p.z - nav.originZ;
        double next = 0;
        p.found = false;
        size_t cell = size_t(cz) * size_t(nav.width) + size_t(cx);
        // The grid index is used only after the cell is checked against the grid's bounds and the
        // height table's size.
        if (cx >= 0 && cz >= 0 && cx < nav.width && cz < nav.depth && cell < nav.floorHeight.size()) {
            int16_t floor = nav.floorHeight[cell];
            if (floor != kNoHeight) {
                next = floor;
                p.found = true;
            }
        }
        // The loop stops once the height under the point stops changing. A cell with no floor
        // counts as height 0, so a point can settle there with found false.
        if (next == h)
            break;
        h = next;
    }
    return p;
}

int32_t entityAt(const GameWorld& world, int64_t screenX, int64_t screenY, int64_t cameraX, int64_t cameraY)
{
    int64_t x = screenX + cameraX, y = screenY + cameraY;
    const std::vector<int32_t>& drawn = world.view.drawn;
    // The drawn list is walked from the end, so the entity drawn last, the topmost, is tried
    // first.
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // Indices come from the last frame, and the entity list may have changed since then, so
        // stale indices are skipped.
        if (*it < 0 || size_t(*it) >= world.entities.size())
            continue;
        const Entity& e = world.entities[size_t(*it)];
        if (e.removed || e.inert)
            continue;
        if (x < e.screenRect[0] || x >= e.screenRect[2] || y < e.screenRect[1] || y >= e.screenRect[3])
            continue;
        for (int l = 0; l < 4; l++) {
            const Image* image = e.layerImages[l].get();
            if (!e.layers[l].present || !image)
                continue;
            int64_t ix = x - (int64_t(e.screenPos[0]) + e.layers[l].x);
            int64_t iy = y - (int64_t(e.screenPos[1]) + e.layers[l].y);
            if (ix < 0 || iy < 0 || ix >= image->width || iy >= image->height)
                continue;
            // Byte 3 of an RGBA pixel is alpha. Any layer with a non-transparent pixel under the
            // point picks the entity.
            if (image->pixels[(size_t(iy) * size_t(image->width) + size_t(ix)) * 4 + 3] != 0)
                return *it;
        }
    }
    return -1;
}
