// Sprite files made with kit: tables, lazily loaded image blocks, the choice
// of the first animation and the sequence recording.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/sprite.h"
#include "kit/sprite_writer.h"
#include "kit/zar_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A 2 x 1 picture of palette index 1, no palette of its own.
Bytes dot()
{
    // Width 2 and height 1 match the single run below: kind 1 with two data bytes, both palette
    // index 1, read as opaque palette pixels the way the ZAR tests decode kind 1.
    kit::ZarFile zar{.width = 2, .height = 1};
    zar.payload = kit::zarPayload({{.kind = 1, .count = 2, .data = {1, 1}}});
    return kit::zarBytes(zar);
}

// Every (frame, direction, layer) present, its x naming it, so a test can
// tell whether an image landed where the block's order puts it.
kit::SpriteCollectionSpec full(const std::string& name, int frames, uint32_t dirs, unsigned version)
{
    kit::SpriteCollectionSpec c{.name = name, .frames = frames, .directions = dirs, .blockVersion = version};
    // Layer l's palette is {0, 0x102030 + l}. Index 1 of dot() decodes through it, so layer 3
    // yields 0x102033, as checked in LoadsBothBlockOrdersLazily.
    for (int l = 0; l < 4; l++)
        c.palettes[size_t(l)] = {0, 0x102030u + uint32_t(l)};
    // Images are pushed frame-major, then direction, then layer. The x value encodes all three:
    // frame 2, direction 1, layer 3 gives 213. The y value is minus the layer.
    for (int f = 0; f < frames; f++)
        for (int d = 0; d < int(dirs); d++)
            for (int l = 0; l < 4; l++)
                c.images.push_back({.frame = f, .direction = d, .layer = l, .x = f * 100 + d * 10 + l, .y = -l,
                                    .zar = dot()});
    return c;
}

kit::SpriteSpec twoCollections()
{
    kit::SpriteSpec s;
    // walk has six words but only five steps, and the parser pads stepTable with 0 up to the word
    // count. It decodes 0xFFFD together with the 80 after it, leaving five ops. Default's first
    // word, 1, is the start frame that ChoosesTheFirstAnimation expects.
    s.sequences = {{.name = "walk", .words = {0xFFFD, 80, 0, 1, 2, 0xFFFC}, .steps = {0, 0, .25f, .5f, .75f},
                    .collection = 1},
                   {.name = "Default", .words = {1, 0}, .collection = 0}};
    // still (2 frames x 3 directions, block version 1) and moving (3 x 2, version 2) differ in
    // both shape and block layout, so the tests can tell their images apart.
    s.collections = {full("still", 2, 3, 1), full("moving", 3, 2, 2)};
    return s;
}

struct Parsed {
    bool ok = false;
    std::string err;
    Sprite sprite;
};

// By default only the tables are read. With loadImages true, the parse also reads every
// collection's image block.
Parsed parse(const Bytes& bytes, bool loadImages = false)
{
    Parsed p;
    p.ok = parseSprite(bytes, p.sprite, loadImages, p.err);
    return p;
}

