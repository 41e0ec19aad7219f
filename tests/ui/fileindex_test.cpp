// The interface file index, its image cache and the interface's first load.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/resources.h"
#include "kit/jpeg_writer.h"
#include "kit/png_writer.h"
#include "kit/tree.h"
#include "kit/zar_writer.h"
#include "kit/zip_writer.h"
#include "tests/support/support.h"
#include "ui/fileindex.h"
#include "ui/interface.h"

namespace {

using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// Builds a version-3 picture one pixel high with a one-entry palette and a single kind-1 run of
// `width` zero indices. The width also tags which file was read: zar(2) is the menu and zar(9) is
// the other root's x.zar.
Bytes zar(uint32_t width)
{
    // The palette entry 0x00102030 comes out as the RGBA pixel (0x10, 0x20, 0x30, 255), as the
    // menu check in FallbackDecodeAndMessages expects.
    kit::ZarFile z{.version = 3, .width = width, .height = 1, .hasPalette = true, .palette = {0x00102030}};
    z.payload = kit::zarPayload({{.kind = 1, .count = uint8_t(width), .data = Bytes(width, 0)}});
    return kit::zarBytes(z);
}

// Colour type 0 is PNG greyscale and every sample is 128. The height is what the interface reports
// as a font's pixel size.
Bytes greyPng(uint32_t width, uint32_t height)
{
    return kit::pngBytes({.width = width, .height = height, .colourType = 0,
                          .rows = std::vector<Bytes>(height, Bytes(width, 128))});
}

// Each entry hits one lookup edge case: a mixed-case path, a name that is only ".zar", a double
// extension "a.png.zar", an unsupported bmp, a zero-sized zar, a png, a jpg, and one file outside
// gui/.
std::vector<kit::TreeEntry> guiTree()
{
    return {
        {.path = "gui/def_style.cfg"},
        {.path = "gui/Back/Menu.zar", .data = zar(2)},
        {.path = "gui/x.zar", .data = zar(3)},
        {.path = "gui/.zar", .data = zar(4)},
        {.path = "gui/a.png.zar", .data = zar(5)},
        {.path = "gui/pic.bmp", .data = {'B', 'M', 0, 0}},
        {.path = "gui/empty.zar", .data = kit::zarBytes({.version = 2})},
        {.path = "gui/font/fnt_lite.png", .data = greyPng(3, 10)},
        {.path = "gui/title.jpg", .data = kit::jpegBytes(4, 2, Bytes(24, 99), 90)},
        {.path = "tables/races.txt", .data = {'r'}},
    };
}

// The same files read through each way the index can be built.
enum class Mode { Walked, Archive, WalkedBesideOtherLooseFiles };

// `root` is the interface root handed to buildUiFileIndex. `index` is mounted only in the Archive
// and WalkedBesideOtherLooseFiles modes.
struct Fixture {
    TempDir dir;
    ResourceIndex index;
    std::string root;
};

// Archive mode packs the whole tree, deflated, into core/gui.mgt and mounts the root. It expects
// exactly one archive and prints the collected errors otherwise. The walked modes write loose
// files instead.
void prepare(Fixture& s, Mode mode)
{
    s.root = s.dir / "core";
    if (mode == Mode::Archive) {
        kit::ZipWriter zip;
        for (const kit::TreeEntry& e : guiTree())
            zip.addDeflated(e.path, e.data);
        ASSERT_TRUE(zip.write(s.dir / "core/gui.mgt"));
        std::string errors;
        ASSERT_EQ(s.index.mountRoot(s.root, errors), 1u) << errors;
        return;
    }
    ASSERT_TRUE(kit::writeTree(s.root, guiTree()));
    // In plain Walked mode nothing is mounted, so buildUiFileIndex gets an empty ResourceIndex and
    // must find the files under the root itself.
    if (mode == Mode::WalkedBesideOtherLooseFiles) {
        // Another root's loose files under the same names must not be read
        // in place of the interface root's own.
        ASSERT_TRUE(kit::writeTree(s.dir / "assets", {{.path = "gui/x.zar", .data = zar(9)}}));
        std::string errors;
        s.index.mountRoot(s.dir / "assets", errors);
        ASSERT_TRUE(s.index.isMounted());
    }
}

// Every case runs in all three modes. A width of 0 demands an invalid image, and a non-empty `why`
// gives the exact message. The messages show that "abcde" is tried as abcde.zar, while "gui/",
// "abcd" and "gui/a.png" are opened as given.
TEST(GetImage, FallbackDecodeAndMessages)
{
    struct Case {
        const char* name;
        int32_t width; // 0: invalid
        std::string why;
    } cases[] = {
        {"gui/back/menu", 2, ""},
        {"GUI\\Back\\MENU.ZAR", 2, ""},
        {"gui/x", 3, ""},
        {"gui/", 0, "gui/: cannot open gui/"},
        {"abcd", 0, "abcd: cannot open abcd"},
        {"abcde", 0, "abcde: cannot open abcde.zar"},
        {"gui/a.png", 0, "gui/a.png: cannot open gui/a.png"},
        {"gui/A.PNG", 0, "gui/A.PNG: cannot open gui/A.PNG"},
        {"gui/pic.bmp", 0, "gui/pic.bmp: unsupported image format (bmp)"},
        {"gui/empty", 0, "gui/empty: zero-sized image"},
        {"gui/font/fnt_lite.png", 3, ""},
        {"gui/title.jpg", 4, ""},
    };
    for (Mode mode : {Mode::Walked, Mode::Archive, Mode::WalkedBesideOtherLooseFiles}) {
        Fixture s;
        prepare(s, mode);
        UiFileIndex files = buildUiFileIndex(s.index, s.root);
        for (const Case& c : cases) {
            std::string why;
            // getImage returns a reference into the index's cache and fills `why` only when asked
            // for it.
            const Image& image = getImage(files, c.name, &why);
            EXPECT_EQ(image.valid, c.width > 0) << c.name << " in mode " << int(mode);
            EXPECT_EQ(image.width, c.width) << c.name << " in mode " << int(mode);
            EXPECT_EQ(why, c.why) << c.name << " in mode " << int(mode);
        }
        const Image& menu = getImage(files, "gui/back/menu");
        EXPECT_EQ(menu.pixels, (Bytes{0x10, 0x20, 0x30, 255, 0x10, 0x20, 0x30, 255}));
    }
}

// Both a failed and a decoded image stay cached under the name that was asked for.
TEST(GetImage, CachesByNameGoodAndBad)
{
    Fixture s;
    prepare(s, Mode::Walked);
    UiFileIndex files = buildUiFileIndex(s.index, s.root);
    std::string why;
    const Image& bad = getImage(files, "gui/pic.bmp", &why);
    const Image& good = getImage(files, "gui/x");
    // Replaced on disk, neither is read again.
    ASSERT_TRUE(kit::writeTree(s.root, {{.path = "gui/pic.bmp", .data = zar(6)}, {.path = "gui/x.zar", .data = zar(7)}}));
    std::string again;
    EXPECT_EQ(&getImage(files, "gui/pic.bmp", &again), &bad);
    EXPECT_FALSE(bad.valid);
    // The failure message is cached along with the invalid image.
    EXPECT_EQ(again, why);
    EXPECT_EQ(&getImage(files, "gui/x"), &good);
    EXPECT_EQ(good.width, 3);
    // The cache is keyed by the name asked for, so another spelling loads anew.
    EXPECT_EQ(getImage(files, "gui/x.zar").width, 7);
}

// resolve gives the on-disk path with its real case only for a full file name. Without ".zar" it
// gives "". imageFileName adds ".zar" only when it is missing and keeps the spelling it was given.
TEST(UiFileIndex, ResolveAndRead)
{
    Fixture s;
    prepare(s, Mode::Walked);
    UiFileIndex files = buildUiFileIndex(s.index, s.root);
    EXPECT_EQ(resolve(files, "GUI\\back\\menu.zar"), s.root + "/gui/Back/Menu.zar");
    EXPECT_EQ(resolve(files, "gui/back/menu"), "");
    EXPECT_TRUE(contains(files, "Tables/Races.txt"));
    Bytes out;
    std::string err;
    ASSERT_TRUE(readUiFile(files, "gui/BACK/menu.zar", out, err)) << err;
    EXPECT_EQ(out, zar(2));
    EXPECT_FALSE(readUiFile(files, "gui/../mgt.cfg", out, err));
    EXPECT_EQ(err, "cannot open gui/../mgt.cfg");
    EXPECT_EQ(imageFileName(files, "gui/back/menu"), "gui/back/menu.zar");
    EXPECT_EQ(imageFileName(files, "gui/back/menu.zar"), "gui/back/menu.zar");
}

// Either gui/def_style.cfg or gui/back/game_bar_long.zar is enough to load the interface, while
// fonts alone are not. The status lists the monitor, lite, medium and large font heights in that
// order. The unreadable large font counts as 0.
TEST(Interface, LoadsWhenThereIsAGuiTree)
{
    TempDir dir;
    const std::vector<kit::TreeEntry> fonts = {
        {.path = "gui/font/fnt_monitor.png", .data = greyPng(2, 12)},
        {.path = "gui/font/fnt_lite.png", .data = greyPng(2, 10)},
        {.path = "gui/font/fnt_medium.png", .data = greyPng(2, 14)},
        {.path = "gui/font/fnt_large.png", .data = {'x'}},
    };
    struct Case {
        const char* name;
        std::vector<kit::TreeEntry> files;
        bool ok;
        std::string text; // the status, or the error
    } cases[] = {
        {"nothing", {}, false, ": no gui/ tree (extract data/core/gui_0.mgt into it)"},
        {"fonts alone", fonts, false, ": no gui/ tree (extract data/core/gui_0.mgt into it)"},
        {"the style file", {{.path = "gui/def_style.cfg"}}, true, "ui: fonts 0/0/0/0 px"},
        {"the game bar", {{.path = "gui/back/game_bar_long.zar"}}, true, "ui: fonts 0/0/0/0 px"},
        {"style and fonts", fonts, true, "ui: fonts 12/10/14/0 px"},
    };
    // The style file is appended here because case 4 is initialised from `fonts`.
    cases[4].files.push_back({.path = "gui/def_style.cfg"});
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own numbered root, so no files carry over from earlier cases.
        std::string root = dir / std::to_string(n++);
        ASSERT_TRUE(kit::writeTree(root, c.files));
        // An empty ResourceIndex means only the loose files under `root` can be found.
        ResourceIndex nothing;
        Interface ui;
        std::string err;
        EXPECT_EQ(initInterface(ui, nothing, root, err), c.ok) << c.name;
        EXPECT_EQ(ui.ready, c.ok) << c.name;
        // On failure the error starts with the root path itself.
        EXPECT_EQ(c.ok ? ui.status : err, c.ok ? c.text : root + c.text) << c.name;
    }
}

} // namespace
