// seqprune run the way a user runs it, on kit-made sprite files: command
// lines, trims and the files they write, reports and the self-test, all
// compared exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

#include "common/strformat.h"
#include "tests/support/support.h"
#include "tests/tools/sprite_fixtures.h"

namespace {

using namespace sprite_fixtures;
using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::TempDir;

// Expected help text: the cases below show it on stdout with exit 0 when help is asked for, and on
// stderr with exit 2 for an unknown option.
const std::string kUsage = "usage:\n"
                           "  seqprune --keep <manifest> [--drop-unreferenced] <in.spr> <out.spr>\n"
                           "  seqprune --report <file.spr>...\n"
                           "  seqprune --selftest <file.spr>...\n";
// Expected stderr whenever a trim gets other than exactly two operands: none, one or three, and
// also when only the file after --keep and one operand remain.
const std::string kNeedTwo = "seqprune: need <in.spr> <out.spr> (see --help)\n";

// Writes kit's byte vector as a string, so tests can compare whole files with == on Bytes.
bool put(const std::string& path, const Bytes& bytes)
{
    return testing_support::writeBytes(path, std::string(bytes.begin(), bytes.end()));
}

Bytes bytesOf(const std::string& path)
{
    std::string s = testing_support::readBytes(path);
    return Bytes(s.begin(), s.end());
}

// Uses lstat, so a dangling symlink still counts as present; the tests use it to show that a
// failed run left no output.
bool exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Sorted names without "." and "..", or an empty list if the folder cannot be opened; comparing
// whole listings shows that no temporary or partial file was left beside the real ones.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* e = readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Little-endian 32-bit read: bytes 01 02 00 00 give 0x0201 = 513. The caller keeps at + 3 inside
// b.
uint32_t u32At(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The report of a file kit wrote from `spec`: each block runs to the next
// larger offset stored in the file, or to its end.
std::string reportOf(const std::string& path, const kit::SpriteSpec& spec)
{
    // The expected report is built from the spec, not read from `path`; the path only heads the
    // first line, so the file there must be exactly spriteBytes(spec).
    Bytes bytes = kit::spriteBytes(spec);
    std::vector<uint64_t> offsets;
    for (size_t field : kit::spriteOffsetFields(spec))
        offsets.push_back(u32At(bytes, field));
    std::string text = strformat("%s  %zu bytes, %zu sequences, %zu collections\n", path.c_str(), bytes.size(),
                                 spec.sequences.size(), spec.collections.size());
    // offsets[i] is taken as collection i's block offset, so the order of spriteOffsetFields must
    // follow the collections.
    for (size_t i = 0; i < spec.collections.size(); i++) {
        // A block ends at the smallest stored offset above its own, or at the file's end: with
        // offsets 100, 300, 200 in a 500-byte file, collection 0 is 100 bytes and collection 1 is
        // 200.
        uint64_t end = bytes.size();
        for (uint64_t o : offsets)
            if (o > offsets[i])
                end = std::min(end, o);
        // An empty collection, or one whose offset lies at or past the end (like "far" at 1 <<
        // 30), reports 0 bytes instead of a negative or huge size.
        size_t size = spec.collections[i].frames == 0 || offsets[i] >= bytes.size() ? 0 : size_t(end - offsets[i]);
        // Sequence names using this collection, joined by ", "; a sequence naming a collection
        // that does not exist, such as z with 7, is listed under none.
        std::string users;
        for (const kit::SpriteSequenceSpec& q : spec.sequences)
            if (size_t(q.collection) == i)
                users += (users.empty() ? "" : ", ") + q.name;
        // The index is 3 wide, the name is left-aligned in 32 columns and the size is 9 wide, so
        // the report must match to the space.
        text += strformat("  [%3zu] %-32s %9zu bytes  <- %s\n", i, spec.collections[i].name.c_str(), size,
                          users.empty() ? "(no sequence)" : users.c_str());
    }
    return text;
}

// The single stdout line a successful trim prints: collections copied out of all, and the byte
// sizes before and after.
std::string trimLine(const std::string& in, const std::string& out, size_t copied, size_t all, size_t inBytes,
                     size_t outBytes)
{
    return strformat("%s -> %s  %zu/%zu collections  %zu -> %zu bytes\n", in.c_str(), out.c_str(), copied, all,
                     inBytes, outBytes);
}

// Takes the spec by value, so each case changes its own copy and the shared humanSprite() stays
// intact.
kit::SpriteSpec changed(kit::SpriteSpec spec, const std::function<void(kit::SpriteSpec&)>& change)
{
    change(spec);
    return spec;
}

// Every test starts with the human sprite and a manifest whose only name is "Walk", padded with
// blanks and followed by comments and an empty line. The tests expect it to keep just the walk
// sequence, so the reader must skip those blanks, comments and the letter case.
class E2ESeqprune : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(put(human, humanBytes));
        ASSERT_TRUE(testing_support::writeBytes(manifest, "  Walk   # only walk\n\n# note\n"));
    }