TEST(Sprite, ParsesTablesWithoutImages)
{
    kit::SpriteSpec spec = twoCollections();
    // Only the first of still's six rects (2 frames x 3 directions) is set here; the other five
    // come from the writer.
    spec.collections[0].rects = {{-1, -2, 3, 4}};
    Bytes bytes = kit::spriteBytes(spec);
    Parsed p = parse(bytes);
    ASSERT_TRUE(p.ok) << p.err;
    const Sprite& s = p.sprite;
    EXPECT_EQ(s.header, (SpriteHeader{{1, 2, 3}, {64, -7}, {4, 5, 6}}));
    ASSERT_EQ(s.sequences.size(), 2u);
    const Sequence& walk = s.sequences[0];
    EXPECT_EQ(walk.name, "walk");
    EXPECT_EQ(walk.wordCount, 6);
    EXPECT_EQ(walk.stepTable, (std::vector<float>{0, 0, .25f, .5f, .75f, 0}));
    ASSERT_EQ(walk.program.size(), 5u); // the delay takes its argument
    EXPECT_EQ(walk.program[0].op, 0xFFFD);
    EXPECT_EQ(walk.program[0].args[0], 80);
    EXPECT_EQ(walk.collectionId, 1);
    ASSERT_EQ(s.collections.size(), 2u);
    const SpriteCollection& still = s.collections[0];
    EXPECT_EQ(still.name, "still");
    EXPECT_EQ(still.frameCount, 2);
    EXPECT_EQ(still.directionCount, 3u);
    ASSERT_EQ(still.rects.size(), 6u);
    EXPECT_EQ(still.rects[0].x0, -1);
    EXPECT_EQ(still.rects[0].y1, 4);
    EXPECT_EQ(still.rects[5].x0, -16);
    ASSERT_LT(still.blockOffset, bytes.size());
    // blockOffset points at the image block's own tag, not past it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[still.blockOffset])), "<spranim_img>");
    // Without loadImages nothing of the block is read: there are no images, the collection is not
    // loaded and blockType stays 0.
    EXPECT_TRUE(still.images.empty());
    EXPECT_FALSE(still.loaded);
    EXPECT_EQ(still.blockType, 0);
    // The table ends right after the collection count: the first entry's tag follows.
    ASSERT_GT(s.tableEnd, 0u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[s.tableEnd])), "<spranim>");
}

TEST(Sprite, DecodesFramePrograms)
{
    struct Case {
        std::vector<uint16_t> words;
        std::vector<FrameOp> ops;
    };
    // 0xFFFB and 0x00FB take one argument, 0xFFD5 takes three, and 0xFFFC, 0xFFFF and 0x7FFF take
    // none. The trailing 2, 3 and 4 become ops with no arguments.
    const Case cases[] = {
        {{0xFFFB, 5, 2}, {{0xFFFB, {5, 0, 0}}, {2, {}}}},
        {{0x00FB, 7, 3}, {{0x00FB, {7, 0, 0}}, {3, {}}}}, // the low byte decides
        {{0xFFD5, 1, 2, 3, 4}, {{0xFFD5, {1, 2, 3}}, {4, {}}}},
        {{0xFFFE}, {{0xFFFE, {0, 0, 0}}}},               // missing arguments stay 0
        {{0xFFD5, 9}, {{0xFFD5, {9, 0, 0}}}},
        {{0xFFFC, 0xFFFF, 0x7FFF}, {{0xFFFC, {}}, {0xFFFF, {}}, {0x7FFF, {}}}},
    };
    for (const Case& c : cases) {
        kit::SpriteSpec spec;
        // A spec with one sequence and no collections still parses, so the words alone decide the
        // program.
        spec.sequences = {{.name = "q", .words = c.words}};
        Parsed p = parse(kit::spriteBytes(spec));
        ASSERT_TRUE(p.ok) << p.err;
        const auto& program = p.sprite.sequences[0].program;
        // The first word names the failing case in the message.
        ASSERT_EQ(program.size(), c.ops.size()) << c.words[0];
        for (size_t i = 0; i < program.size(); i++) {
            EXPECT_EQ(program[i].op, c.ops[i].op);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(program[i].args[k], c.ops[i].args[k]) << c.words[0] << " op " << i << " arg " << k;
        }
    }
}

// Counts that the rects after them do not back up.
kit::SpriteCollectionSpec noRects(int32_t frames, uint32_t dirs)
{
    // rectsWritten 0 and writeBlock false leave the counts in the entry with nothing after them,
    // so only the count checks can stop the parse.
    return {.name = "lies", .frames = frames, .directions = dirs, .rectsWritten = 0, .writeBlock = false};
}

