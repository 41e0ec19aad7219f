/*
 * Tests readMapLayout on <mapManager> blocks that kit::mapManagerBytes builds from a MapSpec,
 * usually placed in world data after a zone block. sample supplies three prototype names, two tile
 * records and three regions; each test changes a copy and checks either the parsed MapLayout or
 * the exact error. Failure tests also require that a failed read leaves the layout's names and
 * elements empty. A sweep cuts the block at every length from 14 bytes upward, and every cut must
 * fail.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/maplayout.h"
#include "kit/bytes.h"
#include "kit/map_writer.h"
#include "kit/world.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an element whose box spans 4 units in x and z and is flat in y, so max is derived from
// min.
kit::MapElementSpec element(int16_t prototype, int32_t x, int32_t y, int32_t z)
{
    kit::MapElementSpec e;
    e.prototype = prototype;
    e.min[0] = x;
    e.min[1] = y;
    e.min[2] = z;
    e.max[0] = x + 4;
    e.max[1] = y;
    e.max[2] = z + 4;
    return e;
}

// Names "", floor, crate; two regions, the second one empty, then a third.
kit::MapSpec sample()
{
    kit::MapSpec m;
    m.names = {"", "floor", "crate"};
    // Two tile records for floor and crate; the reader returns three, with a record for the empty
    // name at index 0 in front of them.
    m.records.resize(2);
    m.records[0].sizeX = 10;
    m.records[0].sizeZ = 5;
    m.records[0].words[2] = 0xDEADBEEF;
    m.records[0].material = 7;
    m.records[0].flags = 0x1234;
    m.records[1].surface = 0;
    m.regions.resize(3);
    m.regions[0].elements = {element(1, 0, 0, 0), element(1, 0, 3, 0)};
    // Across all regions the prototypes are 1, 1, 2 and 0, which gives the use counts {1, 2, 1}
    // checked below.
    m.regions[2].elements = {element(2, -8, 5, 12), element(0, 1, 2, 3)};
    return m;
}

// The block inside world data, between other blocks as the game lays them out.
Bytes inWorld(const kit::MapSpec& m)
{
    // The zone block comes first, so the reader must search for the mapManager block rather than
    // read it from offset zero.
    return kit::WorldBlob().add(kit::zoneBlock("House", 0, 0, 0, 1, 1, 1)).add(kit::mapManagerBytes(m)).data;
}

// Fails the test if the read succeeds or leaves names or elements behind, then returns the
// message.
std::string readError(const Bytes& blob)
{
    MapLayout layout;
    std::string err;
    EXPECT_FALSE(readMapLayout(blob, layout, err));
    EXPECT_TRUE(layout.elements.empty() && layout.names.empty()) << err;
    return err;
}

TEST(MapLayout, ReadsEveryField)
{
    kit::MapSpec m = sample();
    m.ambient[1] = 0.25f;
    m.secondColour[2] = 2;
    m.headerWords[0] = 11;
    m.headerWords[8] = 99;
    m.regionWords[5] = 0xABCDEF01;
    kit::MapElementSpec& crate = m.regions[2].elements[0];
    crate.flags = 0x80;
    crate.extra[6] = -77;
    for (int i = 0; i < 6; i++)
        crate.tail[i] = uint8_t(0xF0 + i);
    MapLayout l;
    std::string err;
    ASSERT_TRUE(readMapLayout(inWorld(m), l, err)) << err;
    EXPECT_EQ(l.version, 50u);
    EXPECT_EQ(l.ambient[1], 0.25f);
    EXPECT_EQ(l.secondColour[2], 2.0f);
    EXPECT_EQ(l.headerWords[0], 11u);
    EXPECT_EQ(l.headerWords[8], 99u);
    EXPECT_EQ(l.regionWords[5], 0xABCDEF01u);
    // capacity reads as 4, the number of elements in sample.
    EXPECT_EQ(l.capacity, 4);
    EXPECT_EQ(l.names, (std::vector<std::string>{"", "floor", "crate"}));
    ASSERT_EQ(l.records.size(), 3u);
    const TileHeader& floor = l.records[1];
    // sample never sets floor's sizeY or surface, and both read back as 1.
    EXPECT_EQ((std::vector<int>{floor.version, floor.sizeX, floor.sizeY, floor.sizeZ, floor.surface, floor.material,
                                floor.flags}),
              (std::vector<int>{10, 10, 1, 5, 1, 7, 0x1234}));
    EXPECT_EQ(floor.words[2], 0xDEADBEEFu);
    EXPECT_EQ(l.records[2].surface, 0);
    // useCounts is indexed by prototype id.
    EXPECT_EQ(l.useCounts, (std::vector<uint32_t>{1, 2, 1}));

    ASSERT_EQ(l.regions.size(), 3u);
    struct RegionRow {
        uint32_t first, count;
    } regions[] = {{0, 2}, {2, 0}, {2, 2}};
    for (size_t k = 0; k < 3; k++) {
        EXPECT_EQ(l.regions[k].version, 8u);
        EXPECT_EQ(l.regions[k].firstElement, regions[k].first) << k;
        EXPECT_EQ(l.regions[k].elementCount, regions[k].count) << k;
    }

    ASSERT_EQ(l.elements.size(), 4u);
    struct ElementRow {
        int16_t prototype;
        uint32_t region;
        int32_t minY;
    } rows[] = {{1, 0, 0}, {1, 0, 3}, {2, 2, 5}, {0, 2, 2}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(l.elements[i].prototype, rows[i].prototype) << i;
        EXPECT_EQ(l.elements[i].region, rows[i].region) << i;
        EXPECT_EQ(l.elements[i].min[1], rows[i].minY) << i;
    }
    const MapElement& e = l.elements[2];
    // Element 2 was built at (-8, 5, 12), so its max is (-4, 5, 16); extra[0] was left at 0 and
    // extra[6] set to -77.
    EXPECT_EQ((std::vector<int32_t>{e.min[0], e.min[2], e.max[0], e.max[1], e.max[2], e.extra[0], e.extra[6]}),
              (std::vector<int32_t>{-8, 12, -4, 5, 16, 0, -77}));
    EXPECT_EQ(e.flags, 0x80);
    EXPECT_EQ(Bytes(e.tail, e.tail + 6), (Bytes{0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5}));
    // An element whose tail was never set reads back as six zero bytes.
    EXPECT_EQ(Bytes(l.elements[0].tail, l.elements[0].tail + 6), Bytes(6, 0));
}

TEST(MapLayout, LoadsOddButValidMaps)
{
    struct Row {
        const char* name;
        std::function<void(kit::MapSpec&)> change;
        size_t elements;
    } rows[] = {
        {"capacity 0xFFFFFFFF, one element",
         [](kit::MapSpec& m) {
             // The capacity word does not limit how many elements are read; the next two rows load
             // all 4 elements with capacity 0x7FFFFFFF and 0.
             m.capacity = 0xFFFFFFFF;
             m.regions = {{}};
             m.regions[0].elements = {element(1, 0, 0, 0)};
         },
         1},
        {"capacity 0x7FFFFFFF", [](kit::MapSpec& m) { m.capacity = 0x7FFFFFFF; }, 4},
        {"capacity 0 with elements", [](kit::MapSpec& m) { m.capacity = 0; }, 4},
        {"only empty regions", [](kit::MapSpec& m) { m.regions.assign(5, {}); }, 0},
        {"no regions", [](kit::MapSpec& m) { m.regions.clear(); }, 0},
        {"P = 1, elements on prototype 0",
         [](kit::MapSpec& m) {
             m.names = {""};
             m.regions = {{}};
             m.regions[0].elements = {element(0, 1, 1, 1), element(0, 2, 2, 2)};
         },
         2},
    };
    for (const Row& row : rows) {
        kit::MapSpec m = sample();
        row.change(m);
        MapLayout l;
        std::string err;
        ASSERT_TRUE(readMapLayout(inWorld(m), l, err)) << row.name << ": " << err;
        EXPECT_EQ(l.elements.size(), row.elements) << row.name;
        // Reserving follows the bytes, never the stored word alone.
        EXPECT_LE(l.elements.capacity(), std::max<size_t>(row.elements, inWorld(m).size() / 62)) << row.name;
        size_t used = 0;
        for (uint32_t n : l.useCounts)
            used += n;
        EXPECT_EQ(used, row.elements) << row.name;
    }
}

TEST(MapLayout, KeepsCoordinatesAsRead)
{
    kit::MapSpec m = sample();
    m.regions = {{}};
    // Elements carry the int32 extremes, which the reader keeps without clamping.
    m.regions[0].elements = {element(2, INT32_MIN, INT32_MAX, -1)};
    MapLayout l;
    std::string err;
    ASSERT_TRUE(readMapLayout(inWorld(m), l, err)) << err;
    ASSERT_EQ(l.elements.size(), 1u);
    EXPECT_EQ(l.elements[0].min[0], INT32_MIN);
    EXPECT_EQ(l.elements[0].min[1], INT32_MAX);
    EXPECT_EQ(l.elements[0].min[2], -1);
    // element() added 4 to INT32_MIN; the expectation computes the same value through unsigned
    // arithmetic.
    EXPECT_EQ(l.elements[0].max[0], int32_t(uint32_t(INT32_MIN) + 4u));
}

TEST(MapLayout, FailsWithItsMessages)
{
    // Region versions 1 and 7 name an unported loader, while 0, 9 and a wrongly cased tag fail the
    // tag check, quoting tag and version as read. Map versions 1 and 49 report the pre-50 path,
    // and 0 and 51 are unknown. Prototype ids must lie in 0..2 for three names.
    struct Row {
        std::function<void(kit::MapSpec&)> change;
        std::string expected;
    } rows[] = {
        {[](kit::MapSpec& m) { m.regions[0].version = 7; },
         "region 0: version 7 uses LoadTileLightSourceListFromStream, not ported"},
        {[](kit::MapSpec& m) { m.regions[2].version = 1; },
         "region 2: version 1 uses LoadTileLightSourceListFromStream, not ported"},
        {[](kit::MapSpec& m) { m.regions[1].version = 9; }, "region 1: expected <region> 1..8, got '<region>' 9"},
        {[](kit::MapSpec& m) { m.regions[0].version = 0; }, "region 0: expected <region> 1..8, got '<region>' 0"},
        {[](kit::MapSpec& m) { m.regions[0].tag = "<Region>"; }, "region 0: expected <region> 1..8, got '<Region>' 8"},
        {[](kit::MapSpec& m) { m.version = 49; },
         "<mapManager> version 49 uses the pre-50 DeserializeMapFromStream path, not ported"},
        {[](kit::MapSpec& m) { m.version = 1; },
         "<mapManager> version 1 uses the pre-50 DeserializeMapFromStream path, not ported"},
        {[](kit::MapSpec& m) { m.version = 51; }, "Unknown tile file type: <mapManager> version 51"},
        {[](kit::MapSpec& m) { m.version = 0; }, "Unknown tile file type: <mapManager> version 0"},
        {[](kit::MapSpec& m) { m.regions[2].elements[0].prototype = 3; }, "region 2: prototype id 3 out of range"},
        {[](kit::MapSpec& m) { m.regions[0].elements[1].prototype = -1; }, "region 0: prototype id -1 out of range"},
        {[](kit::MapSpec& m) { m.prototypeCount = 0; }, "bad prototype count"},
        {[](kit::MapSpec& m) { m.prototypeCount = 100001; }, "bad prototype count"},
        {[](kit::MapSpec& m) { m.records[1].version = 9; }, "prototype 2: expected <tile> 10, got '<tile>' 9"},
        {[](kit::MapSpec& m) { m.records[0].tag = "<tiles>"; }, "prototype 1: expected <tile> 10, got '<tiles>' 10"},
        {[](kit::MapSpec& m) { m.regionCount = 1000001; }, "bad region count"},
        {[](kit::MapSpec& m) { m.regions[1].elementCount = 0x80000000; }, "bad region element count"},
        {[](kit::MapSpec& m) { m.regions[2].elementCount = 3; }, "truncated region 2"},
    };
    for (const Row& row : rows) {
        kit::MapSpec m = sample();
        row.change(m);
        // Rows feed the bare block without world data, and readMapLayout still locates it.
        EXPECT_EQ(readError(kit::mapManagerBytes(m)), row.expected);
    }
    // World data without any mapManager block, an empty blob and a bare tag all report the same
    // missing section.
    EXPECT_EQ(readError(kit::WorldBlob().add(kit::zoneBlock("House", 0, 0, 0, 1, 1, 1)).data),
              "no <mapManager> section");
    EXPECT_EQ(readError({}), "no <mapManager> section");
    // The search wants at least one byte after the tag's NUL.
    Bytes bare;
    kit::putCStr(bare, "<mapManager>");
    EXPECT_EQ(readError(bare), "no <mapManager> section");
}

TEST(MapLayout, FailsOnEveryCut)
{
    // Where the pieces end: the tag and version 16, the colours 40, the header
    // words 76, the count 80, the names 102, record 1's header 112, its record 135.
    struct Row {
        // cutAt makes mapManagerBytes stop after that many bytes.
        int64_t cutAt;
        std::string expected;
    } rows[] = {
        {14, "Unknown tile file type: <mapManager> version 0"},
        {40, "bad prototype count"},
        {78, "bad prototype count"},
        {90, "truncated prototype name table"},
        {110, "prototype 1: expected <tile> 10, got '<tile>' 0"},
        {120, "truncated prototype record"},
    };
    for (const Row& row : rows) {
        kit::MapSpec m = sample();
        // Each listed cut lands inside the piece named in the expected message; a cut at 14 falls
        // inside the version word.
        m.cutAt = row.cutAt;
        EXPECT_EQ(readError(kit::mapManagerBytes(m)), row.expected) << row.cutAt;
    }
    // Cutting anywhere fails and never crashes.
    kit::MapSpec m = sample();
    const size_t whole = kit::mapManagerBytes(m).size();
    // Starts at 14, the first cut in the table, and runs up to one byte short of the whole block.
    for (size_t cut = 14; cut < whole; cut++) {
        m.cutAt = int64_t(cut);
        MapLayout l;
        std::string err;
        EXPECT_FALSE(readMapLayout(kit::mapManagerBytes(m), l, err)) << cut;
        EXPECT_FALSE(err.empty()) << cut;
    }
}

TEST(MapLayout, KitEmptyBlockIsTheMinimalMap)
{
    // The bytes the world builder has always written for a map without tiles.
    Bytes expected;
    // Version 50, six colour floats, nine zero header words, then the prototype count and the
    // names.
    kit::putTagVersion(expected, "<mapManager>", 50);
    for (float f : {0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f})
        kit::putF32(expected, f);
    for (int i = 0; i < 9; i++)
        kit::putU32(expected, 0);
    // A prototype count of 1 with a single empty name, so even the minimal map has prototype 0.
    kit::putU32(expected, 1);
    kit::putLenString(expected, "");
    for (int i = 0; i < 8; i++)
        kit::putU32(expected, 0); // capacity, six region words, region count
    EXPECT_EQ(kit::emptyMapManager(), expected);

    MapLayout l;
    std::string err;
    // The reader yields one empty name, a use count of zero, and no regions or elements.
    ASSERT_TRUE(readMapLayout(kit::WorldBlob().add(kit::emptyMapManager()).data, l, err)) << err;
    EXPECT_EQ(l.names, std::vector<std::string>{""});
    EXPECT_EQ(l.useCounts, std::vector<uint32_t>{0});
    EXPECT_TRUE(l.elements.empty() && l.regions.empty());
    EXPECT_EQ(l.ambient[0], 0.5f);
    EXPECT_EQ(l.secondColour[0], 1.0f);
}

} // namespace
