// --image-dump, run as a user would run it, on the demo core.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "kit/tree.h"
#include "kit/zar_writer.h"
#include "tests/common/pil.h"
#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::TempDir;

// Programs under test are run from the test binaries directory.
std::string program(const char* name)
{
    return testing_support::binDir() + "/" + name;
}

// Reproduces one output line: "IMAGE ", the name left-aligned in 34 columns, a space, then the
// rest.
std::string line(const std::string& name, const std::string& rest)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, "IMAGE %-34s %s\n", name.c_str(), rest.c_str());
    return buf;
}

// Each test starts from a freshly built demo core, made by mkdemo in the fixture's temporary
// directory.
class E2EImageDump : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runProgram({program("mkdemo"), core}).exitCode, 0); }

    // Adds one --image-dump per name. A name may end in ":path" to also write a PNG. `assets`
    // replaces the demo core when it is not empty.
    ProgramResult dump(const std::vector<std::string>& names, const std::string& assets = "")
    {
        std::vector<std::string> args = {program("kestrune"), "--assets", assets.empty() ? core : assets,
                                         "--no-sound"};
        for (const std::string& n : names)
            args.insert(args.end(), {"--image-dump", n});
        return runProgram(args);
    }

    TempDir t;
    // Members initialise in declaration order, so `t` must stay declared before `core`, and `core`
    // before `header`.
    std::string core = t / "core";
    // These are the first two lines of output for the unchanged demo core: the mounted file count
    // and the four font heights.
    std::string header = "resources: 26 files from 1 archive(s) + loose tree under " + core + "\n" +
                         "ui: fonts 12/10/14/18 px\n";
};

// A name with ":file" prints its info line and then a "wrote" line, while a bare name prints only
// the info line. The name is echoed as given, with or without ".zar". The jpeg size is compared
// with the actual file size.
TEST_F(E2EImageDump, WritesTheDemoPictures)
{
    ProgramResult r = dump({"gui/demo/swatch:" + t / "s.png", "gui/demo/ghost.zar:" + t / "g.png",
                            "gui/demo/title.jpg"});
    const auto titleSize = std::filesystem::file_size(core + "/gui/demo/title.jpg");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, header + line("gui/demo/swatch", "zar    4x2 49 bytes") +
                         line("gui/demo/swatch", "wrote " + t / "s.png") +
                         line("gui/demo/ghost.zar", "zar    3x1 25 bytes") +
                         line("gui/demo/ghost.zar", "wrote " + t / "g.png") +
                         line("gui/demo/title.jpg", "jpeg   800x600 " + std::to_string(titleSize) + " bytes"));

    // The pixel checks need PIL. They come after the output checks, so a skip still leaves those
    // checked.
    if (!pil::available())
        GTEST_SKIP() << "python3-pil is not installed";
    struct Written {
        std::string file;
        int width, height;
        std::vector<uint8_t> rgba;
    } written[] = {
        {"s.png", 4, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 0, 64, 0, 0, 0, 0,
                         0, 0, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"g.png", 3, 1, {0, 0, 0, 16, 0, 0, 0, 255, 0, 0, 0, 0}},
    };
    for (const Written& w : written) {
        pil::Decoded d = pil::decode(t / w.file);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.mode, "RGBA") << w.file;
        EXPECT_EQ(d.width, w.width) << w.file;
        EXPECT_EQ(d.height, w.height) << w.file;
        EXPECT_EQ(d.rgba, w.rgba) << w.file;
    }
    // pngcheck is used only if installed. With -q it prints nothing for valid files.
    if (std::filesystem::exists("/usr/bin/pngcheck")) {
        ProgramResult check = runProgram({"/usr/bin/pngcheck", "-q", t / "s.png", t / "g.png"});
        EXPECT_EQ(check.exitCode, 0);
        EXPECT_EQ(check.out, "");
    }
}

// The two files added to core raise the mounted count from 26 to 28. Each failing name gets a
// FAILED line, the remaining names still run, and the exit code becomes 1. The expected lines show
// two parsing rules: a trailing empty ":" stays part of the name, and a name with two colons is
// cut at the last one.
TEST_F(E2EImageDump, FailuresAreCountedAndTheRunGoesOn)
{
    ASSERT_TRUE(kit::writeTree(core, {
                                         {.path = "gui/back/menu.zar", .data = kit::zarBytes({.version = 2})},
                                         {.path = "gui/back/pic.bmp", .data = {'B', 'M', 1, 2}},
                                     }));
    ProgramResult r = dump({"gui/demo/nosuch", "gui/demo/swatch:" + t / "none/x.png", "gui/back/menu",
                            "gui/back/pic.bmp", "gui/demo/swatch:", "gui/demo/ghost.zar:a:" + t / "a.png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "");
    std::string mounted = "resources: 28 files from 1 archive(s) + loose tree under " + core + "\n";
    EXPECT_EQ(r.out, mounted + "ui: fonts 12/10/14/18 px\n" + line("gui/demo/nosuch", "unknown FAILED") +
                         line("gui/demo/swatch", "zar    4x2 49 bytes") +
                         line("gui/demo/swatch", "write " + t / "none/x.png: cannot open " + t /
                                                     "none/x.png for writing") +
                         line("gui/back/menu", "zar    FAILED") + line("gui/back/pic.bmp", "bmp    FAILED") +
                         line("gui/demo/swatch:", "unknown FAILED") +
                         line("gui/demo/ghost.zar:a", "unknown FAILED"));
    // The name with two colons is unknown, so nothing is written.
    EXPECT_FALSE(std::filesystem::exists(t / "a.png"));

    // One good picture alone ends the run with 0.
    EXPECT_EQ(dump({"gui/demo/ghost"}).exitCode, 0);
}

// With an empty assets directory there is no resources line, and the missing gui/ tree is reported
// on stderr. With --no-ui the resources line appears but no ui line, and the image still fails
// without writing a file.
TEST_F(E2EImageDump, WithoutAnInterfaceEveryImageFails)
{
    std::filesystem::create_directories(t / "e");
    ProgramResult r = dump({"a.zar"}, t / "e");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, line("a.zar", "unknown FAILED"));
    EXPECT_EQ(r.err, "ui: " + t / "e" + ": no gui/ tree (extract data/core/gui_0.mgt into it)\n");

    ProgramResult off = runProgram({program("kestrune"), "--assets", core, "--no-sound", "--no-ui", "--image-dump",
                                    "gui/demo/swatch:" + t / "s.png"});
    EXPECT_EQ(off.exitCode, 1);
    EXPECT_EQ(off.out, "resources: 26 files from 1 archive(s) + loose tree under " + core + "\n" +
                           line("gui/demo/swatch", "unknown FAILED"));
    EXPECT_EQ(off.err, "");
    EXPECT_FALSE(std::filesystem::exists(t / "s.png"));
}

} // namespace