TEST(Sprite, RefusesBadTables)
{
    struct Case {
        const char* what;
        std::function<void(kit::SpriteSpec&)> damage;
        int64_t cut; // keep this many bytes; -1: all
        const char* error;
    };
    // Parses the intact spec only to learn where the collection table ends. The result is ignored
    // because the cut cases start from an undamaged file.
    auto tableEnd = [](const kit::SpriteSpec& s) {
        Sprite sprite;
        std::string err;
        parseSprite(kit::spriteBytes(s), sprite, false, err);
        return int64_t(sprite.tableEnd);
    };
    // Counts are checked against the file size before any rects are read. 1000 x 3 rects of 16
    // bytes is 48000 bytes, more than this file holds. 0x7FFFFFFF squared times 16 is about 2^66,
    // beyond 64 bits, and must still be refused as implausible.
    const Case cases[] = {
        {"version 3", [](kit::SpriteSpec& s) { s.version = 3; }, -1,
         "not a <sprite> v4 stream (tag='<sprite>', version=3)"},
        {"other tag", [](kit::SpriteSpec& s) { s.tag = "<sprit>"; }, -1,
         "not a <sprite> v4 stream (tag='<sprit>', version=4)"},
        {"sequence count bit 31", [](kit::SpriteSpec& s) { s.sequenceCount = 0x80000001; }, -1, "bad sequence count"},
        {"sequence count past the file", [](kit::SpriteSpec& s) { s.sequenceCount = 100000; }, -1,
         "bad sequence count"},
        {"word count bit 15", [](kit::SpriteSpec& s) { s.sequences[0].wordCount = 0x8001; }, -1, "bad frame count"},
        {"words cut", [](kit::SpriteSpec& s) { s.sequences[0].wordCount = 30000; }, -1,
         "truncated sequence table: read past end"},
        {"collection count bit 31", [](kit::SpriteSpec& s) { s.collectionCount = 0x80000000; }, -1,
         "bad collection count"},
        {"collection count past the file", [](kit::SpriteSpec& s) { s.collectionCount = 1 << 20; }, -1,
         "bad collection count"},
        {"F negative", [](kit::SpriteSpec& s) { s.collections[0] = noRects(-1, 3); }, -1, "bad <spranim> counts"},
        {"D bit 31", [](kit::SpriteSpec& s) { s.collections[0] = noRects(2, 0x80000002); }, -1,
         "bad <spranim> counts"},
        {"F x D x 16 above the size", [](kit::SpriteSpec& s) { s.collections[0] = noRects(1000, 3); }, -1,
         "implausible <spranim> rect count"},
        {"F x D past 64 bits x 16", [](kit::SpriteSpec& s) { s.collections[0] = noRects(0x7FFFFFFF, 0x7FFFFFFF); },
         -1, "implausible <spranim> rect count"},
        {"cut in the rects", nullptr, -2, "truncated <spranim> rects"},
        {"cut in a collection entry", nullptr, -3, "truncated <spranim>: read past end"},
    };
    for (const Case& c : cases) {
        kit::SpriteSpec spec = twoCollections();
        if (c.damage)
            c.damage(spec);
        Bytes bytes = kit::spriteBytes(spec);
        // -2 keeps tableEnd + 120 bytes, which ends inside still's rects. -3 keeps tableEnd + 12,
        // which ends inside its entry header.
        if (c.cut == -2)
            bytes.resize(size_t(tableEnd(spec)) + 120);
        if (c.cut == -3)
            bytes.resize(size_t(tableEnd(spec)) + 12);
        Parsed p = parse(bytes);
        EXPECT_FALSE(p.ok) << c.what;
        EXPECT_EQ(p.err, c.error) << c.what;
    }
    // A bad collection header names the tag it found.
    Bytes bytes = kit::spriteBytes(twoCollections());
    // tableEnd is the '<' of the first entry's "<spranim>", so byte 3 is the 'r' and the tag
    // becomes "<spXanim>".
    bytes[size_t(tableEnd(twoCollections())) + 3] = 'X';
    EXPECT_EQ(parse(bytes).err, "bad <spranim> block (tag='<spXanim>')");
}

TEST(Sprite, BadRectWarnsAndIsKept)
{
    kit::SpriteSpec spec = twoCollections();
    // Rects read as x0, y0, x1, y1. The first has x0 5 past x1 4 and the second has y0 5 past y1
    // 4, so each warns once on stderr, prefixed by the collection name.
    spec.collections[0].rects = {{5, 0, 4, 1}, {0, 5, 1, 4}};
    testing::internal::CaptureStderr();
    Parsed p = parse(kit::spriteBytes(spec));
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(p.ok) << p.err;
    EXPECT_EQ(err, "warning: still: sprite with bad screen extents\n"
                   "warning: still: sprite with bad screen extents\n");
    // The parse still succeeds and keeps the inverted rect exactly as written.
    EXPECT_EQ(p.sprite.collections[0].rects[0].x0, 5);
}