    // The program path goes first; an empty cwd keeps the test's own, and runProgram's 60-second
    // default applies.
    static ProgramResult run(std::vector<std::string> args, const std::string& cwd = "")
    {
        args.insert(args.begin(), testing_support::binDir() + "/seqprune");
        return runProgram(args, {}, cwd);
    }

    // Declared before the paths built from it, so the folder exists when they are initialised;
    // moving it below them would read an unset path.
    TempDir t;
    std::string human = t / "human.spr", manifest = t / "m.txt";
    Bytes humanBytes = kit::spriteBytes(humanSprite());
    // What keeping "walk" leaves of it.
    Bytes walkBytes = kit::spriteBytes(emptied(humanSprite(), {0, 1, 3}));
};

// Help wins over everything else on the line, wherever it comes, while any other unknown option or
// a bare "-" is a usage error.
TEST_F(E2ESeqprune, CommandLines)
{
    std::string out = t / "x.spr";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, kUsage, ""},
        {{"-h", "--bogus"}, 0, kUsage, ""},
        {{human, out, "--help"}, 0, kUsage, ""},
        {{"--bogus", human, out}, 2, "", kUsage},
        {{human, out, "-x"}, 2, "", kUsage},
        {{"-", human, out}, 2, "", kUsage},
        {{}, 2, "", kNeedTwo},
        {{human}, 2, "", kNeedTwo},
        {{human, out, out}, 2, "", kNeedTwo},
        {{"--keep", manifest, human}, 2, "", kNeedTwo},
        {{"--drop-unreferenced", human}, 2, "", kNeedTwo},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        ProgramResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << line;
        EXPECT_EQ(r.out, c.out) << line;
        EXPECT_EQ(r.err, c.err) << line;
    }
    // No case, not even those naming out twice, may leave the output behind.
    EXPECT_FALSE(exists(out));
}

// A trailing --keep has no file after it and is read as an operand. A report then tries to open a
// file called --keep in cwd t, after reporting human, and exits 1. A trim writes its output under
// that name in t.
TEST_F(E2ESeqprune, KeepGivenLastIsAnOperand)
{
    ProgramResult r = run({"--report", human, "--keep"}, t.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, reportOf(human, humanSprite()));
    EXPECT_EQ(r.err, "seqprune: --keep: cannot open --keep\n");

    r = run({human, "--keep"}, t.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, trimLine(human, "--keep", 4, 4, humanBytes.size(), humanBytes.size()));
    EXPECT_EQ(bytesOf(t / "--keep"), humanBytes);
}

// --report takes precedence over --selftest regardless of which comes first.
TEST_F(E2ESeqprune, ReportWinsOverSelfTest)
{
    ProgramResult r = run({"--selftest", "--report", human});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, reportOf(human, humanSprite()));
    EXPECT_EQ(r.err, "");
}

// With no manifest every collection is copied, 4/4, and the output is byte-identical to kit's
// file.
TEST_F(E2ESeqprune, RepackGivesTheSameBytes)
{
    ProgramResult r = run({human, t / "r.spr"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, trimLine(human, t / "r.spr", 4, 4, humanBytes.size(), humanBytes.size()));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(bytesOf(t / "r.spr"), humanBytes);
}

// Keeping walk copies 1 of the 4 collections, giving exactly kit's file with the other three
// emptied.
TEST_F(E2ESeqprune, KeepsTheManifestsSequences)
{
    std::string w = t / "w.spr";
    ProgramResult r = run({"--keep", manifest, human, w});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, trimLine(human, w, 1, 4, humanBytes.size(), walkBytes.size()));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(bytesOf(w), walkBytes);
    EXPECT_LT(walkBytes.size(), humanBytes.size());

    r = run({"--report", human, w});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, reportOf(human, humanSprite()) + reportOf(w, emptied(humanSprite(), {0, 1, 3})));
    EXPECT_EQ(r.err, "");

    // Dropping unreferenced collections changes nothing here: all are used.
    r = run({human, t / "w2.spr", "--drop-unreferenced", "--keep", manifest});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(bytesOf(t / "w2.spr"), walkBytes);
}

