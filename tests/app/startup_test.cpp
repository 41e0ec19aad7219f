// kestrune's start-up, run as a user would run it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/options.h"
#include "app/gamefolder.h"
#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::TempDir;

// Path of the program under test, in the folder that binDir reports.
std::string kestrune()
{
    return testing_support::binDir() + "/kestrune";
}

// mkdemo writes the demo game data that the E2EDemo fixtures mount.
std::string mkdemo()
{
    return testing_support::binDir() + "/mkdemo";
}

// Puts the program path in front of args, so in each case args[0] is the first option rather than
// the executable; env and cwd go to runProgram unchanged.
ProgramResult run(std::vector<std::string> args, std::vector<std::string> env = {}, const std::string& cwd = "")
{
    args.insert(args.begin(), kestrune());
    return runProgram(args, env, cwd);
}

// Help exits 0 and prints the usage text on stderr, not stdout; every bad command line exits 2
// with stdout empty.
TEST(E2EStartup, HelpAndBadCommandLines)
{
    ProgramResult help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out, "");
    EXPECT_EQ(help.err, usageText());

    // Covers a missing option argument, an unknown option, and a mode flag with no mission file,
    // which gets the full usage; the --size case expects an empty stderr, and the --center message
    // spells the option --centre.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--frames"}, "--frames needs an argument\n"},
        {{"--bogus", "x.mis"}, "unknown option --bogus\n"},
        {{"--headless"}, usageText()},
        {{"--size", "63,600", "x.mis"}, ""},
        {{"--center", "5", "x.mis"}, "--centre wants x,z or x,y,z\n"},
        {{"--time", "24:00", "x.mis"}, "--time wants HH:MM\n"},
        {{"--attack", "40", "x.mis"}, "--attack wants N:<arg>\n"},
        {{"--vehicle", "5", "x.mis"}, "--vehicle wants N:<verb>:<args>\n"},
    };
    for (const Case& c : cases) {
        ProgramResult r = run(c.args);
        // Streaming args[0] labels a failure with the option that caused it.
        EXPECT_EQ(r.exitCode, 2) << c.args[0];
        EXPECT_EQ(r.out, "") << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
    }
}

// Each test gets a fresh temp dir, and SetUp asserts that mkdemo wrote the demo game into core
// before the test body runs. The members are built in declaration order, so core is built from t
// and mounted is built from core; reordering them would use unset strings.
class E2EDemo : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(runProgram({mkdemo(), core}).exitCode, 0); }
    TempDir t;
    std::string core = t / "core";
    // Every run that mounts the demo prints this as its first stdout line: 26 files from one
    // archive plus the loose tree under core.
    std::string mounted = "resources: 26 files from 1 archive(s) + loose tree under " + core + "\n";
};

