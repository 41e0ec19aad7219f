/*
 * Computes where an entity sits on screen. projectEntity sets the anchor from the entity's world
 * position. entityScreenRect derives screenPos, the layer slots and the bounding rectangle from
 * the current frame's rect and images. Both clamp 64-bit results into the 32-bit fields.
 */
#include "sim/entityrect.h"

#include <algorithm>

#include "common/spritecache.h"
#include "sim/entity.h"

namespace {

int32_t clamp32(int64_t v)
{
    // Saturates instead of wrapping, so an extreme position from a file pins the result at the
    // int32 limit.
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The collection and rect entry of the frame the entity shows, or null.
SpriteCollection* currentCollection(Entity& e)
{
    if (!e.sprite || e.column < 0 || size_t(e.column) >= e.sprite->sprite.collections.size())
        return nullptr;
    loadCollection(*e.sprite, size_t(e.column));
    return &e.sprite->sprite.collections[size_t(e.column)];
}

} // namespace

void projectEntity(Entity& e)
{
    int64_t sx, sy;
    projectWorld(e.position[0], e.position[1], e.position[2], sx, sy);
    e.screenAnchor[0] = clamp32(sx), e.screenAnchor[1] = clamp32(sy);
}

void entityScreenRect(Entity& e)
{
    // Every slot is cleared first so that a layer the new frame lacks does not keep the previous
    // frame's image.
    for (LayerSlot& layer : e.layers)
        layer = LayerSlot();
    e.lightDirty = true;
    int64_t px = e.screenAnchor[0], py = e.screenAnchor[1];
    SpriteCollection* c = currentCollection(e);
    bool inRange = c && e.currentFrame >= 0 && e.currentFrame < c->frameCount && e.direction >= 0 &&
                   uint32_t(e.direction) < c->directionCount;
    if (inRange) {
        // Rects are stored frame-major: with 8 directions, frame 2 facing direction 3 is entry 19.
        const SpriteRect& r = c->rects[size_t(e.currentFrame) * c->directionCount + size_t(e.direction)];
        px += int64_t(r.x0) - e.spriteOffset[0];
        py += int64_t(r.y0) - e.spriteOffset[1];
    }
    e.screenPos[0] = clamp32(px), e.screenPos[1] = clamp32(py);
    int64_t left = px, top = py, right = px, bottom = py;
    bool any = false;
    for (int l = 0; inRange && l < 4; l++) {
        size_t j = spriteImageIndex(*c, e.currentFrame, e.direction, l);
        if (j >= c->images.size() || !c->images[j].present)
            continue;
        const SpriteImage& image = c->images[j];
        LayerSlot& slot = e.layers[l];
        slot = {true, image.x, image.y, image.zar.width, image.zar.height, j};
        int64_t x0 = px + image.x, y0 = py + image.y;
        int64_t x1 = x0 + image.zar.width, y1 = y0 + image.zar.height;
        // The first present layer replaces the starting point rather than being unioned with it,
        // so the anchor point is not part of the rectangle.
        if (!any)
            left = x0, top = y0, right = x1, bottom = y1;
        left = std::min(left, x0), top = std::min(top, y0);
        right = std::max(right, x1), bottom = std::max(bottom, y1);
        any = true;
    }
    e.screenRect[0] = left, e.screenRect[1] = top, e.screenRect[2] = right, e.screenRect[3] = bottom;
}
