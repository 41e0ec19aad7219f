// Archive mounting and member reads, on archives made by kit::ZipWriter.
#include <gtest/gtest.h>

#include "common/resources.h"
#include "kit/bytes.h"
#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// Copies the characters of s into a byte vector, so text literals can serve both as member
// contents and as expected reads.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Writes the archive as a.mgt in a fresh temporary folder and tries to mount it. It returns
// "mounted" on success, or else the mount error with the first occurrence of the full path
// replaced by the bare file name.
std::string mountError(const Bytes& archive)
{
    TempDir dir;
    std::string path = dir / "a.mgt";
    testing_support::writeBytes(path, std::string(archive.begin(), archive.end()));
    ResourceIndex index;
    std::string err;
    if (index.mountArchive(path, err))
        return "mounted";
    // Report relative to the folder so cases can be written as literals.
    size_t at = err.find(path);
    return at == std::string::npos ? err : err.replace(at, path.size(), "a.mgt");
}

// Each case starts from a one-member archive and changes a single thing, so each expected error
// traces back to that one change.
TEST(ZipMount, RefusesWhatItCannotRead)
{
    kit::ZipWriter good;
    good.addStored("a.txt", text("hello"));
    Bytes base = good.bytes();

    // ZipWriter is copied by value, so each variant keeps the member added to good and sets only
    // its own field.
    kit::ZipWriter count = good, offset = good, locator = good, longComment = good;
    count.zip64Count = true;
    offset.zip64Offset = true;
    locator.zip64Locator = true;
    // A zip comment's length is a 16-bit field, so 70,000 bytes pushes the record farther from the
    // end than any valid comment could reach; the expected result is that no record is found.
    longComment.comment = std::string(70000, 'c');
    Bytes pastEnd = base;
    // With no comment, the end-of-central-directory record is the last 22 bytes, and its directory
    // offset field starts 16 bytes in. Writing F0 FF into its two low bytes makes the
    // little-endian offset at least 0xFFF0 (65,520) in this small one-member archive.
    pastEnd[pastEnd.size() - 22 + 16] = 0xF0; // central directory offset far beyond the file
    pastEnd[pastEnd.size() - 22 + 17] = 0xFF;

    struct Case {
        const char* what;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"sound", base, "mounted"},
        {"21 bytes", Bytes(21, 0), "a.mgt: too small to be a zip"},
        {"empty", {}, "cannot size a.mgt"},
        {"no record", Bytes(100, 0), "a.mgt: no end-of-central-directory record"},
        {"0xFFFF entries", count.bytes(), "a.mgt: zip64 archives are not supported"},
        {"0xFFFFFFFF offset", offset.bytes(), "a.mgt: zip64 archives are not supported"},
        {"zip64 locator", locator.bytes(), "a.mgt: zip64 archives are not supported"},
        {"70,000-byte comment", longComment.bytes(), "a.mgt: no end-of-central-directory record"},
        {"offset past end", pastEnd, "a.mgt: central directory past the end of the file"},
    };
    // Outcomes are compared as strings, so "mounted" for the sound case and every error message
    // are checked by the same line.
    for (const Case& c : cases)
        EXPECT_EQ(mountError(c.bytes), c.error) << c.what;

    ResourceIndex index;
    std::string err;
    // The open failure keeps the full path in its message because this call does not go through
    // mountError.
    EXPECT_FALSE(index.mountArchive("/nonexistent/x.mgt", err));
    EXPECT_EQ(err, "cannot open /nonexistent/x.mgt");
}