// Checks that every image sits where its (frame, direction, layer) says.
void expectPlaced(const SpriteCollection& c)
{
    // Every frame and direction must have four layers, with no gaps.
    ASSERT_EQ(c.images.size(), size_t(c.frameCount) * c.directionCount * 4);
    for (int f = 0; f < c.frameCount; f++)
        for (int d = 0; d < int(c.directionCount); d++)
            for (int l = 0; l < 4; l++) {
                // spriteImageIndex maps (frame, direction, layer) into images and spriteImageLayer
                // maps back, whatever order the block stored them in.
                size_t j = spriteImageIndex(c, f, d, l);
                ASSERT_LT(j, c.images.size());
                EXPECT_TRUE(c.images[j].present);
                EXPECT_EQ(c.images[j].x, f * 100 + d * 10 + l) << c.name;
                EXPECT_EQ(spriteImageLayer(c, j), l);
            }
}

TEST(Sprite, LoadsBothBlockOrdersLazily)
{
    for (bool zlib : {false, true}) {
        kit::SpriteSpec spec = twoCollections();
        // Only moving is compressed here, and its loaded images must match either way.
        spec.collections[1].zlib = zlib;
        Bytes bytes = kit::spriteBytes(spec);
        Parsed p = parse(bytes);
        ASSERT_TRUE(p.ok) << p.err;
        SpriteCollection& moving = p.sprite.collections[1];
        // Loads a single collection, by index, after a tables-only parse.
        EXPECT_TRUE(loadCollectionImages(p.sprite, bytes, 1));
        EXPECT_TRUE(moving.loaded);
        // blockType is the block version as a character: moving was written with version 2 and
        // still with 1.
        EXPECT_EQ(moving.blockType, '2');
        EXPECT_EQ(moving.error, "");
        expectPlaced(moving);
        EXPECT_FALSE(p.sprite.collections[0].loaded); // only what was asked for
        EXPECT_TRUE(loadCollectionImages(p.sprite, bytes, 0));
        EXPECT_EQ(p.sprite.collections[0].blockType, '1');
        expectPlaced(p.sprite.collections[0]);
        // Layer palettes stand in for the pictures' own.
        std::vector<uint8_t> pixels;
        std::string err;
        // Frame 2, direction 1, layer 3. Index 1 of dot() goes through layer 3's palette,
        // 0x102033, giving R 0x10, G 0x20, B 0x33 at full alpha for both pixels.
        size_t j = spriteImageIndex(moving, 2, 1, 3);
        ASSERT_TRUE(decodeSpriteImage(moving, j, pixels, err)) << err;
        EXPECT_EQ(pixels, (std::vector<uint8_t>{0x10, 0x20, 0x33, 255, 0x10, 0x20, 0x33, 255}));
    }
}

TEST(Sprite, EndMarkerReverseOrderAndEmptyCollections)
{
    kit::SpriteSpec spec = twoCollections();
    // Only the first entry, then '<': the rest are empty, without an error.
    spec.collections[0].images.resize(1);
    // This collection has no frames, directions or images, and idle points at it as collection 2.
    spec.collections.push_back({.name = "nothing"});
    spec.sequences.push_back({.name = "idle", .words = {0}, .collection = 2});
    spec.reverseBlocks = true; // "moving" comes first, so "still" runs to the end of the file
    Bytes bytes = kit::spriteBytes(spec);
    // With loadImages the parse loads every collection, and an empty one must not make it fail.
    Parsed p = parse(bytes, true);
    ASSERT_TRUE(p.ok) << p.err;
    const auto& still = p.sprite.collections[0];
    EXPECT_TRUE(still.loaded) << still.error;
    EXPECT_TRUE(still.images[0].present);
    // The one image that was written stays the only one present.
    EXPECT_EQ(std::count_if(still.images.begin(), still.images.end(), [](auto& i) { return i.present; }), 1);
    EXPECT_TRUE(p.sprite.collections[1].loaded) << p.sprite.collections[1].error;
    expectPlaced(p.sprite.collections[1]);
    const auto& nothing = p.sprite.collections[2];
    // The empty collection is left unloaded, with no error and no images.
    EXPECT_FALSE(nothing.loaded);
    EXPECT_EQ(nothing.error, "");
    EXPECT_TRUE(nothing.images.empty());
    EXPECT_EQ(nothing.directionCount, 0u);
}

