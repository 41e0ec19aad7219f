// kestrune's mount report, run as a user would run it.
#include <gtest/gtest.h>

#include "kit/zip_writer.h"
#include "tests/support/support.h"

namespace {

using testing_support::runProgram;
using testing_support::TempDir;

// Both binaries are run from the build's binary directory as separate processes.
std::string kestrune()
{
    return testing_support::binDir() + "/kestrune";
}

std::string mkdemo()
{
    return testing_support::binDir() + "/mkdemo";
}

// The campaign cannot start yet, so these runs end with that failure after mounting.
const std::vector<std::string> kQuiet = {"--campaign", "--headless", "--no-sound", "--no-ui"};
const std::string kNoCampaign = "campaign: not yet available\n";

// The program name comes first, then the test's own arguments, then the quiet flags.
std::vector<std::string> with(std::vector<std::string> args)
{
    args.insert(args.begin(), kestrune());
    args.insert(args.end(), kQuiet.begin(), kQuiet.end());
    return args;
}

// mkdemo builds a core in a temporary directory, then the program runs against it with stdout and
// stderr compared exactly.
TEST(E2EMount, ReportsTheDemoCore)
{
    TempDir t;
    std::string core = t / "core";
    ASSERT_EQ(runProgram({mkdemo(), core}).exitCode, 0);
    auto r = runProgram(with({"--assets", core, "--resources-verbose"}));
    // The demo core counts 26 files: the archive's 2 entries plus 24 loose ones, listed per source
    // only with --resources-verbose.
    EXPECT_EQ(r.out, "resources: 26 files from 1 archive(s) + loose tree under " + core + "\n" +
                         "resources:   " + core + "/demo.mgt (2 entries, 0 MB)\n" + "resources:   " + core +
                         "/ (24 loose files)\n");
    EXPECT_EQ(r.err, kNoCampaign);

    // A 21-byte file of zeros is rejected with a message on stderr, and the count stays at 26.
    ASSERT_TRUE(testing_support::writeBytes(core + "/bad.mgt", std::string(21, '\0')));
    auto bad = runProgram(with({"--assets", core}));
    EXPECT_EQ(bad.out, "resources: 26 files from 1 archive(s) + loose tree under " + core + "\n");
    EXPECT_EQ(bad.err, "resources: " + core + "/bad.mgt: too small to be a zip\n" + kNoCampaign);
}

TEST(E2EMount, DefaultsToCoreAndTakesExtraArchives)
{
    TempDir t;
    ASSERT_EQ(runProgram({mkdemo(), t / "core"}).exitCode, 0);
    kit::ZipWriter mod;
    mod.addStored("readme.txt", {'m'});
    mod.addStored("extra.txt", {'x'});
    ASSERT_TRUE(mod.write(t / "mod.mgt"));
    // The run starts from inside t, so the default root core and the relative archive names
    // resolve there; the missing archive is reported and mounting goes on.
    auto r = runProgram(with({"--archive", "mod.mgt", "--archive", "missing.mgt"}), {}, t.path());
    EXPECT_EQ(r.out, "resources: 27 files from 1 archive(s) + loose tree under core\n");
    EXPECT_EQ(r.err, "resources: cannot open missing.mgt\n" + kNoCampaign);

    // --ents names the root when --assets does not; nothing mounted prints nothing.
    auto ents = runProgram(with({"--ents", t / "core"}));
    EXPECT_EQ(ents.out, "resources: 26 files from 1 archive(s) + loose tree under " + t / "core\n");
    // A root that does not exist mounts nothing and prints no summary line.
    auto nothing = runProgram(with({"--assets", t / "nowhere"}));
    EXPECT_EQ(nothing.out, "");
    EXPECT_EQ(nothing.err, kNoCampaign);
}

} // namespace