// Of seven members, one uses an unsupported method, two are folders (one written with a backslash)
// and the last follows the damaged central entry, so only three names are expected in the index.
TEST(ZipMount, IndexesOnlyUsableMembersAndStopsAtDamage)
{
    TempDir dir;
    kit::ZipWriter zip;
    zip.addStored("first.txt", text("1"));
    zip.addFolder("gui/");
    // Method 12 is neither stored (0) nor deflated (8); the expected names show that such a member
    // is left out rather than failing the mount.
    zip.add({.name = "packed.bin", .data = text("12"), .method = 12});
    // The expected key gui/back/menu.zar shows that backslashes become slashes and names are
    // lowercased when indexed.
    zip.addStored("GUI\\Back\\Menu.ZAR", text("menu"));
    zip.addFolder("win\\");
    zip.addDeflated("last.txt", text("before the damage"));
    zip.addStored("lost.txt", text("after the damage"));
    // The mount still succeeds and last.txt stays readable while lost.txt is absent, so damage
    // ends indexing without dropping the entries before it.
    zip.damageCentral = 6;
    ASSERT_TRUE(zip.write(dir / "a.mgt"));

    ResourceIndex index;
    std::string err;
    ASSERT_TRUE(index.mountArchive(dir / "a.mgt", err)) << err;
    std::vector<std::string> names;
    for (const auto& [name, entry] : index.entries())
        names.push_back(name);
    // Sorting makes the comparison independent of the order entries() yields.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first.txt", "gui/back/menu.zar", "last.txt"}));
    // Three entries of a few bytes each round down to 0 MB in the mount summary.
    EXPECT_EQ(index.listMounts(), (std::vector<std::string>{dir / "a.mgt (3 entries, 0 MB)"}));
    Bytes out;
    ASSERT_TRUE(index.readFile("gui/back/menu.zar", out, err)) << err;
    EXPECT_EQ(out, text("menu"));
    ASSERT_TRUE(index.readFile("last.txt", out, err)) << err;
    EXPECT_EQ(out, text("before the damage"));
}

// A member read through a mounted archive; errors come back with the
// archive's folder cut out.
struct Read {
    // When ok is false, bytesOrError holds "unresolved" or the error text; when it is true, it
    // holds the member's bytes.
    bool ok;
    std::string bytesOrError;
};

// Mounts the archive in its own temporary folder, sets the inflate cap before mounting, resolves
// name to a handle and reads it through readMember. Paths in errors are rewritten as in
// mountError.
Read readMemberOf(const kit::ZipWriter& zip, const std::string& name, uint64_t cap = kInflateCap)
{
    TempDir dir;
    std::string path = dir / "a.mgt";
    EXPECT_TRUE(zip.write(path));
    ResourceIndex index;
    index.inflateCap = cap;
    std::string err;
    EXPECT_TRUE(index.mountArchive(path, err)) << err;
    std::string handle;
    if (!index.resolve(name, handle))
        return {false, "unresolved"};
    Bytes out;
    if (!index.readMember(handle, out, err)) {
        size_t at = err.find(path);
        return {false, at == std::string::npos ? err : err.replace(at, path.size(), "a.mgt")};
    }
    return {true, std::string(out.begin(), out.end())};
}

