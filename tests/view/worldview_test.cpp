// The world view over hand-made worlds and kit-made scenes: anchors between
// simulation steps, the inverse projection, culling, counts, picking and
// decals. Expected values come from the projection formulas, worked by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/resources.h"
#include "kit/scene.h"
#include "kit/tree.h"
#include "sim/missionload.h"
#include "sim/world.h"
#include "tests/support/support.h"
#include "view/worldview.h"

namespace {

// --- anchors ---

TEST(WorldView, MovingEntitiesAreDrawnBetweenTheirSteps)
{
    GameWorld world;
    world.map.interpolate = true;
    world.entities.resize(1);
    Entity& e = world.entities[0];
    e.position[0] = 6; // 1.5 m
    e.previousMetres[0] = 1.0f;
    e.positionMetres[0] = 1.5f;
    e.movedThisStep = true;

    updateEntityAnchor(world, e, 0.5); // px = 1.25 m = 5 units
    EXPECT_EQ(e.screenAnchor[0], 30);
    EXPECT_EQ(e.screenAnchor[1], -15);
    EXPECT_TRUE(e.interpolatedLastFrame);
    EXPECT_EQ(e.screenRect[0], e.screenPos[0]); // recomputed: a point without a sprite

    // The step is over: one snap to the integer position, then it rests.
    e.movedThisStep = false;
    e.position[0] = 7;
    updateEntityAnchor(world, e, 0.5);
    EXPECT_EQ(e.screenAnchor[0], 42);
    EXPECT_EQ(e.screenAnchor[1], -21);
    EXPECT_FALSE(e.interpolatedLastFrame);
    e.position[0] = 100; // moved by the simulation, which re-anchors it itself
    updateEntityAnchor(world, e, 0.5);
    EXPECT_EQ(e.screenAnchor[0], 42);

    // Without interpolation a moved entity keeps its stored anchor.
    world.map.interpolate = false;
    e.movedThisStep = true;
    updateEntityAnchor(world, e, 0.5);
    EXPECT_EQ(e.screenAnchor[0], 42);
}

TEST(WorldView, InterpolatedAnchorsRoundHalvesAwayFromZero)
{
    GameWorld world;
    world.map.interpolate = true;
    world.entities.resize(1);
    Entity& e = world.entities[0];
    e.movedThisStep = true;
    struct Case {
        float from[3], to[3];
        double f;
        int32_t ax, ay;
    } cases[] = {
        {{0, 0, 0}, {0.25f, 0, 0}, 0.25, 2, -1},    // p = (0.25, 0, 0) units: 1.5 -> 2, -0.75 -> -1
        {{0, 0, 0}, {-0.25f, 0, 0}, 0.25, -2, 1},   // -1.5 -> -2, 0.75 -> 1
        {{0, 0, 0}, {0, 0.125f, 0}, 1.0, 0, -4},    // y 0.5 units: -3.5 -> -4
        {{2, 0, 1}, {2, 0, 1}, 0.0, 24, -36},       // at rest at (8, 0, 4) units
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 3; k++)
            e.previousMetres[k] = c.from[k], e.positionMetres[k] = c.to[k];
        e.screenAnchor[0] = 99999, e.screenAnchor[1] = 99999;
        updateEntityAnchor(world, e, c.f);
        EXPECT_EQ(e.screenAnchor[0], c.ax) << c.f;
        EXPECT_EQ(e.screenAnchor[1], c.ay) << c.f;
    }
}

// --- screen to world ---

NavGrid flatGrid(int16_t height)
{
    NavGrid nav;
    nav.originX = 0, nav.originZ = 0;
    nav.width = 20, nav.depth = 20;
    nav.floorHeight.assign(400, height);
    return nav;
}

