/*
 * Checks the command-line parser through parseCommandLine and its option table, and the
 * config-line parser through parseMgtCfg. The tests cover which options take a value, how errors
 * and help end a run and with which exit code, and the values and implied settings left in
 * AppState. They also cover the difficulty factor, how per-frame event options are rewritten into
 * their queues, which states name a run mode, and the usage text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "app/mgtcfg.h"
#include "app/options.h"

namespace {

ParseResult parse(std::vector<std::string> args)
{
    args.insert(args.begin(), "kestrune");
    return parseCommandLine(args);
}

// There are 110 names with no duplicates; the listed flags take no value, the two dumps take an
// optional one, and every other option requires one.
TEST(Options, TheTableHasEveryNameOnceWithItsArgument)
{
    std::vector<std::string> names = optionNames();
    EXPECT_EQ(names.size(), 110u);
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    std::set<std::string> flags = {
        "--help", "-h", "--resources-verbose", "--campaign", "--campaign-dump", "--headless", "--no-ui",
        "--no-sound", "--no-script", "--no-ai", "--no-interp", "--campaign-start", "--issue", "--no-issue",
        "--markers", "--follow", "--path", "--hud", "--fps", "--trace", "--trace-move", "--trace-combat",
        "--trace-ai", "--trace-detect", "--script-log", "--audio-log", "--triggers", "--ai-dump", "--entities",
        "--stats", "--loot-dump", "--vehicle-census", "--farthest"};
    for (const std::string& name : names) {
        OptionArgument expected = flags.count(name)                                  ? OptionArgument::None
                                  : name == "--weapon-dump" || name == "--entity-dump" ? OptionArgument::Optional
                                                                                     : OptionArgument::Required;
        EXPECT_EQ(optionArgument(name), expected) << name;
    }
}

TEST(Options, AValueOptionWithoutItsValueEndsTheRun)
{
    // Each required-value option given last, with nothing after it, must stop the run with exit
    // code 2 and a message naming it.
    for (const std::string& name : optionNames()) {
        if (optionArgument(name) != OptionArgument::Required)
            continue;
        ParseResult r = parse({"x.mis", name});
        EXPECT_FALSE(r.proceed) << name;
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.message, name + " needs an argument\n");
    }
}

// The cases check the first failing argument; the --size cases fail with exit 2 and an empty
// message, and --bogus before --help shows that an earlier error wins over later help.
TEST(Options, ErrorsAndHelpEndTheRunInArgumentOrder)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--bogus", "x.mis"}, 2, "unknown option --bogus\n"},
        {{"--size", "800", "x.mis"}, 2, ""},
        {{"--size", "63,600"}, 2, ""},
        {{"--size", "64,16385"}, 2, ""},
        {{"--center", "5"}, 2, "--centre wants x,z or x,y,z\n"},
        {{"--inside", "1,"}, 2, "--inside wants x,z or x,y,z\n"},
        {{"--time", "24:00"}, 2, "--time wants HH:MM\n"},
        {{"--time", "12:60"}, 2, "--time wants HH:MM\n"},
        {{"--time", "1200"}, 2, "--time wants HH:MM\n"},
        {{"--light-base", "sun"}, 2, "--light-base wants clock, map or white\n"},
        {{"--shot-every", "5"}, 2, "--shot-every wants T:<prefix>\n"},
        {{"--attack", "40"}, 2, "--attack wants N:<arg>\n"},
        {{"--seed-at", "40"}, 2, "--seed-at wants N:<arg>\n"},
        {{"--ui-click", "40"}, 2, "--ui-click wants N:<arg>\n"},
        {{"--vehicle", "5"}, 2, "--vehicle wants N:<verb>:<args>\n"},
        {{"--bogus", "--help"}, 2, "unknown option --bogus\n"},
    };
    for (const Case& c : cases) {
        ParseResult r = parse(c.args);
        EXPECT_FALSE(r.proceed) << c.args[0];
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        EXPECT_EQ(r.message, c.message) << c.args[0];
    }
    // A value option takes the next argument whatever it looks like.
    ParseResult frames = parse({"--frames", "--help", "x.mis"});
    // Its value "--help" reads as frame limit 0, and the run goes ahead.
    EXPECT_TRUE(frames.proceed);
    EXPECT_EQ(frames.state.frameLimit, 0);
    // With help first, the run stops before --bogus is read, exits 0 and returns the full usage
    // text.
    for (const char* help : {"--help", "-h"}) {
        ParseResult r = parse({help, "--bogus"});
        EXPECT_FALSE(r.proceed);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.message, usageText());
    }
}

TEST(Options, ValuesAndImpliedSettings)
{
    // "-psn_0_1" and the next two paths are each taken as the mission in turn, so the last plain
    // argument wins.
    ParseResult r = parse({"-psn_0_1", "first.mis", "second.mis", "--size", "800,600,5", "--centre", "10,20",
                           "--inside", "1,2", "--audio-volumes", "50", "--lights", "On", "--assets", "A", "--tiles",
                           "T", "--run-mode", "7", "--squad", "a,,b,", "--campaign-dump", "--trace-combat",
                           "--weapon-dump", "-x", "--entity-dump", "knife", "--frames", "50", "--loot-dump",
                           "--issue", "--seed", "12abc"});
    ASSERT_TRUE(r.proceed) << r.message;
    const AppState& s = r.state;
    // "-x" is not the dump's filter (it begins with "-"), so like every
    // argument not beginning with "--" it is the mission, replacing the others.
    EXPECT_EQ(s.missionPath, "-x");
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    EXPECT_TRUE(s.centreGiven);
    // Two numbers give x and z with y left at 0, so 10,20 is the point (10, 0, 20).
    EXPECT_EQ((std::vector<int64_t>{s.centreX, s.centreY, s.centreZ}), (std::vector<int64_t>{10, 0, 20}));
    EXPECT_TRUE(s.insideGiven);
    EXPECT_FALSE(s.insideYGiven);
    // One volume sets the first slot, and the other three read 60, 100 and 100.
    EXPECT_EQ((std::vector<int32_t>(s.volumes, s.volumes + 4)), (std::vector<int32_t>{50, 60, 100, 100}));
    EXPECT_TRUE(s.lights);
    EXPECT_EQ(s.assetsRoot, "A");
    // --assets also sets the ents root, while --tiles sets only its own.
    EXPECT_EQ(s.entsRoot, "A");
    EXPECT_EQ(s.tilesRoot, "T");
    // --run-mode 7 ends as 2, and empty names are dropped from the squad list.
    EXPECT_EQ(s.runMode, 2);
    EXPECT_EQ(s.squad, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(s.campaign && s.campaignDump);
    // --trace-combat sets a trace interval of 1.
    EXPECT_EQ(s.traceEvery, 1);
    EXPECT_TRUE(s.weaponDump);
    EXPECT_EQ(s.weaponDumpFilter, "");
    EXPECT_EQ(s.entityDumpFilter, "knife");
    EXPECT_EQ(s.frameLimit, 50); // --loot-dump keeps a given limit
    EXPECT_TRUE(s.headless && s.lootDump);
    EXPECT_EQ(s.issue, 1);
    // The seed's leading digits are read and "abc" is ignored, giving 12.
    EXPECT_EQ(s.seed, 12);

    EXPECT_EQ(parse({"-psn_0_1", "first.mis", "second.mis"}).state.missionPath, "second.mis");
    ParseResult loot = parse({"x.mis", "--loot-dump"});
    // Without --frames, --loot-dump sets the limit to 1 and also turns on headless.
    EXPECT_EQ(loot.state.frameLimit, 1);
    EXPECT_TRUE(loot.state.headless);
    // Three numbers fill y as well, and --time accepts a one-digit hour.
    ParseResult centre3 = parse({"x.mis", "--center", "1,2,3", "--inside", "4,5,6", "--time", "7:05"});
    EXPECT_EQ(centre3.state.centreY, 2);
    EXPECT_TRUE(centre3.state.insideYGiven);
    EXPECT_EQ(centre3.state.timeHour * 100 + centre3.state.timeMinute, 705);
}

// Named levels and numbers both work: easy is 1 / 0.7 and hard is 1 / 1.3, 3 and 4 map to 0.5 and
// 0.2, 0 acts as easy, other positive numbers pass through, and negatives, nan, inf and junk fall
// back to 1.
TEST(Options, DifficultyFactor)
{
    struct Case {
        const char* text;
        double factor;
    } cases[] = {{"easy", 1 / 0.7}, {"normal", 1}, {"hard", 1 / 1.3}, {"3", 0.5},   {"4", 0.2},
                 {"0.8", 0.8},      {"-1", 1},     {"12", 12},         {"nan", 1}, {"inf", 1},
                 {"bogus", 1},      {"0", 1 / 0.7}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parse({"x.mis", "--difficulty", c.text}).state.difficulty, c.factor) << c.text;
}

TEST(Options, PerFrameEventsAreNormalised)
{
    // --attack, --seed-at and --move gain their verb after the frame, --vehicle already carries
    // its verb, --ui-screen goes to the interface queue, --click gains "click", and --cam and
    // --shot-at are kept as written; entries without a frame prefix, like "12" and "nothing", pass
    // through unchanged.
    ParseResult r = parse({"x.mis", "--attack", "40:3", "--ui-screen", "5:inventory", "--click",
                           "10:300,200,shift", "--seed-at", "7:99", "--vehicle", "3:mount:1,2", "--cam",
                           "4:title", "--shot-at", "9:a.png", "--click", "12", "--cam", "nothing", "--move",
                           "40:10,20"});
    ASSERT_TRUE(r.proceed);
    EXPECT_EQ(r.state.gameEvents,
              (std::vector<std::string>{"40:attack:3", "7:seed:99", "3:mount:1,2", "40:move:10,20"}));
    EXPECT_EQ(r.state.interfaceEvents, (std::vector<std::string>{"5:screen:inventory"}));
    EXPECT_EQ(r.state.mouseEvents, (std::vector<std::string>{"10:click:300,200,shift", "12"}));
    EXPECT_EQ(r.state.campaignEvents, (std::vector<std::string>{"4:title", "nothing"}));
    EXPECT_EQ(r.state.shotAt, (std::vector<std::string>{"9:a.png"}));
}

TEST(Options, RunModesAndUsage)
{
    // --headless alone names no run mode; a mission, the campaign or any of the listed dumps does.
    EXPECT_FALSE(namesARunMode(parse({"--headless"}).state));
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"x.mis"}, {"--campaign"}, {"--campaign-dump"}, {"--vehicle-census"}, {"--image-dump", "a"},
             {"--weapon-dump"}, {"--ent-props", "a.ent"}})
        EXPECT_TRUE(namesARunMode(parse(args).state)) << args[0];

    std::string usage = usageText();
    EXPECT_EQ(usage.rfind("usage: kestrune <file.mis> [options]\n"
                          "       kestrune --campaign [--assets <core>] [--save-dir <d>] [options]\n"
                          "       kestrune            with nothing else: find the game (or ask for\n"
                          "                          it) and start the campaign, as a double-click does\n",
                          0),
              0u);
    EXPECT_NE(usage.find("  --tiles <d> --sprites <d> --ents <d>   asset roots (default core)\n"), std::string::npos);
    // Every option name appears in the usage text with a space on both sides.
    for (const std::string& name : optionNames())
        EXPECT_NE(usage.find(" " + name + " "), std::string::npos) << name;
}

TEST(MgtCfg, Lines)
{
    // Each line holds {key}{value}; lines without both, like "junk line" and "{only.key}", are
    // skipped, and text around or between the braces is ignored.
    std::string text = "{game.runMode}{2}\r\n"
                       "junk line\n"
                       "{only.key}\n"
                       "  {sound.masterVolume} = {85}  // trailing words\n"
                       "{game.formationMode}{x1}\n"
                       "{big}{99999999999}\n"
                       "{small}{-99999999999}\n"
                       "{neg}{-5}\n"
                       "{game.runMode}{1}\n"
                       "{}{3}";
    std::vector<uint8_t> bytes(text.begin(), text.end());
    // A later key overrides an earlier one (runMode ends as 1), a non-number reads as 0,
    // out-of-range values clamp to the int32 limits, and the empty key is kept.
    std::map<std::string, int32_t> expected = {{"game.runMode", 1}, {"sound.masterVolume", 85},
                                               {"game.formationMode", 0}, {"big", INT32_MAX},
                                               {"small", INT32_MIN}, {"neg", -5}, {"", 3}};
    EXPECT_EQ(parseMgtCfg(bytes), expected);
}

} // namespace
