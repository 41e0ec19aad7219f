// Tile prototypes and placed tiles, from kit-made tile files and maps.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/resources.h"
#include "data/mission.h"
#include "data/placing.h"
#include "kit/esh.h"
#include "kit/map_writer.h"
#include "kit/tile_writer.h"
#include "kit/tree.h"
#include "kit/world.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Puts a tile under tiles/<name>.til; the map's prototype names are found through this path, so a
// name with no such file ends up with the error "not found".
kit::TreeEntry tileFile(const std::string& name, const kit::TileSpec& spec)
{
    return {.path = "tiles/" + name + ".til", .data = kit::tileBytes(spec)};
}

// One frame of w by h pixels with zero offsets and a two-colour palette; the floor keeps the
// default surface 1 and the crate passes 0.
kit::TileSpec oneFrame(uint32_t w, uint32_t h, uint8_t surface = 1)
{
    kit::TileSpec t;
    t.surface = surface;
    t.frames = {{kit::tileFrameZar(w, h, 1), 0, 0}};
    t.palette = {0x00FF0000, 0x0000FF00};
    return t;
}

// An element on prototype proto, an index into map.names where 0 is the empty prototype, with min
// and max corners; flag 0x80 makes the element count as invisible.
kit::MapElementSpec box(int16_t proto, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                        uint16_t flags = 0)
{
    kit::MapElementSpec e;
    e.prototype = proto;
    e.flags = flags;
    e.min[0] = x0, e.min[1] = y0, e.min[2] = z0;
    e.max[0] = x1, e.max[1] = y1, e.max[2] = z1;
    return e;
}

// Holds the result of load, whose ASSERT can only return early from a void function, leaving ok
// false.
struct Loaded {
    bool ok = false;
    std::string error;
    World world;
};

// Writes the tiles and a mission with `map`, then loads it.
void load(const kit::MapSpec& map, const std::vector<kit::TreeEntry>& tiles, Loaded& out)
{
    // The files are written under core, which is mounted as the resource root, and every search
    // root points there, so tiles and the mission resolve from the same tree.
    testing_support::TempDir t;
    std::vector<kit::TreeEntry> files = tiles;
    kit::WorldBlob blob;
    blob.add(kit::mapManagerBytes(map));
    files.push_back({.path = "m.mis", .data = kit::worldFile(blob.data)});
    ASSERT_TRUE(kit::writeTree(t / "core", files));
    ResourceIndex index;
    std::string errors;
    index.mountRoot(t / "core", errors);
    MissionOptions options;
    options.tilesRoot = options.spritesRoot = options.entsRoot = t / "core";
    out.ok = loadMission(out.world, index, t / "core/m.mis", options, out.error);
}

std::string summaryHead(const World& w)
{
    // Keeps the tile part of the summary, up to the ';' that starts the script counts.
    return w.summary.substr(0, w.summary.find(';'));
}

// The crate has flag 0x80, so it counts as invisible and stays out of placed, leaving the three
// floors at y 0, 3 and 5. The expected values follow top = -7*minY - 3*(minX+minZ), keyFront =
// 7*(maxX+maxZ) - 6*minY and keyBack = 7*(minX+minZ) - 6*minY: for y 3 that gives -21, 56 - 18 =
// 38 and -18. The screen is 10 wide, the frame width, and 40 high: tops from -35 to 0 plus the
// 5-pixel frame height.
TEST(TilePlacing, FloorsRaisedPiecesAndInvisibleTiles)
{
    kit::MapSpec map;
    map.names = {"", "floor", "crate"};
    map.records.resize(2);
    map.records[0].surface = 1;
    map.records[1].surface = 0;
    map.regions = {{.elements = {box(1, 0, 0, 0, 4, 0, 4), box(1, 0, 3, 0, 4, 3, 4), box(1, 0, 5, 0, 4, 5, 4),
                                 box(2, 1, 0, 1, 2, 2, 2, 0x80)}}};
    Loaded l;
    load(map, {tileFile("floor", oneFrame(10, 5)), tileFile("crate", oneFrame(3, 3, 0))}, l);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(summaryHead(l.world), "tiles 2/2 protos (0 animated), 3 placed (1 invisible, 0 roof)");
    const std::vector<PlacedTile>& p = l.world.placed;
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ((std::vector<int64_t>{p[0].top, p[1].top, p[2].top}), (std::vector<int64_t>{0, -21, -35}));
    EXPECT_EQ((std::vector<bool>{p[0].flat, p[1].flat, p[2].flat}), (std::vector<bool>{true, false, true}));
    EXPECT_EQ((std::vector<int64_t>{p[0].keyFront, p[1].keyFront, p[2].keyFront}), (std::vector<int64_t>{56, 38, 26}));
    EXPECT_EQ((std::vector<int64_t>{p[0].keyBack, p[1].keyBack, p[2].keyBack}), (std::vector<int64_t>{0, -18, -30}));
    EXPECT_EQ(l.world.screenMaxX - l.world.screenMinX, 10);
    EXPECT_EQ(l.world.screenMaxY - l.world.screenMinY, 40);
}