TEST(WorldView, ScreenToWorldSettlesOverFloorHeights)
{
    GameWorld world;
    world.nav = flatGrid(0);
    // World (10, 0, 6) projects to (24, -48); camera (4, -8) moves it to (20, -40).
    WorldPoint p = screenToWorld(world, 20, -40, 4, -8);
    EXPECT_EQ(p.x, 10);
    EXPECT_EQ(p.z, 6);
    EXPECT_TRUE(p.found);

    // Floors 2 high everywhere: (10, 6) at height 0 is (8, 4) at height 2,
    // whose floor agrees, so the search stops there.
    world.nav = flatGrid(2);
    p = screenToWorld(world, 24, -48, 0, 0);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.z, 4);
    EXPECT_TRUE(p.found);

    // One raised cell: the search flips between (10, 6) and (8, 4) and ends
    // after six rounds on the sixth.
    world.nav = flatGrid(0);
    world.nav.floorHeight[6 * 20 + 10] = 2;
    p = screenToWorld(world, 24, -48, 0, 0);
    EXPECT_EQ(p.x, 8);
    EXPECT_EQ(p.z, 4);
    EXPECT_TRUE(p.found);

    // Off the grid, and a cell without a floor.
    p = screenToWorld(world, 0, 600, 0, 0);
    EXPECT_FALSE(p.found);
    world.nav.floorHeight.assign(400, kNoHeight);
    p = screenToWorld(world, 24, -48, 0, 0);
    EXPECT_EQ(p.x, 10);
    EXPECT_FALSE(p.found);
}

// --- scenes ---

const char* const kBoxSprite = "sprites/box.spr";

struct Loaded {
    testing_support::TempDir dir;
    ResourceIndex index;
    GameWorld world;
};

std::unique_ptr<Loaded> load(const kit::Scene& scene)
{
    auto l = std::make_unique<Loaded>();
    std::string core = l->dir / "core", errors, err;
    EXPECT_TRUE(kit::writeTree(core, kit::sceneFiles(scene, "m.mis")));
    l->index.mountRoot(core, errors);
    MissionOptions options;
    options.tilesRoot = options.spritesRoot = options.entsRoot = core;
    options.lightBase = 2; // white: every colour as drawn
    EXPECT_TRUE(loadGameWorld(l->world, l->index, core + "/m.mis", options, err)) << err;
    return l;
}

kit::Scene floorScene()
{
    kit::Scene s;
    s.secondColour = {0, 0, 0};
    s.tiles = {{.name = "floor", .colour = 0x00C86432}};
    s.elements = {{.tile = "floor", .at = {{0, 0, 0}}}};
    return s;
}

struct Frame {
    int32_t width, height;
    std::vector<uint32_t> pixels;
    Frame(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0xDEADBEEFu) {}
    size_t opaque() const
    {
        size_t n = 0;
        for (uint32_t p : pixels)
            n += (p >> 24) == 255;
        return n;
    }
};

TEST(WorldView, TilesTouchingTheViewAreNotDrawn)
{
    auto l = load(floorScene());
    ASSERT_EQ(l->world.map.placed.size(), 1u);
    const PlacedTile& t = l->world.map.placed[0];
    Frame f(64, 64);
    struct Case {
        int64_t cameraX, cameraY;
        size_t tiles;
    } cases[] = {
        {t.right, t.top, 0},        // the view starts where the tile ends
        {t.right - 1, t.top, 1},    // one pixel column of it
        {t.left - 64, t.top, 0},    // the view ends where the tile starts
        {t.left - 63, t.top, 1},
        {t.left, t.bottom, 0},
        {t.left, t.bottom - 1, 1},
        {t.left, t.top - 64, 0},
    };
    for (const Case& c : cases) {
        ViewCounts counts = drawWorld(l->world, f.pixels.data(), f.width, f.height, c.cameraX, c.cameraY);
        EXPECT_EQ(counts.tiles, c.tiles) << c.cameraX << "," << c.cameraY;
        EXPECT_EQ(counts.entities, 0u);
        EXPECT_EQ(counts.sorted, 0u);
        // The buffer is cleared to 0 first; a drawn tile leaves opaque pixels.
        EXPECT_EQ(f.opaque() > 0, c.tiles > 0);
        for (uint32_t p : f.pixels)
            ASSERT_TRUE(p == 0 || p == 0xFF3264C8u) << std::hex << p; // (200, 100, 50, 255)
    }
}

kit::Scene entityScene()
{
    kit::Scene s = floorScene();
    s.sprites = {{kBoxSprite, kit::boxSprite({{"default", 1, {}}}, 1, 16, 12)}};
    s.templates = {{"entities/box.ent", "Actor", kit::actorProps("Box", kBoxSprite)}};
    // Two boxes: the first nearer the viewer (a smaller x + z) and lower on
    // screen, partly over the second.
    s.placements = {
        {.className = "Actor", .entPath = "entities/box.ent", .metres = kit::units(8, 0, 8)},
        {.className = "Actor", .entPath = "entities/box.ent", .metres = kit::units(9, 0, 9)},
    };
    return s;
}

