/*
 * These tests check how the game finds its data and sets up its start paths. findCoreFolder
 * accepts a folder holding .mgt archives, or a child folder whose name is "core" in any case.
 * locateGameFolder tries the base folder, the folder beside an app bundle and the folder saved in
 * the preference file, and only then asks through FolderPrompts. The Script fixture feeds the
 * answers and records every prompt, while fake picker programs placed on PATH stand in for zenity
 * and kdialog. fatalErrorText is checked on how many log lines it shows and how their line endings
 * come out.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "app/console.h"
#include "app/gamefolder.h"
#include "kit/core.h"
#include "tests/support/support.h"

namespace {

using testing_support::TempDir;

// One archive named data.mgt holding one small entry; kit::makeCore writes it into every core
// folder these tests need.
const kit::ArchiveSpec kArchive = {"data.mgt", {{"readme.txt", "hi"}}};

// Prompts that answer from a script and remember what they were shown.
struct Script {
    // Each queue is consumed from the front, one entry per call. asked, titles and errorBoxes keep
    // everything shown, in order, for the later EXPECTs.
    std::deque<int> answers;
    std::deque<PickResult> picks;
    std::vector<std::string> asked, titles, errorBoxes;

    // The callbacks capture `this`, so the Script must outlive the FolderPrompts it returns; every
    // test keeps both in the same scope.
    FolderPrompts prompts(const std::string& pref, const std::string& base)
    {
        FolderPrompts p;
        p.prefFolder = pref;
        p.baseFolder = base;
        p.ask = [this](const std::string& text) {
            asked.push_back(text);
            // When the queue is empty the answer is 0; in GivesUp, 0 makes locateGameFolder give
            // up without printing anything.
            int a = answers.empty() ? 0 : answers.front();
            if (!answers.empty())
                answers.pop_front();
            return a;
        };
        p.pick = [this](const std::string& title) {
            titles.push_back(title);
            // An empty picks queue behaves as if the user cancelled the picker.
            PickResult r = picks.empty() ? PickResult{PickOutcome::Cancelled, ""} : picks.front();
            if (!picks.empty())
                picks.pop_front();
            return r;
        };
        p.errorBox = [this](const std::string& text) { errorBoxes.push_back(text); };
        return p;
    }
};

TEST(FindCoreFolder, CaseAndDepthRules)
{
    TempDir t;
    // A folder that holds archives is the core itself, and the upper-case "DEMO.MGT" still counts.
    ASSERT_TRUE(kit::makeCore(t / "flat", {{"DEMO.MGT", {{"a", "a"}}}}, {}));
    ASSERT_TRUE(kit::makeCore(t / "game/Core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "deep/x/core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "two/core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "two/CORE", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "notcore/cores", {kArchive}, {}));
    EXPECT_EQ(findCoreFolder(t / "flat"), t / "flat");
    EXPECT_EQ(findCoreFolder(t / "game"), t / "game/Core");
    // Only a direct child is searched, so deep/x/core is too far down; "cores" in notcore does not
    // count either.
    EXPECT_EQ(findCoreFolder(t / "deep"), "");
    EXPECT_EQ(findCoreFolder(t / "two"), t / "two/CORE"); // byte order: "CORE" < "core"
    EXPECT_EQ(findCoreFolder(t / "notcore"), "");
    EXPECT_EQ(findCoreFolder(""), "");
    EXPECT_EQ(findCoreFolder(t / "missing"), "");
}

TEST(LocateGameFolder, CandidatesInOrder)
{
    TempDir t;
    ASSERT_TRUE(kit::makeCore(t / "base/core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "shelf/core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "remembered/core", {kArchive}, {}));
    ASSERT_TRUE(kit::makeCore(t / "pref", {}, {{.path = "game-folder.txt", .data = {}}}));
    // The remembered path is written with "\r\n", so reading the preference file has to drop the
    // carriage return.
    std::ofstream(t / "pref/game-folder.txt", std::ios::binary) << t / "remembered" << "\r\n";
    std::filesystem::create_directories(t / "shelf/Game.app/Contents/Resources");
    std::filesystem::create_directories(t / "nothing");

    struct Case {
        std::string base;
        std::string core;
    } cases[] = {
        {t / "base", t / "base/core"},
        {t / "shelf/Game.app/Contents/Resources", t / "shelf/core"},
        {t / "nothing", t / "remembered/core"},
    };
    for (const Case& c : cases) {
        Script script;
        std::optional<StartPaths> p = locateGameFolder(script.prompts(t / "pref", c.base));
        ASSERT_TRUE(p) << c.base;
        EXPECT_EQ(p->coreFolder, c.core);
        EXPECT_EQ(p->savesFolder, t / "pref/saves");
        EXPECT_EQ(p->logPath, t / "pref/kestrune.log");
        // A candidate was found, so no prompt was ever shown.
        EXPECT_TRUE(script.asked.empty());
    }
    // Without a preference folder the user folder sits in the core folder.
    Script script;
    // The path with ".." and a trailing slash comes back as t/base/core. With no preference
    // folder, saves go under the core's user folder.
    std::optional<StartPaths> p = locateGameFolder(script.prompts("", t / "base/core/../core/"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->coreFolder, t / "base/core");
    EXPECT_EQ(p->savesFolder, t / "base/core/user/ashmarch-ce/saves");
}

TEST(LocateGameFolder, AsksAndRemembersTheChoice)
{
    TempDir t;
    ASSERT_TRUE(kit::makeCore(t / "game/core", {kArchive}, {}));
    std::filesystem::create_directories(t / "pref");
    std::filesystem::create_directories(t / "empty");
    std::string cwd = std::filesystem::current_path();
    // Moving the working directory into an empty folder keeps "." from being accepted as a
    // candidate.
    std::filesystem::current_path(t / "empty"); // "." holds nothing either

    Script script;
    script.answers = {1, 1, 1};
    // The first pick is cancelled and the question is asked again. The second pick is a folder
    // with no archives, so the next question carries the "bad" text. The third pick is accepted,
    // and its core child is found.
    script.picks = {{PickOutcome::Cancelled, ""}, {PickOutcome::Picked, t / "empty"}, {PickOutcome::Picked, t / "game"}};
    std::optional<StartPaths> p = locateGameFolder(script.prompts(t / "pref", t / "empty"));
    // The working directory is restored before the ASSERT, so a failure cannot leave later tests
    // running in t/empty.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->coreFolder, t / "game/core");
    std::string bad = "That folder doesn't hold Ashmarch' .mgt archives:\n" + t / "empty" +
                      "\n\nChoose the Ashmarch folder, or the core folder inside it.";
    EXPECT_EQ(script.asked, (std::vector<std::string>{kAskText, kAskText, bad}));
    EXPECT_EQ(script.titles, (std::vector<std::string>(3, "Choose your Ashmarch folder")));
    // The chosen core path is saved to game-folder.txt with a plain "\n" ending.
    EXPECT_EQ(testing_support::readBytes(t / "pref/game-folder.txt"), t / "game/core\n");
}

TEST(LocateGameFolder, GivesUp)
{
    TempDir t;
    std::filesystem::create_directories(t / "empty");
    std::string cwd = std::filesystem::current_path();
    std::filesystem::current_path(t / "empty");
    struct Case {
        int answer;
        PickResult pick;
        std::string stderrText;
        size_t errorBoxes;
    } cases[] = {
        {0, {}, "", 0},
        {-1, {}, std::string(kAskText) + "\n", 0},
        {1, {PickOutcome::Unavailable, ""}, std::string(kNoPickerText) + "\n", 1},
    };
    for (const Case& c : cases) {
        Script script;
        script.answers = {c.answer};
        script.picks = {c.pick};
        // CaptureStderr and GetCapturedStderr wrap only the call itself, so each case sees only
        // its own output.
        testing::internal::CaptureStderr();
        std::optional<StartPaths> p = locateGameFolder(script.prompts(t / "pref", t / "empty"));
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(p);
        EXPECT_EQ(err, c.stderrText) << c.answer;
        EXPECT_EQ(script.errorBoxes.size(), c.errorBoxes);
    }
    std::filesystem::current_path(cwd);
}

TEST(FolderPicker, DesktopToolsGetArgumentsAsAVector)
{
    TempDir t;
    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    // The path holds shell syntax; the check on "pwned" below expects that nothing in the answer
    // was run as a command.
    std::string weird = t / "my games/$(touch pwned)/`id`;'x'";
    struct Case {
        const char* program;
        std::string answer;
        int exitCode;
        PickResult expected;
    } cases[] = {
        {"zenity", weird + "\n", 0, {PickOutcome::Picked, weird}},
        {"zenity", "", 0, {PickOutcome::Cancelled, ""}},
        {"zenity", "", 1, {PickOutcome::Cancelled, ""}},
        {"zenity", "/x\n", 5, {PickOutcome::Unavailable, ""}},
        {"kdialog", "/k\n", 0, {PickOutcome::Picked, "/k"}},
    };
    for (const Case& c : cases) {
        TempDir bin;
        // The fake program prints c.answer, exits with c.exitCode and writes the arguments it
        // received to bin/args, separated by NUL bytes.
        ASSERT_TRUE(kit::writeFakePicker(bin.path(), c.program, c.answer, c.exitCode, bin / "args"));
        // PATH holds only the fresh bin folder, so the picker can be found only there; the old
        // PATH is put back straight after the call.
        setenv("PATH", bin.path().c_str(), 1);
        PickResult r = pickFolderWithDesktopTool(kPickerTitle);
        setenv("PATH", saved.c_str(), 1);
        // The cases expect that exit 0 with text picks that text without its newline. Empty text
        // or exit 1 counts as cancelled, and exit 5 as unavailable.
        EXPECT_EQ(r.outcome, c.expected.outcome) << c.program << " " << c.answer;
        EXPECT_EQ(r.folder, c.expected.folder);
        const char* home = std::getenv("HOME");
        // The test expects kdialog to start in HOME, or in "/" when HOME is unset.
        std::vector<std::string> expectedArgs =
            std::string(c.program) == "zenity"
                ? std::vector<std::string>{"--file-selection", "--directory", "--title=Choose your Ashmarch folder"}
                : std::vector<std::string>{"--getexistingdirectory", home ? home : "/", "--title",
                                           "Choose your Ashmarch folder"};
        // The expected arguments are joined with '\0' to match the format of the args file.
        std::string joined;
        for (const std::string& a : expectedArgs)
            joined += a + '\0';
        EXPECT_EQ(testing_support::readBytes(bin / "args"), joined);
    }
    EXPECT_FALSE(std::filesystem::exists(t / "pwned"));
    setenv("PATH", (t / "nowhere").c_str(), 1);
    // With no picker program on PATH, the outcome is Unavailable.
    EXPECT_EQ(pickFolderWithDesktopTool(kPickerTitle).outcome, PickOutcome::Unavailable);
    setenv("PATH", saved.c_str(), 1);
}

TEST(FatalError, ShowsTheLogsLastTwelveLines)
{
    TempDir t;
    std::string log;
    // Odd-numbered lines end in "\r\n" and even-numbered lines in "\n", giving 15 lines with mixed
    // endings.
    for (int i = 1; i <= 15; i++)
        log += "line " + std::to_string(i) + (i % 2 ? "\r\n" : "\n");
    ASSERT_TRUE(testing_support::writeBytes(t / "kestrune.log", log));
    std::string middle;
    for (int i = 4; i <= 15; i++)
        middle += "line " + std::to_string(i) + "\n";
    const std::string head = "Ashmarch CE stopped with an error.\n\n";
    const std::string tail = "\nThe whole log is in kestrune.log, next to the saves folder.";
    // Only the last twelve lines, 4 to 15, appear between the head and the tail, all with plain
    // "\n" endings. With true, or with a missing log, no log lines are shown at all.
    EXPECT_EQ(fatalErrorText(t / "kestrune.log", false), head + middle + tail);
    EXPECT_EQ(fatalErrorText(t / "kestrune.log", true), head + tail);
    EXPECT_EQ(fatalErrorText(t / "missing.log", false), head + tail);
}

} // namespace
