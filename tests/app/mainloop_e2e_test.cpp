// Headless runs of the real kestrune on the demo mission: frame limits,
// screenshots, fps reports, the render line, --bench and the HUD.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/image.h"
#include "common/png.h"
#include "tests/support/support.h"

namespace {

using testing_support::ProgramResult;
using testing_support::readBytes;
using testing_support::runProgram;
using testing_support::TempDir;

// getline strips each '\n', and a final newline adds no empty last line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> linesStarting(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : linesOf(text))
        if (line.starts_with(prefix))
            found.push_back(line);
    return found;
}

// Whatever error text readPng writes is ignored; only success and the decoded image matter.
bool decode(const std::string& path, Image& image)
{
    std::string bytes = readBytes(path), err;
    return readPng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, image, err);
}

class E2EMainLoop : public testing::Test {
protected:
    // Each test builds the demo core fresh in its own TempDir, as in the dumps tests.
    void SetUp() override
    {
        ASSERT_EQ(runProgram({testing_support::binDir() + "/mkdemo", core}).exitCode, 0);
    }
    ProgramResult run(std::vector<std::string> extra)
    {
        // The mission path comes first, then the fixed headless flags, then the test's own flags.
        std::vector<std::string> args = {testing_support::binDir() + "/kestrune",
                                         core + "/campaigns/missions/core/demo01.mis",
                                         "--assets",
                                         core,
                                         "--no-sound",
                                         "--no-ui"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(args);
    }
    TempDir t;
    std::string core = t / "core";
};

TEST_F(E2EMainLoop, FrameLimitScreenshotAndRenderLine)
{
    ProgramResult r = run({"--frames", "3", "--screenshot", t / "s.png"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // Exactly one screenshot line is expected, at frame 3, with the default 1024x768 size.
    EXPECT_EQ(linesStarting(r.out, "wrote "), std::vector<std::string>{"wrote " + t / "s.png (1024x768) at frame 3"});
    std::vector<std::string> lines = linesOf(r.out);
    ASSERT_FALSE(lines.empty());
    // The render summary must be the last output line and must appear only once.
    EXPECT_TRUE(lines.back().starts_with("render: 3 frames in ")) << lines.back();
    EXPECT_EQ(linesStarting(r.out, "render:").size(), 1u);
    Image image;
    ASSERT_TRUE(decode(t / "s.png", image));
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 768);

    // Even --frames 0 renders and reports one frame.
    ProgramResult zero = run({"--frames", "0"});
    EXPECT_EQ(zero.exitCode, 0);
    EXPECT_EQ(linesStarting(zero.out, "render: 1 frames in ").size(), 1u) << zero.out;

    // --size changes both the size printed in the report and the size of the PNG file.
    ProgramResult small = run({"--size", "640,480", "--frames", "1", "--screenshot", t / "b.png"});
    EXPECT_EQ(linesStarting(small.out, "wrote "), std::vector<std::string>{"wrote " + t / "b.png (640x480) at frame 1"});
    ASSERT_TRUE(decode(t / "b.png", image));
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 480);
}

TEST_F(E2EMainLoop, FpsFromThirtyThreeMillisecondFrames)
{
    ProgramResult r = run({"--frames", "40", "--fps"});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> fps = linesStarting(r.out, "fps ");
    ASSERT_EQ(fps.size(), 1u) << r.out; // 31 frames make the first second; 62 the next
    // 30.3 is 1000 ms divided into 33 ms frames (1000 / 33 ≈ 30.3).
    EXPECT_TRUE(fps[0].starts_with("fps 30.3  (")) << fps[0];
    // The counts are the world view's last frame, as the render line has them.
    std::vector<std::string> render = linesStarting(r.out, "render: 40 frames in ");
    ASSERT_EQ(render.size(), 1u);
    size_t tiles = 0, entities = 0, sorted = 0;
    // The three counts are read back from the fps line and rebuilt into the form the render line's
    // ending must have.
    ASSERT_EQ(std::sscanf(fps[0].c_str(), "fps 30.3  (%zu tiles, %zu entities, %zu sorted)", &tiles, &entities,
                          &sorted),
              3);
    char expected[96];
    std::snprintf(expected, sizeof expected, "last frame %zu tiles, %zu entities, %zu sorted", tiles, entities,
                  sorted);
    EXPECT_TRUE(render[0].ends_with(expected)) << render[0];
}

TEST_F(E2EMainLoop, ShotsAtFramesAndEveryTicks)
{
    // Frame 9 is past the run, so never.png is not written, and "2:" has no path, so it writes
    // nothing. --shot-every takes shots every 2 ticks and names them p000, p001 and so on.
    ProgramResult r = run({"--frames", "5", "--shot-at", "0:" + t / "a.png", "--shot-at", "4:" + t / "b.png",
                           "--shot-at", "9:" + t / "never.png", "--shot-at", "2:", "--shot-every", "2:" + t / "p"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // Ticks of 70 ms under 33 ms frames: tick 0 in frames 0-1, 1 in 2-3, 2 in 4.
    EXPECT_EQ(linesStarting(r.out, "wrote "), (std::vector<std::string>{
                                                  "wrote " + t / "p000.png (1024x768) at frame 0",
                                                  "wrote " + t / "a.png (1024x768) at frame 0",
                                                  "wrote " + t / "p001.png (1024x768) at frame 4",
                                                  "wrote " + t / "b.png (1024x768) at frame 4",
                                              }));
}

TEST_F(E2EMainLoop, AFailedScreenshotIsReportedAndTheRunEndsWithOne)
{
    // The folder "no" does not exist, so the shot at frame 1 cannot be written.
    ProgramResult r = run({"--frames", "3", "--shot-at", "1:" + t / "no/x.png", "--sprite-manifest", t / "m.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "screenshot " + t / "no/x.png: cannot open " + t / "no/x.png for writing\n");
    EXPECT_EQ(linesStarting(r.out, "render: 3 frames in ").size(), 1u);
    // The outputs of the end of the run are still all written.
    EXPECT_EQ(linesStarting(r.out, "sprite-manifest: ").size(), 1u);
}

TEST_F(E2EMainLoop, BenchMovesTheCameraEachFrame)
{
    // --bench 3 runs three frames. The trace asks for entities 0 and 99, but only entity 0 gets
    // lines.
    ProgramResult r = run({"--size", "320,240", "--bench", "3", "--trace-screen", "0,99"});
    EXPECT_EQ(r.exitCode, 0);
    std::vector<std::string> lines = linesStarting(r.out, "screen frame ");
    ASSERT_EQ(lines.size(), 3u) << r.out; // entity 99 does not exist
    long long cam[3][2];
    for (int f = 0; f < 3; f++) {
        long long frame, tick;
        int ent, ax, ay;
        ASSERT_EQ(std::sscanf(lines[size_t(f)].c_str(), "screen frame %lld tick %lld ent %d at %d,%d cam %lld,%lld",
                              &frame, &tick, &ent, &ax, &ay, &cam[f][0], &cam[f][1]),
                  7)
            << lines[size_t(f)];
        EXPECT_EQ(frame, f);
        EXPECT_EQ(ent, 0);
    }
    // Between two frames in a row, the camera moves by exactly +4 in x and +2 in y.
    for (int f = 1; f < 3; f++) {
        EXPECT_EQ(cam[f][0] - cam[f - 1][0], 4);
        EXPECT_EQ(cam[f][1] - cam[f - 1][1], 2);
    }
}

// The HUD's first line, pixel by pixel: '#' where the text colour is, as
// reviewed by eye in tests/golden/hud-mode-line.txt.
TEST_F(E2EMainLoop, HudFirstLineMatchesTheGolden)
{
    ProgramResult r = run({"--frames", "1", "--hud", "--screenshot", t / "h.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    Image image;
    ASSERT_TRUE(decode(t / "h.png", image));
    std::vector<std::string> golden = linesOf(readBytes(testing_support::sourceDir() + "/tests/golden/hud-mode-line.txt"));
    // Golden row 0 is image row 5.
    ASSERT_EQ(golden.size(), 9u); // rows 5 to 13
    for (size_t row = 0; row < golden.size(); row++) {
        std::string actual;
        for (size_t x = 0; x < golden[row].size(); x++) {
            // The pixels are RGBA, 4 bytes each, stored row by row; the row index is shifted by 5
            // to line up with the golden file.
            const uint8_t* p = &image.pixels[((row + 5) * size_t(image.width) + x) * 4];
            // Only the exact opaque colour 255,220,120 counts as text; any other pixel, even a
            // blended edge, becomes '.'.
            bool text = p[0] == 255 && p[1] == 220 && p[2] == 120 && p[3] == 255;
            actual += text ? '#' : '.';
        }
        EXPECT_EQ(actual, golden[row]) << "row " << row + 5;
    }
}

} // namespace
