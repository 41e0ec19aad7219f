// kestrune's mount report, run as a user would run it.
#include <gtest/gtest.h>

#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using testing_support::runProgram;
using testing_support::TempDir;

std::string kestrune()
{
    return testing_support::binDir() + "/kestrune";
}

std::string mkdemo()
{
    return testing_support::binDir() + "/mkdemo";
}

TEST(E2EMount, ReportsTheDemoCore)
{
    TempDir t;
    std::string core = t / "core";
    ASSERT_EQ(runProgram({mkdemo(), core}).exitCode, 0);
    auto r = runProgram({kestrune(), "--assets", core, "--resources-verbose", "--frames", "3"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "resources: 3 files from 1 archive(s) + loose tree under " + core + "\n" +
                         "resources:   " + core + "/demo.mgt (2 entries, 0 MB)\n" + "resources:   " + core +
                         "/ (1 loose files)\n");
    EXPECT_EQ(r.err, "");

    ASSERT_TRUE(testing_support::writeBytes(core + "/bad.mgt", std::string(21, '\0')));
    auto bad = runProgram({kestrune(), "--assets", core});
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_EQ(bad.out, "resources: 3 files from 1 archive(s) + loose tree under " + core + "\n");
    EXPECT_EQ(bad.err, "resources: " + core + "/bad.mgt: too small to be a zip\n");
}

TEST(E2EMount, DefaultsToCoreAndTakesExtraArchives)
{
    TempDir t;
    ASSERT_EQ(runProgram({mkdemo(), t / "core"}).exitCode, 0);
    kit::ZipWriter mod;
    mod.addStored("readme.txt", {'m'});
    mod.addStored("extra.txt", {'x'});
    ASSERT_TRUE(mod.write(t / "mod.mgt"));
    auto r = runProgram({kestrune(), "--archive", "mod.mgt", "--archive", "missing.mgt"}, {}, t.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "resources: 4 files from 1 archive(s) + loose tree under core\n");
    EXPECT_EQ(r.err, "resources: cannot open missing.mgt\n");

    auto nothing = runProgram({kestrune()}, {}, t / "core/..");
    EXPECT_EQ(runProgram({kestrune(), "--assets", t / "nowhere"}).out, "");
    EXPECT_EQ(nothing.exitCode, 0);
}

} // namespace
