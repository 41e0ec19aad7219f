// The name space over archives and loose trees, and the two read paths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/resources.h"
#include "kit/tree.h"
#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

void writeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members)
{
    kit::ZipWriter z;
    for (const auto& [name, data] : members)
        z.addDeflated(name, text(data));
    ASSERT_TRUE(z.write(path));
}

std::string contents(ResourceIndex& index, const std::string& path)
{
    Bytes out;
    std::string err;
    if (!index.readFile(path, out, err))
        return "error: " + err;
    return std::string(out.begin(), out.end());
}

TEST(NormaliseName, Cases)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"GUI\\Back\\Menu.ZAR", "gui/back/menu.zar"},
        {"C:\\Games\\Ashmarch\\Core\\gui\\a.zar", "gui/a.zar"},
        {"c:/x/core/y/core/z", "y/core/z"}, // no ":" before the second "/core/": kept
        {"x:/core/y:/core/z.txt", "z.txt"},   // cut again while one applies, so names fold to themselves
        {"mods/core/gui/a.zar", "mods/core/gui/a.zar"}, // no ":" before it: kept
        {"gui/a:b/core/c", "c"},
        {"gui/core/a:b", "gui/core/a:b"}, // ":" after the "/core/" does not count
        {"//abs/name", "abs/name"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(normaliseName(c.in), c.out) << c.in;
        EXPECT_EQ(normaliseName(c.out), c.out) << c.in;
    }
}

TEST(Mounts, LaterSourcesOverrideEarlierOnes)
{
    TempDir dir;
    std::string core = dir / "core";
    ASSERT_TRUE(kit::writeTree(core, {{"GUI/X.ZAR", text("loose"), "", false}, {"only-loose.txt", text("l"), "", false}}));
    writeArchive(core + "/b.mgt", {{"gui/x.zar", "from b"}, {"b.txt", "b"}});
    writeArchive(core + "/a.mgt", {{"gui/x.zar", "from a"}, {"only-a.txt", "a"}});
    writeArchive(core + "/B.MGT", {{"caps.txt", "capital extension"}});
    writeArchive(dir / "mod.mgt", {{"gui/x.zar", "from the mod"}});

    ResourceIndex index;
    std::string errors;
    EXPECT_EQ(index.mountRoot(core, errors), 3u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(contents(index, "gui/x.zar"), "loose");
    EXPECT_EQ(contents(index, "only-a.txt"), "a");
    EXPECT_EQ(contents(index, "caps.txt"), "capital extension");
    EXPECT_EQ(index.listMounts(), (std::vector<std::string>{core + "/B.MGT (1 entries, 0 MB)",
                                                           core + "/a.mgt (2 entries, 0 MB)",
                                                           core + "/b.mgt (2 entries, 0 MB)", core + "/ (2 loose files)"}));
    std::string err;
    ASSERT_TRUE(index.mountArchive(dir / "mod.mgt", err)) << err;
    EXPECT_EQ(contents(index, "gui/x.zar"), "from the mod");
    EXPECT_EQ(index.indexedCount(), 5u);

    // Without the loose file the last archive of the core folder in byte order wins.
    ResourceIndex archivesOnly;
    ASSERT_TRUE(archivesOnly.mountArchive(core + "/a.mgt", err));
    ASSERT_TRUE(archivesOnly.mountArchive(core + "/b.mgt", err));
    EXPECT_EQ(contents(archivesOnly, "gui/x.zar"), "from b");
}

TEST(Mounts, MountErrorsAreCollectedAndTheRestMounts)
{
    TempDir dir;
    writeArchive(dir / "good.mgt", {{"a.txt", "a"}});
    ASSERT_TRUE(testing_support::writeBytes(dir / "bad.mgt", std::string(21, '\0')));
    ASSERT_TRUE(testing_support::writeBytes(dir / "worse.mgt", std::string(30, 'x')));
    ResourceIndex index;
    std::string errors;
    EXPECT_EQ(index.mountRoot(dir.path(), errors), 1u);
    EXPECT_EQ(errors, dir / "bad.mgt: too small to be a zip; " + dir / "worse.mgt: no end-of-central-directory record");
    EXPECT_EQ(contents(index, "a.txt"), "a");
    EXPECT_EQ(index.indexedCount(), 1u); // the .mgt files are not loose files

    ResourceIndex none;
    EXPECT_EQ(none.mountRoot("", errors), 0u);
    EXPECT_FALSE(none.isMounted());
}

TEST(LooseTree, WalkRules)
{
    TempDir dir;
    std::string core = dir / "core";
    ASSERT_TRUE(kit::writeTree(core, {
                                         {"gui/Menu.zar", text("upper"), "", false},
                                         {"gui/menu.zar", text("lower"), "", false},
                                         {"sub/nested.mgt", text("not an archive"), "", false},
                                         {"sub/file.txt", text("f"), "", false},
                                         {"empty", {}, "", true},
                                     }));
    writeArchive(dir / "outside/x.mgt", {{"x.txt", "x"}});
    ASSERT_TRUE(kit::writeTree(dir / "outside", {{"secret.txt", text("secret"), "", false}}));
    ASSERT_TRUE(kit::writeTree(core, {{"linked-folder", {}, dir / "outside", false},
                                      {"linked-file.txt", {}, dir / "outside/secret.txt", false},
                                      {"linked.mgt", {}, dir / "outside/x.mgt", false}}));
    ResourceIndex index;
    std::string errors;
    index.mountRoot(core, errors);
    std::vector<std::string> names;
    for (const auto& [name, entry] : index.entries())
        names.push_back(name + (entry.archive < 0 ? "" : " (archive)"));
    std::sort(names.begin(), names.end());
    // A linked archive in the root still mounts; linked files and folders are
    // never walked; .mgt below the root is neither mounted nor indexed.
    EXPECT_EQ(names, (std::vector<std::string>{"gui/menu.zar", "sub/file.txt", "x.txt (archive)"}));
    // Of two names that differ only in case, the later in byte order wins.
    EXPECT_EQ(contents(index, "gui/MENU.zar"), "lower");

    ResourceIndex viaLink;
    ASSERT_TRUE(kit::writeTree(dir.path(), {{"core-link", {}, core, false}}));
    EXPECT_EQ(viaLink.indexLooseTree(dir / "core-link"), 0u);
    EXPECT_TRUE(viaLink.listMounts().empty());
}

TEST(LooseTree, UnreadableFoldersAreSkipped)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempDir dir;
    ASSERT_TRUE(kit::writeTree(dir.path(), {{"open/a.txt", text("a"), "", false}, {"shut/b.txt", text("b"), "", false}}));
    ASSERT_EQ(chmod((dir / "shut").c_str(), 0), 0);
    ResourceIndex index;
    EXPECT_EQ(index.indexLooseTree(dir.path()), 1u);
}