// An empty manifest, one holding only comments, and an empty path after --keep all keep every
// collection.
TEST_F(E2ESeqprune, ManifestsThatKeepEverythingAndOneThatIsMissing)
{
    ASSERT_TRUE(testing_support::writeBytes(t / "empty.txt", ""));
    ASSERT_TRUE(testing_support::writeBytes(t / "notes.txt", "# nothing drawn\n\n"));
    for (const std::string& m : {t / "empty.txt", t / "notes.txt", std::string()}) {
        std::string out = t / "all.spr";
        ProgramResult r = run({"--keep", m, human, out});
        EXPECT_EQ(r.exitCode, 0) << m;
        EXPECT_EQ(r.out, trimLine(human, out, 4, 4, humanBytes.size(), humanBytes.size())) << m;
        EXPECT_EQ(r.err, "") << m;
        EXPECT_EQ(bytesOf(out), humanBytes) << m;
        std::remove(out.c_str());
    }
    std::string missing = t / "none.txt";
    // A manifest that cannot be opened fails before any output is created.
    ProgramResult r = run({"--keep", missing, human, t / "x.spr"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "seqprune: " + missing + ": cannot open " + missing + "\n");
    EXPECT_FALSE(exists(t / "x.spr"));
}

// Input and output may be the same path; the listing afterwards shows only the trimmed file, with
// nothing left beside it.
TEST_F(E2ESeqprune, WritesOverItsOwnInput)
{
    std::string in = t / "i.spr";
    ASSERT_TRUE(put(in, humanBytes));
    ProgramResult r = run({"--keep", manifest, in, in});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, trimLine(in, in, 1, 4, humanBytes.size(), walkBytes.size()));
    EXPECT_EQ(bytesOf(in), walkBytes);
    EXPECT_EQ(folderEntries(t.path()), (std::vector<std::string>{"human.spr", "i.spr", "m.txt"}));
}

TEST_F(E2ESeqprune, NewFilesGetThePlainCreateMode)
{
    // umask has no read-only form, so it is set to 0 to learn the current mask and then put
    // straight back.
    mode_t mask = umask(0);
    umask(mask);
    std::string out = t / "r.spr";
    ASSERT_EQ(run({human, out}).exitCode, 0);
    struct stat st;
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

TEST_F(E2ESeqprune, OutputsThatCannotBeWritten)
{
    ASSERT_EQ(mkdir((t / "d").c_str(), 0777), 0);
    // A path in a missing folder, an existing directory, and a directory path with a trailing
    // slash all fail with the same line; "d" must stay empty and no other file may appear in t.
    for (const std::string& out : {t / "none/w.spr", t / "d", t / "d/"}) {
        ProgramResult r = run({"--keep", manifest, human, out});
        EXPECT_EQ(r.exitCode, 1) << out;
        EXPECT_EQ(r.out, "") << out;
        EXPECT_EQ(r.err, "seqprune: cannot write " + out + "\n");
    }
    EXPECT_EQ(folderEntries(t / "d"), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(t.path()), (std::vector<std::string>{"d", "human.spr", "m.txt"}));
}

// Every failure exits 1 with one line and leaves no file behind.
TEST_F(E2ESeqprune, FailuresWriteNothing)
{
    // listSize is the length of collection 2's image list; the cases below store one more than
    // that as its size.
    const kit::SpriteSpec h = humanSprite();
    const size_t listSize = kit::spriteImageList(h.collections[2]).size();
    kit::ZarFile liar = zarPicture(3);
    // The ZAR claims 40 more payload bytes than it carries, and the expected failure is a
    // truncated payload.
    liar.payloadLength = int64_t(liar.payload.size()) + 40;
    kit::SpriteSpec borrowing = changed(h, [&](kit::SpriteSpec& s) {
        s.collections[3] = animation("human_run");
        s.collections[3].frames = s.collections[3].directions = 1;
        s.collections[3].images = {{.layer = 3, .zar = kit::zarBytes(liar)}};
        s.reverseBlocks = true;
    });
    std::string in = t / "in.spr", out = t / "out.spr";
    struct Case {
        const char* name;
        kit::SpriteSpec spec;
        std::string out, err;
    } cases[] = {
        {"version 3", changed(h, [](kit::SpriteSpec& s) { s.version = 3; }), out,
         "not a <sprite> v4 stream (tag='<sprite>', version=3)"},
        {"stored size one too large",
         changed(h, [&](kit::SpriteSpec& s) { s.collections[2].storedSize = int64_t(listSize) + 1; }), out,
         "output does not verify: collection human_walk: images would not decode (gzip size mismatch (" +
             std::to_string(listSize) + " vs " + std::to_string(listSize + 1) + "))"},
        {"verified before writing",
         changed(h, [&](kit::SpriteSpec& s) { s.collections[2].storedSize = int64_t(listSize) + 1; }), t / "no/out.spr",
         "output does not verify: collection human_walk: images would not decode (gzip size mismatch (" +
             std::to_string(listSize) + " vs " + std::to_string(listSize + 1) + "))"},
        {"a ZAR past its block", borrowing, out,
         "output does not verify: collection human_run: images would not decode (image 3: zar payload truncated)"},
        {"an offset past the end", changed(h, [](kit::SpriteSpec& s) { s.collections[2].blockOffset = 1 << 24; }),
         out, "collection 2 (human_walk): image block out of range"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(put(in, kit::spriteBytes(c.spec)));
        ProgramResult r = run({in, c.out});
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, "seqprune: " + in + ": " + c.err + "\n") << c.name;
        // Whatever the failure, t must hold only the fixture files and the input.
        EXPECT_EQ(folderEntries(t.path()), (std::vector<std::string>{"human.spr", "in.spr", "m.txt"})) << c.name;
    }
    std::string missing = t / "none.spr";
    ProgramResult r = run({missing, out});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "seqprune: " + missing + ": cannot open " + missing + "\n");
    EXPECT_FALSE(exists(out));
}