TEST(ZipRead, MembersAndTheirDamage)
{
    // body is 3,003 bytes (3,000 'x' plus "end"). The short-inflate case counts against this
    // figure, and the cap case sets 3,002, one byte below it.
    Bytes body = text(std::string(3000, 'x') + "end");
    // Every variant puts pad.txt first, so the member under test sits after another entry rather
    // than at the start of the archive.
    auto one = [&](kit::ZipMember m) {
        kit::ZipWriter z;
        z.addStored("pad.txt", text("padding before"));
        z.add(std::move(m));
        return z;
    };
    kit::ZipWriter deflated = one({.name = "m", .data = body, .method = 8});
    // The local name and extra field are longer than the central ones, yet the read still returns
    // "data", so the data offset follows the local header's own lengths.
    kit::ZipWriter localLonger = one({.name = "m", .data = text("data"), .localName = "a/much/longer/local/name",
                                      .localExtra = Bytes(9, 0xEE)});
    // A stored member whose central uncompressed size (6) differs from its 4 data bytes is
    // rejected.
    kit::ZipWriter storedLie = one({.name = "m", .data = text("data"), .centralUncompressed = 6});
    kit::ZipWriter storedPast = one({.name = "m", .data = text("data"), .centralCompressed = 90000,
                                     .centralUncompressed = 90000});
    kit::ZipWriter deflatedPast = one({.name = "m", .data = body, .method = 8, .centralCompressed = 90000});
    // A central size of 3,010 exceeds the 3,003 bytes the stream inflates to, which gives "3003 of
    // 3010".
    kit::ZipWriter deflatedShort = one({.name = "m", .data = body, .method = 8, .centralUncompressed = 3010});
    kit::ZipWriter empty = one({.name = "m", .data = {}, .method = 8});
    kit::ZipWriter badLocal = one({.name = "m", .data = text("data")});
    Bytes moved = badLocal.bytes();

    struct Case {
        const char* what;
        const kit::ZipWriter& zip;
        uint64_t cap;
        Read expected;
    } cases[] = {
        {"deflated", deflated, kInflateCap, {true, std::string(body.begin(), body.end())}},
        {"local lengths differ", localLonger, kInflateCap, {true, "data"}},
        {"stored sizes differ", storedLie, kInflateCap, {false, "m: bad stored sizes in a.mgt"}},
        {"stored past the end", storedPast, kInflateCap, {false, "m: short read in a.mgt"}},
        {"deflated past the end", deflatedPast, kInflateCap, {false, "m: short read in a.mgt"}},
        {"deflated short", deflatedShort, kInflateCap, {false, "m in a.mgt: short inflate: 3003 of 3010"}},
        {"over the cap", deflated, 3002, {false, "m in a.mgt: inflate output too large"}},
        {"zero bytes", empty, kInflateCap, {true, ""}},
    };
    // Each case gets a fresh archive file and index through readMemberOf.
    for (const Case& c : cases) {
        Read r = readMemberOf(c.zip, "m", c.cap);
        EXPECT_EQ(r.ok, c.expected.ok) << c.what;
        EXPECT_EQ(r.bytesOrError, c.expected.bytesOrError) << c.what;
    }
}

// The mount is expected to succeed with the local signature's first byte overwritten; the fault
// surfaces only when the member is read.
TEST(ZipRead, LocalHeaderMustBeThere)
{
    TempDir dir;
    kit::ZipWriter z;
    z.addStored("m", text("data"));
    Bytes b = z.bytes();
    b[0] = 'X'; // the local header's signature
    std::string path = dir / "a.mgt";
    testing_support::writeBytes(path, std::string(b.begin(), b.end()));
    ResourceIndex index;
    std::string err;
    ASSERT_TRUE(index.mountArchive(path, err));
    Bytes out;
    // A handle is the name prefixed with byte 0x01, as the errors in the next test also show.
    EXPECT_FALSE(index.readMember("\x01m", out, err));
    EXPECT_EQ(err, "m: bad local header in " + path);
}

TEST(ZipRead, HandlesAreCheckedAndArchiveMembersRecorded)
{
    TempDir dir;
    kit::ZipWriter z;
    z.addStored("b.txt", text("b"));
    z.addStored("a.txt", text("a"));
    ASSERT_TRUE(z.write(dir / "a.mgt"));
    ASSERT_TRUE(testing_support::writeBytes(dir / "loose.txt", "loose"));
    ResourceIndex index;
    std::string err;
    // The folder holds both the archive and a loose file, so both kinds of resource are mounted
    // under one root.
    index.mountRoot(dir.path(), err);
    Bytes out;
    // An empty string and a name without the 0x01 prefix are both refused as handles. A prefixed
    // name that is not indexed reports the name without its prefix.
    EXPECT_FALSE(index.readMember("", out, err));
    EXPECT_EQ(err, "not a resource handle");
    EXPECT_FALSE(index.readMember("a.txt", out, err));
    EXPECT_EQ(err, "not a resource handle");
    EXPECT_FALSE(index.readMember("\x01z.txt", out, err));
    EXPECT_EQ(err, "no such resource: z.txt");

    index.readFile("b.txt", out, err); // before recording starts
    index.setNameRecording(true);
    // B.TXT is expected to land on b.txt, loose.txt comes from the folder rather than an archive,
    // and missing.txt does not exist. The expected list holds only the archive members, sorted and
    // once each, even though b.txt is read twice.
    for (const char* name : {"b.txt", "a.txt", "B.TXT", "loose.txt", "missing.txt"})
        index.readFile(name, out, err);
    EXPECT_EQ(index.recordedNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

} // namespace
