// The data dumps of the start-up, run on the demo core.
#include <gtest/gtest.h>

#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::runProgram;
using testing_support::TempDir;

class E2EDumps : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    }

    ProgramResult run(std::vector<std::string> args)
    {
        args.insert(args.begin(), testing_support::binDir() + "/kestrune");
        args.insert(args.end(), {"--assets", core, "--no-sound", "--no-ui"});
        return runProgram(args);
    }

    // Everything after the mount line.
    static std::string afterMount(const std::string& out)
    {
        EXPECT_EQ(out.rfind("resources: ", 0), 0u) << out;
        size_t end = out.find('\n');
        return end == std::string::npos ? "" : out.substr(end + 1);
    }

    TempDir t;
    std::string core = t / "core";
    std::string mission = core + "/campaigns/missions/core/demo01.mis";
};

TEST_F(E2EDumps, EntProps)
{
    ProgramResult lamp = run({"--ent-props", "entities/demo/lamp.ent"});
    EXPECT_EQ(lamp.exitCode, 0);
    EXPECT_EQ(afterMount(lamp.out), "ENTPROPS entities/demo/lamp.ent class=Light props=4\n"
                                    "PROP Display Name = \"Lamp\"\n"
                                    "PROP On = true\n"
                                    "PROP Radius (meters) = 4\n"
                                    "PROP Color1 = <type 5, 12 bytes>\n");
    EXPECT_EQ(lamp.err, "");

    ProgramResult ash = run({"--ent-props", "entities/recruits/ash.ent"});
    for (const char* line : {"PROP Attributes = <nested 2>\n", "PROP Attributes/Stats/agility = 6\n",
                             "PROP Attributes/OTraits/Human = true\n", "PROP Team = <type 6, 20 bytes>\n"})
        EXPECT_NE(ash.out.find(line), std::string::npos) << line;

    // Every path is printed; a failure among them makes the run fail.
    ProgramResult both = run({"--ent-props", "entities/none.ent", "--ent-props", "entities/demo/lamp.ent"});
    EXPECT_EQ(both.exitCode, 1);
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
    for (const char* line : {"\n  0:    0  -1   Wardens\n",
                             "\n   2 Raiders                      side=1 team=1 (Scavengers)\n",
                             "\n[00] \"Intro\"  delay=1s one-shot\n", "\n    IF   Always\n",
                             "\n         Variable = \"intro\"\n",
                             "\n[01] \"Greeting\"  delay=0.5s repeating  (event-driven)\n"}) {
        size_t found = listing.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in\n" << listing;
        at = found == std::string::npos ? at : found;
    }
    EXPECT_EQ(listing.rfind(mission + "\n", 0), 0u);

    ProgramResult notAWorld = run({core + "/mgt.cfg", "--triggers"});
    EXPECT_EQ(notAWorld.exitCode, 1);
    EXPECT_EQ(notAWorld.err, core + "/mgt.cfg: not a world file\n");
}

TEST_F(E2EDumps, EntityDump)
{
    ProgramResult r = run({mission, "--entity-dump", "Actor"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string dump = afterMount(r.out);
    EXPECT_EQ(dump.rfind("entity_file v3: 9 slots, 7 live\n", 0), 0u) << dump;
    EXPECT_NE(dump.find("\nslot    4 id     4/    0  Actor          entities/recruits/ash.ent                      "
                        "frame=1 world=(60,0,56)\n"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("frame=1 world=(96,0,96)\n"), std::string::npos);
    EXPECT_NE(dump.find("\n      Player Index                 t=3   4 bytes  2\n"), std::string::npos);
    EXPECT_EQ(dump.find("Light"), std::string::npos);
}

} // namespace

namespace {

TEST_F(E2EDumps, TheDemoMapLoadsItsTiles)
{
    ProgramResult r = runProgram({testing_support::binDir() + "/kestrune", mission, "--assets", core, "--no-ui",
                                  "--no-sound", "--manifest", t / "f.txt"},
                                 {"KESTRUNE_ANIM_TILES=1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string out = afterMount(r.out);
    EXPECT_EQ(out.rfind(mission + "\ntiles 5/5 protos (1 animated), 502 placed (1 invisible, 0 roof)", 0), 0u) << out;
    EXPECT_NE(out.find("\nmanifest: 7 files -> " + t / "f.txt\n"), std::string::npos) << out;
    EXPECT_EQ(r.err, "animated tile proto 4  water  frames 4  placements 4  first 88,0,40\n");
    std::string manifest = testing_support::readBytes(t / "f.txt");
    for (const char* name : {"floor", "wall", "roof", "water", "stone"})
        EXPECT_NE(manifest.find(core + "/tiles/" + name + ".til\n"), std::string::npos) << name;

    ProgramResult quiet = runProgram({testing_support::binDir() + "/kestrune", mission, "--assets", core, "--no-ui",
                                      "--no-sound", "--manifest", t / "g.txt"});
    EXPECT_EQ(quiet.err, "");
}

} // namespace
