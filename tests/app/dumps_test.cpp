// The data dumps of the start-up, run on the demo core.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::TempDir;

// Each test gets a fresh TempDir, builds the demo core into it in SetUp, and then runs kestrune
// through run() with the asset folder and the headless flags added.
class E2EDumps : public testing::Test {
protected:
    // ASSERT_EQ inside SetUp stops this test before its body runs when mkdemo fails, so no dump is
    // ever checked against a missing core.
    void SetUp() override
    {
        ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    }

    // The binary goes in front and "--assets core --no-sound --no-ui" go at the end, so the
    // caller's arguments always sit between them in the order given.
    ProgramResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), testing_support::binDir() + "/kestrune");
        args.insert(args.end(), {"--assets", core, "--no-sound", "--no-ui"});
        return runProgram(args);
    }

    // Everything after the mount line.
    static std::string afterMount(const std::string& out)
    {
        // rfind with position 0 is a starts-with check: the first output line must be the
        // resources line. EXPECT only records a mismatch, and the text is still cut at the first
        // newline.
        EXPECT_EQ(out.rfind("resources: ", 0), 0u) << out;
        size_t end = out.find('\n');
        // Output with no newline at all yields an empty string, so a run that printed only the
        // mount line compares as "".
        return end == std::string::npos ? "" : out.substr(end + 1);
    }

    // Members are built in declaration order, so t must come first: core is a path inside t, and
    // mission is derived from core.
    TempDir t;
    std::string core = t / "core";
    std::string mission = core + "/campaigns/missions/core/demo01.mis";
};

TEST_F(E2EDumps, EntProps)
{
    ProgramResult lamp = run({"--ent-props", "entities/demo/lamp.ent"});
    EXPECT_EQ(lamp.exitCode, 0);
    // The whole listing is compared exactly: a header with the class and the number of properties,
    // then one PROP line each. The test expects Color1 to appear only as a type number and byte
    // count, not as a value.
    EXPECT_EQ(afterMount(lamp.out), "ENTPROPS entities/demo/lamp.ent class=Light props=4\n"
                                    "PROP Display Name = \"Lamp\"\n"
                                    "PROP On = true\n"
                                    "PROP Radius (meters) = 4\n"
                                    "PROP Color1 = <type 5, 12 bytes>\n");
    EXPECT_EQ(lamp.err, "");

    ProgramResult ash = run({"--ent-props", "entities/recruits/ash.ent"});
    // For ash only single lines are searched. The test expects a nested property to show its child
    // count, followed by each leaf under a slash-joined path.
    for (const char* line : {"PROP Attributes = <nested 2>\n", "PROP Attributes/Stats/agility = 6\n",
                             "PROP Attributes/OTraits/Human = true\n", "PROP Team = <type 6, 20 bytes>\n"})
        EXPECT_NE(ash.out.find(line), std::string::npos) << line;

    // Every path is printed; a failure among them makes the run fail.
    ProgramResult both = run({"--ent-props", "entities/none.ent", "--ent-props", "entities/demo/lamp.ent"});
    // One missing file makes the exit code 1, but the next path is still dumped.
    EXPECT_EQ(both.exitCode, 1);
    // The listing starts with the failing path's error line and then the lamp block, so results
    // are printed in argument order.
    EXPECT_EQ(afterMount(both.out).rfind("ENTPROPS entities/none.ent error=not found in ent directory\n"
                                         "ENTPROPS entities/demo/lamp.ent class=Light props=4\n",
                                         0),
              0u)
        << both.out;
}