TEST_F(E2EDemo, ManifestListsWhatWasRead)
{
    // With no sound and no UI, the manifest lists only core/mgt.cfg as read, and the run also
    // creates core/user/save.
    ProgramResult r = run({"--campaign", "--assets", core, "--no-sound", "--no-ui", "--manifest", t / "m.txt"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, mounted + "manifest: 1 files -> " + t / "m.txt\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(testing_support::readBytes(t / "m.txt"), core + "/mgt.cfg\n");
    EXPECT_TRUE(std::filesystem::is_directory(core + "/user/save"));

    // The none folder is never created, so the manifest cannot be written and the run exits 1
    // instead of 0.
    ProgramResult unwritable =
        run({"--campaign", "--assets", core, "--no-sound", "--no-ui", "--manifest", t / "none/m.txt"});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_EQ(unwritable.err, "cannot write " + t / "none/m.txt\n");
}

// Every case mounts the demo first, so stdout always carries the mount line even though the step
// then fails with exit 1.
TEST_F(E2EDemo, FailedAndUnbuiltStepsSaySo)
{
    // Each step that is not built gives one "not yet available" line; the last case shows option
    // lines come before the campaign line.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{t / "x.mis"}, t / "x.mis: cannot open " + t / "x.mis\n"},
        {{"--campaign", "--headless"}, "campaign: not yet available\n"},
        {{"--weapon-dump", "knife"}, "--weapon-dump: not yet available\n"},
        {{"--vehicle-census"}, "--vehicle-census: not yet available\n"},
        {{"--campaign-dump", "--headless"}, "campaign: not yet available\n"},
        {{"--campaign", "--headless", "--farthest", "--nav-png", t / "n.png"},
         "--farthest: not yet available\n--nav-png: not yet available\ncampaign: not yet available\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // The shared options go after the case's own args, so args[0] still names the case in
        // failure messages.
        args.insert(args.end(), {"--assets", core, "--no-sound", "--no-ui"});
        ProgramResult r = run(args);
        EXPECT_EQ(r.exitCode, 1) << args[0];
        EXPECT_EQ(r.out, mounted) << args[0];
        EXPECT_EQ(r.err, c.err) << args[0];
    }
    // Without --no-sound the audio step also reports, ahead of the campaign line.
    ProgramResult withSound = run({"--campaign", "--headless", "--assets", core});
    EXPECT_EQ(withSound.err, "audio: not yet available\ncampaign: not yet available\n");
}

// The unwritable resource manifest does not stop the sprite manifest from being written. Its error
// is printed after the campaign failure, and exit stays 1.
TEST_F(E2EDemo, EndOfRunOutputsAreAllWrittenAndAFailureCounts)
{
    ProgramResult r = run({"--campaign", "--headless", "--assets", core, "--no-sound", "--no-ui",
                           "--resource-manifest", t / "none/r.txt", "--sprite-manifest", t / "s.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, mounted + "sprite-manifest: 0 sequences -> " + t / "s.txt\n");
    EXPECT_EQ(r.err, "campaign: not yet available\nresource-manifest: cannot write " + t / "none/r.txt\n");
    EXPECT_TRUE(std::filesystem::exists(t / "s.txt"));
}

class E2ENoArguments : public E2EDemo {
protected:
    // XDG_DATA_HOME points into the temp dir, so the log file lands under t/xdg, where the
    // non-console check reads it.
    ProgramResult runAlone(const std::string& cwd, bool console = true)
    {
        // No display, and SDL's dummy video driver: the real drivers are
        // loaded and unloaded as libraries whose leaks the sanitizer build
        // cannot attribute or suppress.
        std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy",
                                         "XDG_DATA_HOME=" + t / "xdg"};
        if (console)
            return runProgram({kestrune()}, env, cwd);
        // Without a console the program writes its log; run it with stderr
        // on /dev/null through a tiny wrapper that needs no shell quoting.
        return runProgram({"/usr/bin/env", "bash", "-c", "exec \"$0\" 2>/dev/null", kestrune()}, env, cwd);
    }
};

// An empty working directory holds no game, so the program prints the ask text on stderr and exits
// 0.
TEST_F(E2ENoArguments, AsksWhenThereIsNoGame)
{
    std::filesystem::create_directories(t / "empty");
    ProgramResult r = runAlone(t / "empty");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, std::string(kAskText) + "\n");
}

TEST_F(E2ENoArguments, AFailedCampaignShowsTheFatalText)
{
    // Moves the demo to game/Core and upper-cases its archive name, so it is found from the
    // working directory with no --assets; the log line still counts one archive.
    std::filesystem::create_directories(t / "game");
    std::filesystem::rename(core, t / "game/Core");
    std::filesystem::rename(t / "game/Core/demo.mgt", t / "game/Core/DEMO.MGT");
    const std::string fatal = "Ashmarch CE stopped with an error.\n\n\n"
                              "The whole log is in kestrune.log, next to the saves folder.\n";
    ProgramResult r = runAlone(t / "game");
    EXPECT_EQ(r.exitCode, 1);
    // Only the tail is compared, because earlier log lines come before the fatal text on stderr.
    ASSERT_GE(r.err.size(), fatal.size());
    EXPECT_EQ(r.err.substr(r.err.size() - fatal.size()), fatal);

    // With stderr discarded, the log file must hold the mount line and the campaign failure. After
    // the fatal heading and a blank line it also holds the logged lines, starting with the mount
    // line.
    ProgramResult logged = runAlone(t / "game", false);
    EXPECT_EQ(logged.exitCode, 1);
    std::string log = testing_support::readBytes(t / "xdg/Kelpforge/Ashmarch CE/kestrune.log");
    EXPECT_NE(log.find("resources: 26 files from 1 archive(s) + loose tree under " + t / "game/Core\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("campaign: not yet available\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Ashmarch CE stopped with an error.\n\nresources: "), std::string::npos) << log;
}

} // namespace