TEST_F(E2ESeqprune, WarnsAboutSequencesNoManifestCanName)
{
    kit::SpriteSpec spec = humanSprite();
    // A name with "#" or a trailing blank could never appear in a manifest, since comments and
    // blanks are stripped. The tests expect such a sequence's collection to be emptied, with a
    // warning on stderr, while the trim still succeeds.
    spec.sequences[1].name = "stand#2";
    spec.sequences[3].name = "run ";
    std::string in = t / "in.spr", out = t / "out.spr";
    ASSERT_TRUE(put(in, kit::spriteBytes(spec)));
    ProgramResult r = run({"--keep", manifest, in, out});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, trimLine(in, out, 1, 4, kit::spriteBytes(spec).size(),
                              kit::spriteBytes(emptied(spec, {0, 1, 3})).size()));
    EXPECT_EQ(r.err, "seqprune: warning: " + in +
                         ": sequence 1 'stand#2' cannot be named in a manifest; its collection was emptied\n"
                         "seqprune: warning: " +
                         in + ": sequence 3 'run ' cannot be named in a manifest; its collection was emptied\n");

    // Without a manifest nothing is emptied.
    r = run({in, out});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
}

TEST_F(E2ESeqprune, Reports)
{
    // An empty collection with an offset far past the file, one used twice,
    // one used by nobody, and a sequence naming no collection.
    kit::SpriteSpec shapes = {.sequences = {sequence("x", 1), sequence("y", 1), sequence("z", 7)},
                              .collections = {{.name = "far", .blockOffset = 1 << 30}, animation("twice"),
                                              animation("nobody", 2)}};
    kit::SpriteSpec badRect =
        changed(humanSprite(), [](kit::SpriteSpec& s) { s.collections[0].rects[1] = {8, 0, -8, 4}; });
    Bytes huge = kit::spriteBytes(humanSprite());
    // F of the first collection, after its offset, name length and name.
    size_t frames = kit::spriteOffsetFields(humanSprite())[0] + 8 + std::string("human_default").size();
    // Sets the count's fourth byte, which raises it to at least 0x10000000 if the count is a
    // little-endian u32 like the offsets; the report must refuse it as implausible.
    huge[frames + 3] = 0x10;
    struct File {
        std::string name;
        Bytes bytes;
    } files[] = {
        {"shapes.spr", kit::spriteBytes(shapes)},
        {"badrect.spr", kit::spriteBytes(badRect)},
        {"v3.spr", kit::spriteBytes(changed(humanSprite(), [](kit::SpriteSpec& s) { s.version = 3; }))},
        {"seqbit.spr",
         kit::spriteBytes(changed(humanSprite(), [](kit::SpriteSpec& s) { s.sequenceCount = 0x80000004; }))},
        {"collbit.spr",
         kit::spriteBytes(changed(humanSprite(), [](kit::SpriteSpec& s) { s.collectionCount = 0x80000004; }))},
        {"huge.spr", huge},
    };
    for (const File& f : files)
        ASSERT_TRUE(put(t / f.name, f.bytes));
    struct Case {
        std::vector<std::string> paths;
        int exitCode;
        std::string out, err;
    } cases[] = {
        {{t / "shapes.spr", human}, 0, reportOf(t / "shapes.spr", shapes) + reportOf(human, humanSprite()), ""},
        {{t / "badrect.spr"}, 0, reportOf(t / "badrect.spr", badRect),
         "warning: human_default: sprite with bad screen extents\n"},
        {{t / "v3.spr"}, 1, "",
         "seqprune: " + t / "v3.spr" + ": not a <sprite> v4 stream (tag='<sprite>', version=3)\n"},
        {{t / "seqbit.spr"}, 1, "", "seqprune: " + t / "seqbit.spr" + ": bad sequence count\n"},
        {{t / "collbit.spr"}, 1, "", "seqprune: " + t / "collbit.spr" + ": bad collection count\n"},
        {{t / "huge.spr"}, 1, "", "seqprune: " + t / "huge.spr" + ": implausible <spranim> rect count\n"},
        // The first bad file ends the report.
        {{human, t / "none.spr", t / "shapes.spr"}, 1, reportOf(human, humanSprite()),
         "seqprune: " + t / "none.spr" + ": cannot open " + t / "none.spr" + "\n"},
        {{}, 0, "", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.paths;
        args.insert(args.begin(), "--report");
        ProgramResult r = run(args);
        // The first path labels each failure, so a failing case can be told apart.
        std::string first = c.paths.empty() ? "" : c.paths[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << first;
        EXPECT_EQ(r.out, c.out) << first;
        EXPECT_EQ(r.err, c.err) << first;
    }
}

TEST_F(E2ESeqprune, SelfTest)
{
    const kit::SpriteSpec h = humanSprite();
    const size_t listSize = kit::spriteImageList(h.collections[2]).size();
    std::string bad = t / "bad.spr", v3 = t / "v3.spr", missing = t / "none.spr";
    ASSERT_TRUE(put(bad, kit::spriteBytes(changed(h, [&](kit::SpriteSpec& s) {
        s.collections[2].storedSize = int64_t(listSize) + 1;
    }))));
    ASSERT_TRUE(put(v3, kit::spriteBytes(changed(h, [](kit::SpriteSpec& s) { s.version = 3; }))));
    // The fixed list keeps stand, walk and run; nothing else is used.
    const size_t in = humanBytes.size(), trimmed = kit::spriteBytes(emptied(h, {0})).size();
    // Each good file gets one line: the path padded to 56 columns, two-wide counts and nine-wide
    // sizes.
    std::string ok = strformat("  ok %-56s %2zu/%2zu collections  %9zu -> %9zu\n", human.c_str(), size_t(3),
                               size_t(4), in, trimmed);

    ProgramResult r = run({"--selftest", human});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, ok + strformat("seqprune selftest: 1 files, 0 bad; sample trim %zu -> %zu bytes (%.1f%%)\n", in,
                                    trimmed, 100.0 * double(trimmed) / double(in)));
    EXPECT_EQ(r.err, "");

    // Unlike a report, the selftest goes on past bad files. Problems go to stderr indented by two
    // spaces, and the totals and percentage count only the two good copies of human.
    r = run({"--selftest", human, bad, missing, v3, human});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, ok + ok +
                         strformat("seqprune selftest: 5 files, 3 bad; sample trim %zu -> %zu bytes (%.1f%%)\n", 2 * in,
                                   2 * trimmed, 100.0 * double(trimmed) / double(in)));
    EXPECT_EQ(r.err, "  " + bad + ": repack does not verify: collection human_walk: images would not decode (gzip size "
                     "mismatch (" + std::to_string(listSize) + " vs " + std::to_string(listSize + 1) + "))\n" +
                     "  " + missing + ": cannot open " + missing + "\n" +
                     "  " + v3 + ": repack failed: not a <sprite> v4 stream (tag='<sprite>', version=3)\n");

    // With no files the sample trim is 0 -> 0 and the percentage prints as 0.0, not as a division
    // by zero.
    r = run({"--selftest"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "seqprune selftest: 0 files, 0 bad; sample trim 0 -> 0 bytes (0.0%)\n");
}

// The demo core's human, once mkdemo writes one: the same checks with sizes
// read back from the files.
TEST_F(E2ESeqprune, DemoHuman)
{
    std::string core = t / "core", s = core + "/sprites/demo/human.spr";
    ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    // Sizes come from mkdemo's file, so these checks hold whatever the demo sprite contains.
    const size_t n = bytesOf(s).size();

    ProgramResult r = run({s, t / "r.spr"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, trimLine(s, t / "r.spr", 4, 4, n, n));
    EXPECT_EQ(bytesOf(t / "r.spr"), bytesOf(s));

    std::string w = t / "w.spr";
    r = run({"--keep", manifest, s, w});
    const size_t m = bytesOf(w).size();
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, trimLine(s, w, 1, 4, n, m));
    EXPECT_LT(m, n);

    std::string i = t / "i.spr";
    ASSERT_TRUE(put(i, bytesOf(s)));
    // Trimming in place must give the same bytes as trimming into a new file.
    EXPECT_EQ(run({"--keep", manifest, i, i}).exitCode, 0);
    EXPECT_EQ(bytesOf(i), bytesOf(w));

    // Per sequence, the block size in the original and in the trim.
    r = run({"--report", s, w});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::pair<std::string, size_t>> lines;
    size_t at = 0;
    // Each collection line begins "\n  [". Its size is the number just before " bytes  <- " (11
    // characters), and the users follow that marker.
    while ((at = r.out.find("\n  [", at)) != std::string::npos) {
        size_t end = r.out.find('\n', at + 1);
        std::string line = r.out.substr(at + 1, end - at - 1);
        size_t bytes = line.rfind(" bytes  <- ");
        size_t number = line.rfind(' ', bytes - 1);
        lines.emplace_back(line.substr(bytes + 11), std::stoul(line.substr(number + 1, bytes - number - 1)));
        at = end;
    }
    // Four collections from each of the two files: the original's lines first, then the trim's.
    ASSERT_EQ(lines.size(), 8u) << r.out;
    for (size_t k = 0; k < 4; k++) {
        EXPECT_GT(lines[k].second, 0u) << lines[k].first;
        EXPECT_EQ(lines[k + 4].first, lines[k].first);
        // After the trim only walk's collection keeps its size; each of the others reports 0.
        EXPECT_EQ(lines[k + 4].second, lines[k].first == "walk" ? lines[k].second : 0) << lines[k].first;
    }

    // The selftest's sample trim must equal keeping stand, walk and run with --drop-unreferenced,
    // so c is its expected output size.
    ASSERT_TRUE(testing_support::writeBytes(t / "common.txt", "stand\nwalk\nrun\n"));
    ASSERT_EQ(run({"--keep", t / "common.txt", "--drop-unreferenced", s, t / "c.spr"}).exitCode, 0);
    const size_t c = bytesOf(t / "c.spr").size();
    r = run({"--selftest", s});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, strformat("  ok %-56s  3/ 4 collections  %9zu -> %9zu\n", s.c_str(), n, c) +
                         strformat("seqprune selftest: 1 files, 0 bad; sample trim %zu -> %zu bytes (%.1f%%)\n", n, c,
                                   100.0 * double(c) / double(n)));
}

// The game's sprite manifest feeds the trim: what a run of the demo mission
// drew is what the trimmed file keeps.
TEST_F(E2ESeqprune, KeepsWhatTheGameDrew)
{
    std::string core = t / "core", s = core + "/sprites/demo/human.spr", names = t / "drawn.txt";
    ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    ProgramResult game = runProgram({testing_support::binDir() + "/kestrune",
                                     core + "/campaigns/missions/core/demo01.mis", "--assets", core, "--no-ui",
                                     "--no-sound", "--frames", "1", "--sprite-manifest", names});
    EXPECT_EQ(game.exitCode, 0) << game.err;
    EXPECT_NE(game.out.find("sprite-manifest: 1 sequences -> " + names + "\n"), std::string::npos) << game.out;
    // One frame of the demo draws only the default sequence, so that name alone must be in the
    // manifest.
    EXPECT_EQ(testing_support::readBytes(names), "default\n");
    ProgramResult r = run({"--keep", names, s, t / "kept.spr"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Trimming with the game's manifest copies 1 of the 4 collections.
    EXPECT_EQ(r.out, trimLine(s, t / "kept.spr", 1, 4, bytesOf(s).size(), bytesOf(t / "kept.spr").size()));
}

} // namespace