// readFile is for paths people and the program make: the real file first,
// then the index with ever shorter tails.
TEST(ReadFile, FallsBackToTheIndex)
{
    TempDir dir;
    std::string core = dir / "core";
    writeArchive(core + "/data.mgt", {{"gui/a.zar", "member"}, {"readme.txt", "in archive"}});
    ASSERT_TRUE(kit::writeTree(core, {{"loose/l.txt", text("loose"), "", false}}));
    ASSERT_TRUE(testing_support::writeBytes(dir / "real.txt", "real file"));
    ResourceIndex index;
    std::string errors;
    index.mountRoot(core, errors);

    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"gui/a.zar", "member"},
        {"GUI\\A.ZAR", "member"},
        {"core/gui/a.zar", "member"},
        {"x/y/gui/a.zar", "member"},
        {"x/core/gui/a.zar", "member"},
        {"D:\\Games\\Ashmarch\\core\\gui\\a.zar", "member"},
        {"whatever/readme.txt", "in archive"},
        {"\x01gui/a.zar", "member"},
        {dir / "real.txt", "real file"},
        {"loose/l.txt", "loose"},
        {"gui/b.zar", "error: cannot open gui/b.zar"},
        {"\x01gui/b.zar", "error: no such resource: gui/b.zar"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contents(index, c.path), c.expected) << c.path;

    // A loose file that vanished after mounting is reported under the asked
    // name, not the path it was indexed under.
    ASSERT_EQ(unlink((core + "/loose/l.txt").c_str()), 0);
    EXPECT_EQ(contents(index, "loose/l.txt"), "error: cannot open loose/l.txt");
}

TEST(ReadFile, ADamagedMemberSaysSo)
{
    TempDir dir;
    kit::ZipWriter z;
    z.add({.name = "m.txt", .data = text("data"), .centralCompressed = 99, .centralUncompressed = 99});
    ASSERT_TRUE(z.write(dir / "a.mgt"));
    ResourceIndex index;
    std::string err;
    ASSERT_TRUE(index.mountArchive(dir / "a.mgt", err));
    EXPECT_EQ(contents(index, "m.txt"), "error: m.txt: short read in " + dir / "a.mgt");
}

// readAsset is for names found inside game files: it never opens the name
// itself, so such a name cannot reach a file outside the roots.
TEST(ReadAsset, StaysInsideTheRoots)
{
    TempDir dir;
    std::string core = dir / "core";
    writeArchive(core + "/data.mgt", {{"gui/a.zar", "member"}});
    ASSERT_TRUE(kit::writeTree(dir.path(), {{"secret.txt", text("secret"), "", false},
                                            {"core/tiles/T.til", text("tile"), "", false}}));
    ResourceIndex index;
    std::string errors;
    index.mountRoot(core, errors);
    Bytes out;
    std::string err;
    EXPECT_TRUE(index.readAsset("Core\\GUI\\a.zar", "", out, err)) << err;
    EXPECT_TRUE(index.readAsset("tiles/t.til", "", out, err)) << err;
    EXPECT_FALSE(index.readAsset(dir / "secret.txt", core, out, err));
    EXPECT_EQ(err, "cannot open " + dir / "secret.txt");
    EXPECT_FALSE(index.readAsset("../secret.txt", core, out, err));

    // With nothing mounted only relative names below the root are read.
    ResourceIndex empty;
    struct Case {
        std::string name;
        bool ok;
    } cases[] = {
        {"tiles/T.til", true},
        {"TILES\\T.til", false}, // tried as given and lower-cased: neither exists
        {"tiles\\T.til", true},
        {"../secret.txt", false},
        {"tiles/../../secret.txt", false},
        {dir / "secret.txt", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(empty.readAsset(c.name, core, out, err), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(err, "cannot open " + c.name);
        }
    }
}

} // namespace