// Version 7 still loads while 5 is rejected with tag and version in the message. Failed prototypes
// stay in the list with their error, so p is indexed like the map's names. Of the 7 placed
// prototypes only new, old and water load, so only their 3 elements are placed, and water is the
// one animated; "unused" is named but placed by nothing.
TEST(TilePlacing, PrototypeFailuresAreKeptAndCounted)
{
    kit::TileSpec old = oneFrame(4, 4);
    old.version = 7;
    kit::TileSpec tooOld = oneFrame(4, 4);
    tooOld.version = 5;
    kit::TileSpec none = oneFrame(4, 4);
    none.frames.clear();
    kit::TileSpec tooMany = oneFrame(4, 4);
    tooMany.frameCount = 4097;
    kit::TileSpec water = oneFrame(4, 4);
    // Frames 1 to 3 get offsets (i, -i), so frame 2 lies 2 right and 2 up from frame 0.
    for (int i = 1; i < 4; i++)
        water.frames.push_back({kit::tileFrameZar(4, 4, 0), i, -i});
    kit::MapSpec map;
    map.names = {"", "new", "old", "tooold", "none", "toomany", "water", "missing", "unused"};
    map.regions = {{.elements = {}}};
    for (int16_t j = 1; j <= 7; j++)
        map.regions[0].elements.push_back(box(j, 4 * j, 0, 0, 4 * j + 4, 0, 4));
    Loaded l;
    load(map,
         {tileFile("new", oneFrame(4, 4)), tileFile("old", old), tileFile("tooold", tooOld), tileFile("none", none),
          tileFile("toomany", tooMany), tileFile("water", water), tileFile("unused", oneFrame(4, 4))},
         l);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(summaryHead(l.world), "tiles 3/7 protos (1 animated), 3 placed (0 invisible, 0 roof)");
    const std::vector<TilePrototype>& p = l.world.prototypes;
    EXPECT_EQ(p[3].error, "Unknown tile file type: tag='<tile>' version=5");
    EXPECT_EQ(p[4].error, "no frames");
    EXPECT_EQ(p[5].error, "implausible tiledata frame count 4097");
    EXPECT_EQ(p[7].error, "not found");
    EXPECT_FALSE(p[8].loaded); // used by nothing, never loaded
    EXPECT_EQ(p[8].error, "");

    // Four frames at tick 10 show frame 2, moved by its offset relative to frame 0's.
    const TilePrototype& w = p[6];
    ASSERT_EQ(w.frameCount, 4u);
    EXPECT_EQ(animatedFrame(w, 10), 2u);
    // Finds the placed water element so its shifted rectangle can be compared with it.
    const PlacedTile* placedWater = nullptr;
    for (const PlacedTile& t : l.world.placed)
        if (t.prototype == 6)
            placedWater = &t;
    ASSERT_NE(placedWater, nullptr);
    PlacedTile moved = animatedRectangle(*placedWater, w, 10);
    EXPECT_EQ(moved.left - placedWater->left, 2);
    EXPECT_EQ(moved.top - placedWater->top, -2);
}

TEST(TilePlacing, EdgeMaps)
{
    // Only the empty prototype: elements on it draw nothing.
    kit::MapSpec empty;
    empty.regions = {{.elements = {box(0, 0, 0, 0, 4, 0, 4)}}};
    Loaded l;
    load(empty, {}, l);
    ASSERT_TRUE(l.ok) << l.error;
    EXPECT_EQ(summaryHead(l.world), "tiles 0/0 protos (0 animated), 0 placed (0 invisible, 0 roof)");
    EXPECT_EQ(l.world.screenMaxX, 0);

    // Coordinates near the int32 limits give exact 64-bit keys.
    kit::MapSpec far;
    far.names = {"", "floor"};
    // These are the corner formulas from the first test worked in 64 bits: 7 * (2 * INT32_MAX) and
    // 6 * INT32_MIN each lie far outside int32.
    far.regions = {{.elements = {box(1, INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX)}}};
    Loaded f;
    load(far, {tileFile("floor", oneFrame(2, 2))}, f);
    ASSERT_TRUE(f.ok) << f.error;
    ASSERT_EQ(f.world.placed.size(), 1u);
    EXPECT_EQ(f.world.placed[0].keyFront, 7 * (2 * int64_t(INT32_MAX)) - 6 * int64_t(INT32_MIN));
    EXPECT_EQ(f.world.placed[0].top, -7 * int64_t(INT32_MIN) - 3 * (2 * int64_t(INT32_MAX)));

    // A layout error fails the load.
    kit::MapSpec bad;
    bad.names = {"", "a", "b"};
    // The names hold indexes 0 to 2, so prototype 3 in region 1 is out of range; the load fails on
    // the layout even with no tile files at all.
    bad.regions = {{.elements = {}}, {.elements = {box(3, 0, 0, 0, 1, 1, 1)}}};
    Loaded b;
    load(bad, {}, b);
    EXPECT_FALSE(b.ok);
    EXPECT_EQ(b.error, "region 1: prototype id 3 out of range");
}