TEST(Sprite, BlockErrorsStayInTheirCollection)
{
    struct Case {
        const char* what;
        std::function<void(kit::SpriteCollectionSpec&)> damage;
        std::string error;
    };
    // Replaces the writer's image list with a copy edited by the case, so the block header stays
    // as written and only the list is damaged.
    auto list = [](kit::SpriteCollectionSpec& c, std::function<void(Bytes&)> edit) {
        c.list = kit::spriteImageList(c);
        edit(c.list);
    };
    const size_t firstEntry = 4 * 12; // four palettes of two colours
    // An entry is one type byte, eight more bytes, then the ZAR, so firstEntry + entryBytes is
    // where entry 1 starts.
    const size_t entryBytes = 1 + 8 + dot().size();
    // A stored size that disagrees with the list yields an error beginning "gzip size mismatch (",
    // checked by prefix below. b[12] and b[13] are the first two bytes of the second palette,
    // giving it a size the reader refuses. "list cut" ends the list after entry 0, and one byte
    // less cuts into entry 0's ZAR.
    const Case cases[] = {
        {"stored size one too large", [](auto& c) { c.storedSize = int64_t(kit::spriteImageList(c).size()) + 1; },
         ""},
        {"stored size far too large", [](auto& c) { c.storedSize = 0xFFFFFFF0; }, ""},
        {"block tag", [](auto& c) { c.blockTag = "<spranim_im>"; }, "bad <spranim_img> tag '<spranim_im>'"},
        {"block version", [](auto& c) { c.blockVersion = 3; }, "unknown spranim_img type 3"},
        {"palette size", [&](auto& c) { list(c, [](Bytes& b) { b[12] = 0x01; b[13] = 0x01; }); },
         "bad layer palette size"},
        {"entry type", [&](auto& c) { list(c, [&](Bytes& b) { b[firstEntry] = 7; }); },
         "unknown image entry type 7 at 0"},
        {"list cut", [&](auto& c) { list(c, [&](Bytes& b) { b.resize(firstEntry + entryBytes); }); },
         "truncated image list at 1"},
        {"ZAR cut", [&](auto& c) { list(c, [&](Bytes& b) { b.resize(firstEntry + entryBytes - 1); }); },
         "image 0: zar payload truncated"},
    };
    for (const Case& c : cases) {
        kit::SpriteSpec spec = twoCollections();
        // Only moving is damaged, so the parse and still's load must both succeed regardless.
        c.damage(spec.collections[1]);
        Bytes bytes = kit::spriteBytes(spec);
        Parsed p = parse(bytes, true);
        ASSERT_TRUE(p.ok) << c.what << ": " << p.err;
        const auto& bad = p.sprite.collections[1];
        EXPECT_FALSE(bad.loaded) << c.what;
        if (!c.error.empty())
            EXPECT_EQ(bad.error, c.error) << c.what;
        else
            EXPECT_EQ(bad.error.rfind("gzip size mismatch (", 0), 0u) << c.what << ": " << bad.error;
        EXPECT_TRUE(p.sprite.collections[0].loaded) << c.what;
    }
}

TEST(Sprite, OffsetsOutOfRange)
{
    // Tries 0xFFFFFFFF and, via -2, an offset equal to the file size, one past its last byte. The
    // file is built once just to learn that size.
    for (int64_t offset : {int64_t(0xFFFFFFFF), int64_t(-2)}) {
        kit::SpriteSpec spec = twoCollections();
        Bytes bytes = kit::spriteBytes(spec);
        spec.collections[1].blockOffset = offset == -2 ? int64_t(bytes.size()) : offset;
        bytes = kit::spriteBytes(spec);
        Parsed p = parse(bytes, true);
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.sprite.collections[1].error, "collection offset out of range");
    }
    // The first block's end lies past the file: it cannot be taken.
    kit::SpriteSpec spec = twoCollections();
    spec.collections[1].blockOffset = 0x7FFFFFFF;
    Bytes bytes = kit::spriteBytes(spec);
    Parsed p = parse(bytes, true);
    // The error shows on collection 0 even though only collection 1's offset was changed.
    EXPECT_EQ(p.sprite.collections[0].error, "truncated plain image block");
}