TEST_F(E2EDumps, Triggers)
{
    ProgramResult r = run({mission, "--triggers"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string listing = afterMount(r.out);
    size_t at = 0;
    // Each expected line opens with "\n", so it matches only at a line start, and every search
    // begins at the previous hit: the lines must appear in this order.
    for (const char* line : {"\n  0:    0  -1   Wardens\n",
                             "\n   2 Raiders                      side=1 team=1 (Scavengers)\n",
                             "\n[00] \"Intro\"  delay=1s one-shot\n", "\n    IF   Always\n",
                             "\n         Variable = \"intro\"\n",
                             "\n[01] \"Greeting\"  delay=0.5s repeating  (event-driven)\n"}) {
        size_t found = listing.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in\n" << listing;
        // On a miss, `at` keeps the last hit rather than becoming npos, so the lines after it are
        // still searched and reported.
        at = found == std::string::npos ? at : found;
    }
    // The trigger listing begins with the mission path on its own line.
    EXPECT_EQ(listing.rfind(mission + "\n", 0), 0u);

    // mgt.cfg is not a world file, so the run fails with exit code 1 and a single error line on
    // stderr.
    ProgramResult notAWorld = run({core + "/mgt.cfg", "--triggers"});
    EXPECT_EQ(notAWorld.exitCode, 1);
    EXPECT_EQ(notAWorld.err, core + "/mgt.cfg: not a world file\n");
}

TEST_F(E2EDumps, EntityDump)
{
    ProgramResult r = run({mission, "--entity-dump", "Actor"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string dump = afterMount(r.out);
    // The header gives two counts: 9 slots in the file and 7 of them live.
    EXPECT_EQ(dump.rfind("entity_file v3: 9 slots, 7 live\n", 0), 0u) << dump;
    // The expected line includes the column padding, so any change in field widths breaks this
    // check.
    EXPECT_NE(dump.find("\nslot    4 id     4/    0  Actor          entities/recruits/ash.ent                      "
                        "frame=1 world=(60,0,56)\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("frame=1 world=(96,0,96)\n"), std::string::npos);
    EXPECT_NE(dump.find("\n      Player Index                 t=3   4 bytes  2\n"), std::string::npos);
    // Dumping only "Actor" must leave out the lamp's Light entity entirely.
    EXPECT_EQ(dump.find("Light"), std::string::npos);
}

} // namespace

namespace {

TEST_F(E2EDumps, TheDemoMissionLoadsWhole)
{
    // KESTRUNE_ANIM_TILES=1 is set only here; with it, the run writes one line per animated tile
    // proto to stderr, which the check on r.err below expects.
    ProgramResult r = runProgram({testing_support::binDir() + "/kestrune", mission, "--assets", core, "--no-ui",
                                  "--no-sound", "--manifest", t / "f.txt"},
                                 {"KESTRUNE_ANIM_TILES=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string out = afterMount(r.out);
    std::smatch m;
    // The backreference \1 requires the loaded tile count to equal the total.
    // std::regex::multiline lets ^ and $ match at line ends, so the summary can be any line of the
    // output.
    ASSERT_TRUE(std::regex_search(
        out, m,
        std::regex("^tiles (\\d+)/\\1 protos \\(1 animated\\), \\d+ placed \\(1 invisible, 0 roof\\); entities 3 "
                   "\\(2 animated\\); lights 2 \\(1 flickering\\); nav \\d+x\\d+ cells \\(\\d+ walkable\\); screen "
                   "\\d+x\\d+; script: 2 triggers, 1 zones, 3 players, 2 teams, 0 speech nodes, 0 minimap objectives; ai 0 "
                   "baseAI, 0 controllers$",
                   std::regex::multiline)))
        << out;
    EXPECT_EQ(out.rfind(mission + "\n", 0), 0u) << out;
    // The spawn-point line must be followed directly by the manifest line.
    EXPECT_NE(out.find("\nspawn point         world (64, 0, 64); squad 0 placed\nmanifest: "), std::string::npos) << out;
    EXPECT_EQ(r.err, "animated tile proto 4  water  frames 4  placements 4  first 88,0,40\n");
    // The manifest file lists each loaded asset path on its own line. "wren" is absent because no
    // squad was asked for in this run.
    std::string manifest = testing_support::readBytes(t / "f.txt");
    for (const char* name : {"floor", "wall", "roof", "water", "stone", "demo_barrel"})
        EXPECT_NE(manifest.find(core + "/tiles/" + name + ".til\n"), std::string::npos) << name;
    for (const char* name : {"recruits/ash", "demo/raider", "demo/crate", "demo/lamp", "demo/torch"})
        EXPECT_NE(manifest.find(core + "/entities/" + name + ".ent\n"), std::string::npos) << name;
    EXPECT_EQ(manifest.find("wren"), std::string::npos);
    EXPECT_NE(manifest.find(core + "/sprites/demo/human.spr\n"), std::string::npos);

    // This run sets no environment variable, so stderr stays empty. With --inside 64,64 the
    // summary counts one roof placement instead of zero.
    ProgramResult quiet = runProgram({testing_support::binDir() + "/kestrune", mission, "--assets", core, "--no-ui",
                                      "--no-sound", "--inside", "64,64", "--frames", "1"});
    EXPECT_EQ(quiet.err, "");
    EXPECT_NE(quiet.out.find(" placed (1 invisible, 1 roof); "), std::string::npos) << quiet.out;
}

TEST_F(E2EDumps, TheSquadJoinsAtTheSpawnPoint)
{
    // The lambda shadows the fixture's run(). Every call passes the same squad "ash,wren,nobody"
    // and appends the extra flags after it.
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv = {testing_support::binDir() + "/kestrune", mission, "--assets", core,
                                         "--no-ui", "--no-sound", "--frames", "1", "--squad", "ash,wren,nobody"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return runProgram(argv);
    };
    ProgramResult r = run({});
    EXPECT_EQ(r.exitCode, 0);
    // A squad name with no .ent file is only reported on stderr; the run still exits with 0 and
    // the other two names are placed.
    EXPECT_EQ(r.err, "  SQUAD entities/recruits/nobody.ent: not found in ent directory\n");
    // The summary line here shows 4 entities (3 animated), where the plain demo run above shows 3
    // (2 animated).
    EXPECT_NE(r.out.find("; entities 4 (3 animated); "), std::string::npos) << r.out;
    // Ash and Wren get entity indexes 2 and 3 and are placed near the spawn point at 64,0,64.
    EXPECT_NE(r.out.find("\nspawn point         world (64, 0, 64); squad 2 placed [2] Ash @64,0,58 [3] Wren "
                         "@69,0,60\n"),
              std::string::npos)
        << r.out;

    r = run({"--entity-dump", "Actor"});
    // The header becomes 11 slots with 8 live, against 9 and 7 for the plain demo run above. Ash's
    // slot 9 sits at 64,0,58, the same place the spawn-point line gives.
    EXPECT_NE(r.out.find("entity_file v3: 11 slots, 8 live\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nslot    9 id     0/    0  Actor          entities/recruits/ash.ent                      "
                         "frame=1 world=(64,0,58)\n"),
              std::string::npos)
        << r.out;

    r = run({"--entities", "--stats"});
    EXPECT_EQ(r.exitCode, 0);
    std::istringstream lines(r.out);
    std::string line, raider, ash;
    // The loop keeps the last line for entity index 0 (the raider) and for entity index 2 (Ash).
    // If no line matches, that string stays empty and every find below fails.
    while (std::getline(lines, line)) {
        if (line.rfind("ENT index=0 ", 0) == 0)
            raider = line;
        if (line.rfind("ENT index=2 ", 0) == 0)
            ash = line;
    }
    // Each expected part carries its surrounding spaces, so a value cannot match as a prefix of a
    // longer one; 31 cannot pass for 310.
    for (const char* part : {" hp=31 maxhp=31 ", " ac=6 ", " ap=8 maxap=8 ",
                             " xp=0 level=1 special=6,5,5,4,5,6,5 skills=29,12,12,54,44,24,50,10,18,21,18,21,20,15,22,"
                             "16,25,20"})
        EXPECT_NE(ash.find(part), std::string::npos) << part << "\n" << ash;
    for (const char* part : {" hp=30 maxhp=30 ", " skills=25,10,10,50,40,20,50,10,15,20,15,20,20,15,20,20,25,20"})
        EXPECT_NE(raider.find(part), std::string::npos) << part << "\n" << raider;
}

} // namespace
