// The trimming library: manifests, trims held to the bytes kit writes for the
// expected file, and the verification that must catch every bad trim.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "common/sprite.h"
#include "tests/support/support.h"
#include "tests/tools/sprite_fixtures.h"
#include "tools/seqprune/trim.h"

namespace {

using namespace sprite_fixtures;
using Names = std::set<std::string>;

// Parses the text into a fresh KeepSet and returns just its names, so the manifest cases compare
// names alone and ignore the keep-unreferenced flag.
Names manifestOf(const std::string& text)
{
    KeepSet keep;
    // The string's bytes go in as a byte pointer and a length, so embedded CR and high bytes such
    // as 0xC4 reach the parser unchanged.
    parseManifest({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, keep);
    return keep.names;
}

// Builds a KeepSet from lowercase names. The flag defaults to keeping collections that no sequence
// references, so only the cases that pass false drop them.
KeepSet keeping(Names names, bool keepUnreferenced = true)
{
    return {std::move(names), keepUnreferenced};
}

// Each line loses everything from its first '#', then its leading and trailing spaces and tabs,
// and is lowercased. CR, CRLF and LF all end a line, and blank results are skipped. Inner runs of
// spaces survive ("two  words"), case variants collapse into one entry ("Stand", "stand", "STAND"
// give "stand"), and a high byte like 0xC4 is kept while the ASCII letters after it are
// lowercased.
TEST(SeqpruneManifest, LinesCommentsBlanksAndCase)
{
    struct Case {
        const char* text;
        Names names;
    } cases[] = {
        {"", {}},
        {"  Walk   # only walk\n\n# note\n", {"walk"}},
        {"# only comments\n\n \t \n#\n", {}},
        {"a\rB\r\nc", {"a", "b", "c"}},
        {"\tRun\t \n", {"run"}},
        {"x#y # z\n", {"x"}},
        {"two  words\n", {"two  words"}},
        {"Stand\nstand\nSTAND", {"stand"}},
        {"\xC4Walk\n", {"\xC4walk"}},
        {"\n\r\n\r", {}},
    };
    // The text is streamed as the failure message, so a bad case shows which input broke.
    for (const Case& c : cases)
        EXPECT_EQ(manifestOf(c.text), c.names) << c.text;
}

// Reading a manifest adds to the names already present: "stand" is seeded before every case and
// survives all four. An empty file succeeds and adds nothing. A missing file and a directory both
// fail with "cannot open <path>" and leave the set untouched.
TEST(SeqpruneManifest, FilesEmptyMissingAndFolders)
{
    testing_support::TempDir t;
    ASSERT_TRUE(testing_support::writeBytes(t / "m.txt", "Walk\r\nrun"));
    ASSERT_TRUE(testing_support::writeBytes(t / "empty.txt", ""));
    struct Case {
        std::string path;
        bool ok;
        Names names;
        std::string err;
    } cases[] = {
        {t / "m.txt", true, {"stand", "walk", "run"}, ""},
        {t / "empty.txt", true, {"stand"}, ""},
        {t / "none.txt", false, {"stand"}, "cannot open " + t / "none.txt"},
        {t.path(), false, {"stand"}, "cannot open " + t.path()},
    };
    for (const Case& c : cases) {
        // A fresh KeepSet each time, so names read in one case cannot leak into the next.
        KeepSet keep = keeping({"stand"});
        std::string err;
        EXPECT_EQ(readManifest(c.path, keep, err), c.ok) << c.path;
        EXPECT_EQ(keep.names, c.names) << c.path;
        EXPECT_EQ(err, c.err);
    }
}

// A sequence name is reachable from a manifest only if parsing some line yields exactly that name.
// So it must be non-empty, must not start or end with a space or tab, and must contain no '#', CR
// or LF. Inner spaces, upper case and high bytes are fine, since the parser keeps or folds them.
TEST(SeqpruneManifest, NamesAManifestLineCanSpell)
{
    for (const char* name : {"walk", "Walk Fast", "a-b_c", "\xC4"})
        EXPECT_TRUE(nameableInManifest(name)) << name;
    for (const char* name : {"", " walk", "walk ", "\twalk", "walk\t", "wa#lk", "#", "a\rb", "a\nb"})
        EXPECT_FALSE(nameableInManifest(name)) << name;
}

// Each collection's block ends at the smallest offset strictly greater than its own that still
// lies inside the file, else at the file size. With file size 500: 100 ends at 300, because the
// other 100 is equal and not larger. 50 ends at 100, 300 ends at 499, and 900 and 499 both end at
// 500 because 900 is outside the file.
TEST(SeqpruneTrim, BlockEndsAreTheNextLargerOffsetWithinTheFile)
{
    Sprite sprite;
    for (uint32_t offset : {100u, 50u, 100u, 300u, 900u, 499u})
        sprite.collections.emplace_back().blockOffset = offset;
    EXPECT_EQ(imageBlockEnds(sprite, 500), (std::vector<uint64_t>{300, 100, 300, 499, 500, 500}));
    // A sprite with no collections yields no ends at all rather than a single file-size entry.
    EXPECT_TRUE(imageBlockEnds(Sprite(), 500).empty());
}

// Sequences "Default", "walk" and "run" on collections 0 to 2, "stroll" on
// walk's collection, "ghost" on a collection that does not exist; collection
// 3 is used by nobody and collection 4 has no frames.
kit::SpriteSpec fiveCollections()
{
    return {.sequences = {sequence("Default", 0), sequence("walk", 1), sequence("run", 2), sequence("stroll", 1),
                          sequence("ghost", 9)},
            .collections = {animation("c_default"), animation("c_walk", 2), animation("c_run", 2, true),
                            animation("c_spare"), {.name = "c_empty"}}};
}

// Takes the spec by value and edits the copy, so the shared base spec stays intact for every other
// case.
kit::SpriteSpec changed(kit::SpriteSpec spec, const std::function<void(kit::SpriteSpec&)>& change)
{
    change(spec);
    return spec;
}

// Each case expects the input spec with the listed collections emptied, and counts the blocks
// copied. For "walk", collection 1 is kept and 0 and 2 are emptied because their sequences are not
// named. Unreferenced collection 3 is copied too, giving 2, and collection 4 has no frames to
// copy. Dropping unreferenced collections also empties 3, leaving 1. An empty name set repacks
// everything, copying 4.
TEST(SeqpruneTrim, WritesExactlyTheKeptBlocks)
{
    const kit::SpriteSpec five = fiveCollections();
    const kit::SpriteSpec reversed = changed(five, [](kit::SpriteSpec& s) { s.reverseBlocks = true; });
    const kit::SpriteSpec brokenDefault =
        changed(five, [](kit::SpriteSpec& s) { s.collections[0].blockTag = "<spranim_bad>"; });
    // No directions: nothing to copy. An empty collection's offset past the
    // file must not make the last block reach past it.
    const kit::SpriteSpec flat = changed(five, [](kit::SpriteSpec& s) { s.collections[2].directions = 0; });
    // "far" has no frames and an offset of 1<<30, far past the file. It is never read, and as the
    // largest offset it must not extend the block ends of "a" and "b".
    const kit::SpriteSpec farFirst = {.sequences = {sequence("a", 1), sequence("b", 2)},
                                      .collections = {{.name = "far", .blockOffset = 1 << 30}, animation("a"),
                                                      animation("b", 2)}};
    struct Case {
        const char* name;
        kit::SpriteSpec in;
        KeepSet keep;
        kit::SpriteSpec want;
        size_t copied;
    } cases[] = {
        {"walk", five, keeping({"walk"}), emptied(five, {0, 2}), 2},
        {"walk, unreferenced dropped", five, keeping({"walk"}, false), emptied(five, {0, 2, 3}), 1},
        {"repack", five, keeping({}), five, 4},
        {"repack, unreferenced dropped", five, keeping({}, false), emptied(five, {3}), 3},
        {"any case", five, keeping({"default"}), emptied(five, {1, 2}), 2},
        {"two sequences, one collection", five, keeping({"stroll"}), emptied(five, {0, 2}), 2},
        {"an id past the table", five, keeping({"ghost"}), emptied(five, {0, 1, 2}), 1},
        {"names not in the sprite", five, keeping({"crouch", "prone"}, false), emptied(five, {0, 1, 2, 3}), 0},
        {"reverse-order blocks", reversed, keeping({"walk"}), emptied(five, {0, 2}), 2},
        {"reverse-order repack", reversed, keeping({}), five, 4},
        {"a bad block dropped", brokenDefault, keeping({"walk"}), emptied(brokenDefault, {0, 2}), 2},
        {"no directions", flat, keeping({}), emptied(flat, {2}), 3},
        {"an empty collection past the end", farFirst, keeping({}), emptied(farFirst, {}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes in = kit::spriteBytes(c.in), out, want = kit::spriteBytes(c.want);
        TrimStats stats;
        std::string err;
        ASSERT_TRUE(trimSprite(in, c.keep, out, stats, err)) << err;
        EXPECT_EQ(out, want);
        // stats.collections counts every collection in the input, emptied ones included.
        EXPECT_EQ(stats.collections, c.in.collections.size());
        EXPECT_EQ(stats.copied, c.copied);
        EXPECT_EQ(stats.inBytes, in.size());
        EXPECT_EQ(stats.outBytes, want.size());
        EXPECT_TRUE(stats.unnameable.empty());
        // Every trim that succeeds here must also pass verification against its input.
        EXPECT_TRUE(verifyTrim(in, out, err)) << err;
    }
}

// Malformed headers and kept blocks that start outside the file fail the whole trim with a message
// naming the collection by index and name.
TEST(SeqpruneTrim, RefusesWhatItCannotCopy)
{
    const kit::SpriteSpec five = fiveCollections();
    const size_t size = kit::spriteBytes(five).size();
    struct Case {
        const char* name;
        kit::SpriteSpec in;
        KeepSet keep;
        std::string err;
    } cases[] = {
        {"version 3", changed(five, [](kit::SpriteSpec& s) { s.version = 3; }), keeping({}),
         "not a <sprite> v4 stream (tag='<sprite>', version=3)"},
        {"bit 31 collection count", changed(five, [](kit::SpriteSpec& s) { s.collectionCount = 0x80000005; }),
         keeping({}), "bad collection count"},
        {"offset past the end", changed(five, [](kit::SpriteSpec& s) { s.collections[1].blockOffset = 1 << 20; }),
         keeping({"walk"}), "collection 1 (c_walk): image block out of range"},
        {"offset at the end", changed(five, [&](kit::SpriteSpec& s) { s.collections[3].blockOffset = int64_t(size); }),
         keeping({}), "collection 3 (c_spare): image block out of range"},
    };
    for (const Case& c : cases) {
        Bytes in = kit::spriteBytes(c.in), out;
        TrimStats stats;
        std::string err;
        EXPECT_FALSE(trimSprite(in, c.keep, out, stats, err)) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
    // An offset past the end in a collection that is dropped is never read.
    Bytes in = kit::spriteBytes(changed(five, [](kit::SpriteSpec& s) { s.collections[1].blockOffset = 1 << 20; })), out;
    TrimStats stats;
    std::string err;
    // Keeping only "run" empties collection 1, so its bad offset is never checked and the trim
    // succeeds.
    EXPECT_TRUE(trimSprite(in, keeping({"run"}), out, stats, err)) << err;
}

// Damage that only the loader notices: the trim copies it faithfully and the
// verification refuses the result.
TEST(SeqpruneTrim, VerificationCatchesBlocksThatWouldNotLoad)
{
    // Each sprite here trims without error under a full repack, and only verifyTrim, which decodes
    // the kept images, reports the damage.
    const kit::SpriteSpec five = fiveCollections();
    // The size of collection 1's serialized image list. Declaring one byte more as its stored size
    // makes the gzip check fail with both numbers in the message.
    const size_t listSize = kit::spriteImageList(five.collections[1]).size();
    kit::SpriteSpec tooLarge = changed(five, [&](kit::SpriteSpec& s) { s.collections[1].storedSize = listSize + 1; });
    // The trim cuts the last block at the end of the file; the loader takes
    // the next collection's offset as the end and refuses the original.
    kit::SpriteSpec far = changed(five, [](kit::SpriteSpec& s) { s.collections[4].blockOffset = 1 << 30; });

    // The last entry of "b" claims 40 more payload bytes than it has. Stored
    // first, its block reaches to the end of the file for the loader and
    // borrows them from "a"; trimmed, it stops where "a" began.
    kit::ZarFile liar = zarPicture(3);
    // The entry now claims 40 payload bytes beyond what it holds.
    liar.payloadLength = int64_t(liar.payload.size()) + 40;
    kit::SpriteCollectionSpec b = animation("b");
    // One frame and one direction, so "b" carries exactly the one lying image, on layer 3.
    b.frames = b.directions = 1;
    b.images = {{.layer = 3, .zar = kit::zarBytes(liar)}};
    // With reversed blocks "b" is written first. In the original, its block therefore reaches the
    // end of the file and the loader reads the 40 missing bytes out of "a"'s block.
    kit::SpriteSpec borrowing = {.sequences = {sequence("a", 0), sequence("b", 1)},
                                 .collections = {animation("a"), b},
                                 .reverseBlocks = true};
    struct Case {
        const char* name;
        kit::SpriteSpec in;
        std::string err;
    } cases[] = {
        {"stored size one too large", tooLarge,
         "collection c_walk: images would not decode (gzip size mismatch (" + std::to_string(listSize) + " vs " +
             std::to_string(listSize + 1) + "))"},
        {"a ZAR past its block", borrowing, "collection b: images would not decode (image 3: zar payload truncated)"},
        {"the next offset past the end", far,
         "collection c_spare: images would not decode (truncated plain image block)"},
    };
    for (const Case& c : cases) {
        Bytes in = kit::spriteBytes(c.in), out;
        TrimStats stats;
        std::string err;
        // The full repack copies every block byte for byte, so the damage passes through the trim
        // unchanged.
        ASSERT_TRUE(trimSprite(in, keeping({}), out, stats, err)) << c.name << ": " << err;
        EXPECT_FALSE(verifyTrim(in, out, err)) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
}

// After a trim, a sequence is listed when its collection was emptied and no manifest line could
// name it. Each entry gives its index and its exact name, in ascending index order.
TEST(SeqpruneTrim, ListsEmptiedSequencesNoManifestCanName)
{
    // Sequences 0, 1, 3, 4, 5, 6 and 7 all have names nameableInManifest rejects; only "ok" is
    // nameable.
    kit::SpriteSpec spec = {
        .sequences = {sequence(" walk", 0), sequence("run#2", 1), sequence("ok", 2), sequence("a\rb", 3),
                      sequence("stand\t", 2), sequence("", 4), sequence("idle ", 5), sequence("x\ny", 6)},
        .collections = {animation("c0"), animation("c1"), animation("c2"), animation("c3"), animation("c4"),
                        {.name = "no frames"}, animation("c6")}};
    struct Case {
        const char* name;
        KeepSet keep;
        std::vector<std::pair<size_t, std::string>> listed;
    } cases[] = {
        // "stand\t" shares its collection with "ok"; "idle " had nothing to empty.
        {"manifest of ok", keeping({"ok"}),
         {{0, " walk"}, {1, "run#2"}, {3, "a\rb"}, {5, ""}, {7, "x\ny"}}},
        {"manifest naming nothing here", keeping({"crouch"}),
         {{0, " walk"}, {1, "run#2"}, {3, "a\rb"}, {4, "stand\t"}, {5, ""}, {7, "x\ny"}}},
        {"no manifest", keeping({}), {}},
    };
    // The input bytes are built once and shared by all three cases.
    Bytes in = kit::spriteBytes(spec);
    for (const Case& c : cases) {
        Bytes out;
        TrimStats stats;
        std::string err;
        ASSERT_TRUE(trimSprite(in, c.keep, out, stats, err)) << c.name << ": " << err;
        std::vector<std::pair<size_t, std::string>> listed;
        for (const UnnameableSequence& q : stats.unnameable)
            listed.emplace_back(q.index, q.name);
        EXPECT_EQ(listed, c.listed) << c.name;
    }
}

// Pairs of files that differ in one thing each; the verification must name it.
TEST(SeqpruneVerify, NamesTheFirstDifference)
{
    using Change = std::function<void(kit::SpriteSpec&)>;
    // A no-op change, for cases that alter only one side of the pair.
    const Change none = [](kit::SpriteSpec&) {};
    // Four pixels in a row three wide.
    kit::ZarFile pastEdge = zarPicture(4);
    // A single run of four values in an image three pixels wide, which the decoder refuses as
    // running past the edge.
    pastEdge.payload = kit::zarPayload({{.kind = 1, .count = 4, .data = {1, 2, 3, 4}}});
    // original and trimmed are applied to separate copies of humanSprite, and err is the exact
    // first difference expected, or empty when the pair must pass.
    struct Case {
        const char* name;
        Change original, trimmed;
        std::string err;
    } cases[] = {
        {"the same", none, none, ""},
        {"header", none, [](kit::SpriteSpec& s) { s.headA[0] = 9; }, "sprite header changed"},
        {"header ints", none, [](kit::SpriteSpec& s) { s.headInts[1] = 0; }, "sprite header changed"},
        {"trimmed not v4", none, [](kit::SpriteSpec& s) { s.version = 3; },
         "trimmed: not a <sprite> v4 stream (tag='<sprite>', version=3)"},
        {"original not v4", [](kit::SpriteSpec& s) { s.tag = "<sprite_>"; }, none,
         "original: not a <sprite> v4 stream (tag='<sprite_>', version=4)"},
        {"sequence count", none, [](kit::SpriteSpec& s) { s.sequences.pop_back(); }, "sequence count changed"},
        {"sequence name", none, [](kit::SpriteSpec& s) { s.sequences[2].name = "Walk"; }, "sequence 2 (walk) changed"},
        {"sequence collection", none, [](kit::SpriteSpec& s) { s.sequences[1].collection = 0; },
         "sequence 1 (stand) changed"},
        {"operation count", none, [](kit::SpriteSpec& s) { s.sequences[3].words = {0, 1, 2, 3}; },
         "sequence 3 (run) changed"},
        {"collection count", none, [](kit::SpriteSpec& s) { s.collections.pop_back(); },
         "collection count changed -- every Sequence::collectionId after the first drop would now point at the "
         "wrong animation"},
        {"collection name", none, [](kit::SpriteSpec& s) { s.collections[1].name = "x"; },
         "collection 1: name changed"},
        {"emptied: nothing more compared", none, [](kit::SpriteSpec& s) { s.collections[1].frames = 0; }, ""},
        {"frames", none, [](kit::SpriteSpec& s) { s.collections[0].frames = 1; },
         "collection human_default: geometry changed"},
        {"directions", none, [](kit::SpriteSpec& s) { s.collections[0].directions = 1; },
         "collection human_default: geometry changed"},
        {"rect", none, [](kit::SpriteSpec& s) { s.collections[2].rects[3][1] = -33; },
         "collection human_walk: rect 3 differs"},
        {"trimmed block", none, [](kit::SpriteSpec& s) { s.collections[1].blockTag = "<spranim_ing>"; },
         "collection human_stand: images would not decode (bad <spranim_img> tag '<spranim_ing>')"},
        {"palette", none, [](kit::SpriteSpec& s) { s.collections[3].palettes[3][0] = 0x444444; },
         "collection human_run: layer 3 palette differs"},
        // Plain order: (frame 1 x D + direction 0) x 4 + layer 1 = 9.
        {"offset", none, [](kit::SpriteSpec& s) { s.collections[0].images[1].x = 5; },
         "collection human_default: image 9 placement differs"},
        {"missing image", none, [](kit::SpriteSpec& s) { s.collections[0].images.pop_back(); },
         "collection human_default: image 15 placement differs"},
        // Compressed order: (layer x D + direction) x F + frame.
        {"pixels", none, [](kit::SpriteSpec& s) { s.collections[2].images[0].zar = kit::zarBytes(zarPicture(5)); },
         "collection human_walk: image 0 pixels differ"},
        {"neither decodes", [&](kit::SpriteSpec& s) { s.collections[0].images[0].zar = kit::zarBytes(pastEdge); },
         [&](kit::SpriteSpec& s) { s.collections[0].images[0].zar = kit::zarBytes(pastEdge); },
         "collection human_default: image 0 will not decode (ZAR run went past edge of image)"},
        {"frames without directions", [](kit::SpriteSpec& s) { s.collections[0].directions = 0; },
         [](kit::SpriteSpec& s) { s.collections[0].directions = 0; }, ""},
    };
    for (const Case& c : cases) {
        // Both files start from the same human sprite, so any difference comes only from the
        // case's two changes.
        Bytes in = kit::spriteBytes(changed(humanSprite(), c.original));
        Bytes out = kit::spriteBytes(changed(humanSprite(), c.trimmed));
        std::string err;
        // verifyTrim must return true exactly when no message is expected, and the message must
        // match exactly.
        EXPECT_EQ(verifyTrim(in, out, err), c.err.empty()) << c.name;
        EXPECT_EQ(err, c.err) << c.name;
    }
}

} // namespace