TEST(Sprite, FailedLoadIsNotRetriedAndImagesBeforeTheFaultStay)
{
    kit::SpriteSpec spec = twoCollections();
    auto& c = spec.collections[0];
    c.list = kit::spriteImageList(c);
    // Entry 0 is fine, entry 1's type is not.
    size_t second = 4 * 12 + 1 + 8 + dot().size();
    // Overwrites the type byte that opens entry 1 with 9.
    c.list[second] = 9;
    Bytes bytes = kit::spriteBytes(spec);
    Parsed p = parse(bytes);
    ASSERT_TRUE(p.ok);
    // The load fails, stores the error with the entry's number and keeps entry 0, which was read
    // before the bad entry.
    EXPECT_FALSE(loadCollectionImages(p.sprite, bytes, 0));
    const auto& still = p.sprite.collections[0];
    EXPECT_EQ(still.error, "unknown image entry type 9 at 1");
    EXPECT_TRUE(still.images[0].present);
    // A second call finds the stored error and does not read again.
    p.sprite.collections[0].images[0].x = 12345;
    EXPECT_FALSE(loadCollectionImages(p.sprite, bytes, 0));
    // x was not overwritten, so no entry was read a second time.
    EXPECT_EQ(still.images[0].x, 12345);
}

TEST(Sprite, RecordsEachDrawnSequenceOnce)
{
    kit::SpriteSpec spec = twoCollections();
    // The sequences now reach every collection: Default to still, walk and Walk2 to moving, and
    // idle to the empty one. still's block tag is broken, so its load fails.
    spec.collections.push_back({.name = "nothing"});
    spec.sequences.push_back({.name = "idle", .words = {0}, .collection = 2});
    spec.sequences.push_back({.name = "Walk2", .words = {0}, .collection = 1});
    spec.collections[0].blockTag = "<broken>";
    Bytes bytes = kit::spriteBytes(spec);
    Parsed p = parse(bytes);
    ASSERT_TRUE(p.ok);
    setSequenceRecording(true);
    // Each collection is loaded twice while recording, yet each sequence is expected once.
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < 3; i++)
            loadCollectionImages(p.sprite, bytes, i);
    setSequenceRecording(false);
    // This load comes after recording is switched off, so it adds nothing.
    loadCollectionImages(p.sprite, bytes, 0);
    // Failed ("Default"), empty ("idle") and loaded collections alike, byte order.
    EXPECT_EQ(recordedSequences(), (std::vector<std::string>{"Default", "Walk2", "idle", "walk"}));
}

// Parses the tables only and picks the sequence. A failed parse is reported, but the choice still
// runs.
DefaultSequence choose(const kit::SpriteSpec& spec, const SequenceHint& hint = {})
{
    Parsed p = parse(kit::spriteBytes(spec));
    EXPECT_TRUE(p.ok) << p.err;
    return chooseDefaultSequence(p.sprite, hint);
}