TEST(WorldView, PickingTakesTheTopmostOpaquePixel)
{
    auto l = load(entityScene());
    GameWorld& w = l->world;
    ASSERT_EQ(w.entities.size(), 2u);
    const int64_t camX = -100, camY = -200;
    Frame f(200, 300);
    ViewCounts counts = drawWorld(w, f.pixels.data(), f.width, f.height, camX, camY);
    ASSERT_EQ(counts.entities, 2u);
    EXPECT_EQ(counts.sorted, 2u);
    ASSERT_EQ(w.view.drawn.size(), 2u);
    EXPECT_EQ(w.view.drawn.back(), 0); // the nearer one is drawn last

    // A point both rectangles hold: the 12 pixel high boxes on the anchors
    // (0, -48) and (0, -54) overlap over y -60 .. -55.
    const Entity& front = w.entities[0];
    int64_t x = front.screenPos[0] + 4, y = front.screenRect[1] + 1;
    ASSERT_EQ(y, -59);
    ASSERT_LT(y, w.entities[1].screenRect[3]);
    EXPECT_EQ(entityAt(w, x - camX, y - camY, camX, camY), 0);
    EXPECT_EQ(entityAt(w, -1000, -1000, camX, camY), -1);
    // Half-open: the right and bottom edges are outside.
    EXPECT_EQ(entityAt(w, front.screenRect[2] - camX, y - camY, camX, camY), -1);

    // A transparent pixel of the front one falls through to the one behind.
    auto holed = std::make_shared<Image>(*w.entities[0].layerImages[0]);
    int64_t ix = x - (front.screenPos[0] + front.layers[0].x), iy = y - (front.screenPos[1] + front.layers[0].y);
    holed->pixels[(size_t(iy) * size_t(holed->width) + size_t(ix)) * 4 + 3] = 0;
    w.entities[0].layerImages[0] = holed;
    EXPECT_EQ(entityAt(w, x - camX, y - camY, camX, camY), 1);

    // Inert and removed entities are never picked; a removed one is listed
    // but not drawn.
    w.entities[1].inert = true;
    EXPECT_EQ(entityAt(w, x - camX, y - camY, camX, camY), -1);
    w.entities[1].inert = false;
    w.entities[0].removed = true;
    w.entities[1].removed = true;
    Frame empty(200, 300);
    counts = drawWorld(w, empty.pixels.data(), empty.width, empty.height, camX, camY);
    EXPECT_EQ(counts.entities, 2u);
    EXPECT_EQ(entityAt(w, x - camX, y - camY, camX, camY), -1);
    EXPECT_LT(empty.opaque(), f.opaque());
}

TEST(WorldView, DecalsUseTheirKindsSpriteAndAreOpaque)
{
    kit::Scene s = floorScene();
    s.sprites = {{"sprites/impactfx/BloodSpurting.spr", kit::boxSprite({{"default", 3, {}}}, 1, 6, 4)}};
    auto l = load(s);
    GameWorld& w = l->world;
    Frame plain(100, 100);
    drawWorld(w, plain.pixels.data(), plain.width, plain.height, -50, -50);
    size_t before = plain.opaque();

    addDecal(w.view, {{0, 0, 0}, {0, 0}, 7, 12345}); // kind 7 shows as the spurting kind
    Frame spurt(100, 100);
    drawWorld(w, spurt.pixels.data(), spurt.width, spurt.height, -50, -50);
    // The 6 x 4 box stands on the anchor (0, 0): screen x -3 .. 2, y -4 .. -1.
    size_t newlyOpaque = 0;
    for (int y = 46; y < 50; y++)
        for (int x = 47; x < 53; x++) {
            size_t i = size_t(y) * 100 + size_t(x);
            EXPECT_EQ(spurt.pixels[i] >> 24, 255u) << x << "," << y;
            newlyOpaque += (plain.pixels[i] >> 24) != 255;
        }
    EXPECT_EQ(spurt.opaque(), before + newlyOpaque);

    w.view.decals = {{{0, 0, 0}, {0, 0}, 3, 12345}}; // pools: no such sprite here
    Frame pools(100, 100);
    drawWorld(w, pools.pixels.data(), pools.width, pools.height, -50, -50);
    EXPECT_EQ(pools.pixels, plain.pixels);

    for (int i = 0; i < 1030; i++)
        addDecal(w.view, {{i, 0, 0}, {0, 0}, 0, uint32_t(i)});
    ASSERT_EQ(w.view.decals.size(), kMaxDecals);
    EXPECT_EQ(w.view.decals.front().position[0], 6); // the newest 1024 are kept
}

} // namespace