// The cases move one element around the rule's point at (64, 0, 64). Removal needs an enabled
// rule, as a default RoofRule removes nothing here, a broad prototype, an element starting 8 or
// more above the point (7 is not enough), starting far enough before the point in x and z, and its
// centre inside the cone.
TEST(RoofRule, RemovesBroadTilesHighAboveThePoint)
{
    TileHeader broad, narrow;
    broad.sizeX = 5, broad.sizeZ = 1;
    narrow.sizeX = 2, narrow.sizeZ = 2;
    const RoofRule at{true, 64, 0, 64, 3.0};
    struct Case {
        const char* what;
        MapElement e;
        const TileHeader& proto;
        RoofRule rule;
        bool removed;
    };
    auto el = [](int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
        MapElement e;
        e.prototype = 1;
        e.min[0] = x0, e.min[1] = y0, e.min[2] = z0, e.max[0] = x1, e.max[1] = y1, e.max[2] = z1;
        return e;
    };
    // For the cone cases the limit with factor 3.0 is (9 * 3)^2 = 729, above 50, so the element
    // goes; with 0.7 it is 6.3^2 = 39.69, below 50, so it stays.
    const Case cases[] = {
        {"roof over the point", el(48, 12, 48, 80, 13, 80), broad, at, true},
        {"8 above", el(48, 8, 48, 80, 9, 80), broad, at, true},
        {"7 above", el(48, 7, 48, 80, 8, 80), broad, at, false},
        {"2 above", el(48, 2, 48, 80, 3, 80), broad, at, false},
        {"no --inside", el(48, 12, 48, 80, 13, 80), broad, RoofRule{}, false},
        {"narrow prototype", el(48, 12, 48, 80, 13, 80), narrow, at, false},
        {"starts at x - 4", el(60, 12, 48, 80, 13, 80), broad, at, false},
        {"starts at z - 4", el(48, 12, 60, 80, 13, 80), broad, at, false},
        // centre (59, 59): 5^2 + 5^2 = 50 against ((9 - 0) x K)^2
        {"inside the cone", el(54, 8, 54, 64, 9, 64), broad, at, true},
        {"cone too narrow", el(54, 8, 54, 64, 9, 64), broad, RoofRule{true, 64, 0, 64, 0.7}, false},
        {"centre truncates toward zero", el(-5, 8, -5, 0, 9, 0), broad, RoofRule{true, 0, 0, 0, 0.0}, false},
        // (2^31 x 3)^2 against 2 x (2^31 + 64)^2: squares in 64-bit integers would wrap
        {"huge corners", el(INT32_MIN, 8, INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MIN + 1), broad, at, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roofRemoved(c.e, c.proto, c.rule), c.removed) << c.what;
}

// At (10, 5) both proto-1 elements spanning x 0..10 cover the point on their edge, and the result
// is 4, the lower of their y values 12 and 4. The proto-0 element at -9 is ignored and the one at
// x 20..30 does not cover the point. At x 15 nothing covers it and the result is 0.
TEST(RoofRule, InsidePointFloor)
{
    MapLayout layout;
    auto add = [&](int16_t proto, int32_t x0, int32_t y0, int32_t x1) {
        MapElement e;
        e.prototype = proto;
        e.min[0] = x0, e.min[1] = y0, e.min[2] = 0, e.max[0] = x1, e.max[1] = y0 + 1, e.max[2] = 10;
        layout.elements.push_back(e);
    };
    add(1, 0, 12, 10);
    add(1, 0, 4, 10);
    add(0, 0, -9, 10);  // the empty prototype does not count
    add(1, 20, -3, 30); // elsewhere
    EXPECT_EQ(insidePointY(layout, 10, 5), 4);
    EXPECT_EQ(insidePointY(layout, 15, 5), 0);
}

// The report goes to stderr only while KESTRUNE_ANIM_TILES is set; its line names proto 1 and its
// tile, the 2 frames, both placements and the first one's min corner 8,0,12. The variable is unset
// after each load so no later test sees it.
TEST(TilePlacing, AnimatedTilesAreReportedOnRequest)
{
    kit::TileSpec water = oneFrame(4, 4);
    water.frames.push_back({kit::tileFrameZar(4, 4, 0), 1, 1});
    kit::MapSpec map;
    map.names = {"", "water"};
    map.regions = {{.elements = {box(1, 8, 0, 12, 12, 0, 16), box(1, 0, 0, 0, 4, 0, 4)}}};
    for (bool on : {true, false}) {
        if (on)
            setenv("KESTRUNE_ANIM_TILES", "1", 1);
        testing::internal::CaptureStderr();
        Loaded l;
        load(map, {tileFile("water", water)}, l);
        std::string err = testing::internal::GetCapturedStderr();
        unsetenv("KESTRUNE_ANIM_TILES");
        ASSERT_TRUE(l.ok) << l.error;
        EXPECT_EQ(err, on ? "animated tile proto 1  water  frames 2  placements 2  first 8,0,12\n" : "");
    }
}

} // namespace