TEST(Sprite, ChoosesTheFirstAnimation)
{
    kit::SpriteSpec spec = twoCollections();
    // With no hint the sequence named Default wins despite the capital D. Its first word, 1, is
    // the start frame, and still's three directions come with it.
    DefaultSequence d = choose(spec);
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.sequence, 1);
    EXPECT_EQ(d.name, "Default");
    EXPECT_EQ(d.message, "");
    EXPECT_EQ(d.collection, 0);
    EXPECT_EQ(d.startFrame, 1);
    EXPECT_EQ(d.directionCount, 3);

    spec.sequences[1].name = "other";
    // With no default, a hint index that is in range is used. Index 2 is past the two sequences,
    // so sequence 0 is taken instead.
    d = choose(spec, {.sequenceIndex = 1});
    EXPECT_EQ(d.sequence, 1);
    EXPECT_EQ(d.message, "no 'default' sequence; used stored sequenceIndex");
    d = choose(spec, {.sequenceIndex = 2});
    EXPECT_EQ(d.sequence, 0);
    EXPECT_EQ(d.message, "no 'default' sequence; used sequence 0");
    EXPECT_EQ(d.startFrame, 0); // walk: delay 80, then frame 0

    struct Case {
        const char* what;
        std::function<void(kit::SpriteSpec&)> edit;
        std::string error;
    };
    // Collection ids 2 and -1 fall outside the two collections, and an empty collection has no
    // frames to start from.
    const Case errors[] = {
        {"no sequences", [](auto& s) { s.sequences.clear(); }, "sprite has no sequences"},
        {"id out of range", [](auto& s) { s.sequences[1].collection = 2; }, "sequence collection id out of range"},
        {"negative id", [](auto& s) { s.sequences[1].collection = -1; }, "sequence collection id out of range"},
        {"empty collection", [](auto& s) { s.collections[0] = {.name = "none"}; }, "empty collection"},
    };
    for (const Case& c : errors) {
        kit::SpriteSpec s = twoCollections();
        c.edit(s);
        d = choose(s);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_EQ(d.message, c.error) << c.what;
    }
}

TEST(Sprite, StartFrameAndDirection)
{
    struct Case {
        std::vector<uint16_t> words;
        int frames;
        int start;
    };
    // A word below the frame count is the start frame once the ops before it are skipped. 0xFFFB
    // and its 5 give way to frame 2. 0x00FB is frame 251 with 252 frames but not with 251, where
    // the start falls back to 0. A sequence with no words, with only 0xFFFC, or {7, 1} with three
    // frames also starts at 0.
    const Case starts[] = {
        {{0xFFFB, 5, 2}, 3, 2},  {{0x00FB, 1}, 252, 251}, {{0x00FB, 1}, 251, 0},
        {{0xFFFC}, 3, 0},        {{}, 3, 0},              {{7, 1}, 3, 0},
    };
    for (const Case& c : starts) {
        kit::SpriteSpec spec;
        spec.sequences = {{.name = "default", .words = c.words}};
        spec.collections = {{.name = "c", .frames = c.frames, .directions = 1, .writeBlock = false}};
        EXPECT_EQ(choose(spec).startFrame, c.start) << c.words.size() << " words, F " << c.frames;
    }

    // Turns degrees into a facing vector with x = sin and z = cos, so 0 faces +z and 90 faces +x.
    auto facing = [](double degrees) {
        double a = degrees * std::numbers::pi / 180;
        return SequenceHint{.hasFacing = true, .facing = {float(std::sin(a)), 0, float(std::cos(a))}};
    };
    struct Dir {
        SequenceHint hint;
        int direction;
    };
    // With eight directions a facing picks round(angle / 45) mod 8: 90 gives 2, -90 gives 6, and
    // 200 gives 4.44, rounded to 4. An explicit direction wins over a facing. Above the range it
    // is wrapped once by 8, and if still out of range, or negative, it gives 0. A NaN facing also
    // gives 0.
    const Dir dirs[] = {
        {{}, 0},
        {{.hasDirection = true, .direction = 5}, 5},
        {{.hasDirection = true, .direction = -3}, 0},
        {{.hasDirection = true, .direction = 11}, 3},  // one wrap
        {{.hasDirection = true, .direction = 16}, 0},  // still out of range
        {facing(0), 0},
        {facing(90), 2},
        {facing(-90), 6},
        {facing(359), 0},  // rounds to 8, wraps to 0
        {facing(200), 4},
        {{.hasDirection = true, .direction = 1, .hasFacing = true, .facing = {1, 0, 0}}, 1},
        {{.hasFacing = true, .facing = {NAN, 0, 1}}, 0},
    };
    kit::SpriteSpec spec;
    spec.sequences = {{.name = "default", .words = {0}}};
    spec.collections = {{.name = "c", .frames = 1, .directions = 8, .writeBlock = false}};
    for (const Dir& c : dirs)
        EXPECT_EQ(choose(spec, c.hint).direction, c.direction)
            << c.hint.hasDirection << " " << c.hint.direction << " " << c.hint.facing[0] << "," << c.hint.facing[2];
}

} // namespace
