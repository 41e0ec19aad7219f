/*
 * Drives one run of the program as a chain of steps over a shared Run record. Each step returns an
 * empty Exit to go on, or an exit code that startUp hands back at once. runGame parses the command
 * line and runs startUp. When startUp ends with no code, it runs the main loop and the end-of-run
 * outputs. In every case it then tears down whatever was opened. Options not yet built print
 * kNotYetAvailable and either stop the run with 1 (notYet) or let it go on and fail it at the end
 * (markNotYet).
 */
#include "app/startup.h"

#include <SDL.h>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/camera.h"
#include "app/console.h"
#include "app/gamefolder.h"
#include "app/imagedump.h"
#include "app/mainloop.h"
#include "app/mgtcfg.h"
#include "app/mount.h"
#include "app/options.h"
#include "app/pending.h"
#include "common/resources.h"
#include "common/sprite.h"
#include "data/mission.h"
#include "app/worlddumps.h"
#include "sim/missionload.h"
#include "data/proptext.h"
#include "ui/interface.h"

namespace {

// Everything one run holds between its steps.
struct Run {
    AppState s;
    GameWorld world;
    Interface ui;
    bool failed = false;        // an end-of-run output or a late step failed: exit 1
    // Set only when openMixer succeeded; teardown and the main loop rely on it alone.
    bool mixerOpen = false;
    // Keeps quartermasterIssue from running twice when both the early and the late branch of
    // worldDumpsAndInterface want it.
    bool issueDone = false;
    // Set once SDL_Init succeeds, so SDL_Quit is called even when window creation fails
    // afterwards.
    bool sdlStarted = false;
    // Whichever of its handles are non-null are destroyed by teardown.
    Video video;
};

using Exit = std::optional<int>;

// Stops the run at once with exit code 1.
Exit notYet(const char* option)
{
    std::fprintf(stderr, "%s: %s\n", option, kNotYetAvailable);
    return 1;
}

// Lets the run go on, but endOfRun will return 1.
void markNotYet(Run& run, const char* option)
{
    std::fprintf(stderr, "%s: %s\n", option, kNotYetAvailable);
    run.failed = true;
}

// Writes each entry followed by a newline. A failed print on any line, or a failed close, gives
// false. An empty list writes an empty file.
bool writeLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (const std::string& line : lines)
        ok &= std::fprintf(f, "%s\n", line.c_str()) >= 0;
    return std::fclose(f) == 0 && ok;
}

// issue has three states: 1 always issues, -1 issues only at a campaign start, and any other value
// never issues.
bool issueWanted(const AppState& s)
{
    return s.issue == 1 || (s.issue == -1 && s.campaignStart);
}

// Steps 2 and 3: the data, and the dumps that need nothing else.
Exit mountAndDataDumps(Run& run)
{
    AppState& s = run.s;
    // When no assets root is given, the entities root is used as one; every later path built from
    // assetsRoot follows it.
    if (s.assetsRoot.empty())
        s.assetsRoot = s.entsRoot;
    // Recording is switched on before mounting, and only when a manifest will be written, so
    // endOfRun's lists cover every name from here on.
    resources().setNameRecording(!s.resourceManifest.empty());
    setSequenceRecording(!s.spriteManifest.empty());
    mountResources(s.assetsRoot, s.archives, s.resourcesVerbose);
    // With neither property paths nor the weapon dump, this step has nothing to do and the run
    // goes on.
    if (s.entProps.empty() && !s.weaponDump)
        return std::nullopt;
    EntityTemplates templates;
    indexEntityFiles(templates, resources(), s.entsRoot);
    // Every path is listed; any failure among them fails the run at the end.
    bool failed = false;
    for (const std::string& path : s.entProps) {
        std::string err;
        const EntityTemplate* t = getEntityFile(templates, resources(), path, err);
        if (!t) {
            std::printf("ENTPROPS %s error=%s\n", path.c_str(), err.c_str());
            failed = true;
            continue;
        }
        std::printf("ENTPROPS %s class=%s props=%zu\n%s", path.c_str(), t->className.c_str(),
                    t->properties.records.size(), propertyLines(t->properties).c_str());
    }
    // The weapon dump ends the run with 1 after the property listings, whatever they reported.
    if (s.weaponDump)
        return notYet("--weapon-dump");
    // With property paths alone the run always ends here: 0 when each path loaded, 1 when any
    // failed.
    return failed ? 1 : 0;
}

// Steps 4 to 7: the save folder, the world's set-up and mgt.cfg.
void prepare(Run& run)
{
    AppState& s = run.s;
    // The default is <assetsRoot>/user/save, or core/user/save with no root; e.g. assets root /g
    // gives /g/user/save.
    if (s.saveDir.empty())
        s.saveDir = (s.assetsRoot.empty() ? std::string("core") : s.assetsRoot) + "/user/save";
    std::error_code ec;
    // A failure to create the folder is kept in ec and not reported.
    std::filesystem::create_directories(s.saveDir, ec);

    std::vector<uint8_t> cfg;
    std::string err;
    // A missing or unreadable mgt.cfg leaves the run mode and formation mode as they are.
    if (readFile(s.assetsRoot + "/mgt.cfg", cfg, err)) {
        auto settings = parseMgtCfg(cfg);
        auto value = [&settings](const char* key) {
            auto it = settings.find(key);
            // A key absent from mgt.cfg reads as 0.
            return it == settings.end() ? 0 : it->second;
        };
        // A run mode given on the command line wins; the file's value is clamped, so 5 becomes 2
        // and -1 becomes 0.
        if (!s.runModeGiven)
            s.runMode = std::clamp(value("game.runMode"), 0, 2);
        s.formationMode = value("game.formationMode");
    }
}

// Copies the mission options into the loader's form. insideK is copied only when given, leaving
// MissionOptions' own value otherwise. A negative light base becomes 0.
MissionOptions missionOptions(const AppState& s)
{
    MissionOptions o;
    o.tilesRoot = s.tilesRoot;
    o.spritesRoot = s.spritesRoot;
    o.entsRoot = s.entsRoot;
    o.insideGiven = s.insideGiven;
    o.insideYGiven = s.insideYGiven;
    o.insideX = s.insideX, o.insideY = s.insideY, o.insideZ = s.insideZ;
    if (s.insideKGiven)
        o.insideK = s.insideK;
    o.timeGiven = s.timeGiven;
    o.timeHour = s.timeHour;
    o.timeMinute = s.timeMinute;
    o.lights = s.lights;
    o.lightBase = s.lightBase < 0 ? 0 : s.lightBase;
    o.markers = s.markers;
    o.squad = s.squad;
    o.campaignStart = s.campaignStart;
    return o;
}

// Steps 8 to 12: sound, the world and its mission.
Exit openWorld(Run& run, bool noMissionAtStart)
{
    AppState& s = run.s;
    if (s.soundEnabled) {
        // An audio dump opens the mixer offline for dumping, a headless run opens it offline with
        // no device, and otherwise a real device is used.
        MixerMode mode = !s.audioDump.empty() ? MixerMode::OfflineDump
                         : s.headless          ? MixerMode::OfflineHeadless
                                               : MixerMode::Device;
        std::string err;
        run.mixerOpen = openMixer(s, mode, err);
        // A mixer that fails to open is reported but does not stop the run.
        if (!run.mixerOpen)
            std::fprintf(stderr, "audio: %s\n", err.c_str());
    }
    // The world is reset even when no mission loads, so a campaign or image-dump run starts from
    // an empty world.
    run.world = GameWorld{};
    if (!noMissionAtStart) {
        std::string err;
        if (!loadGameWorld(run.world, resources(), s.missionPath, missionOptions(s), err)) {
            std::fprintf(stderr, "%s: %s\n", s.missionPath.c_str(), err.c_str());
            return 1;
        }
    }
    // These run settings are copied after loading, onto the loaded map or the empty one alike.
    World& w = run.world.map;
    w.seed = s.seed;
    w.seedGiven = s.seedGiven;
    w.aiEnabled = s.aiEnabled;
    w.scriptEnabled = s.scriptEnabled;
    w.detectLog = s.traceDetect;
    // Both dumps print and end the run with 0 before any interface or window exists; --triggers
    // wins when both are given.
    if (s.triggers) {
        std::printf("%s\n", dumpMissionScript(w.script).c_str());
        return 0;
    }
    if (s.entityDump) {
        std::printf("%s", entityFileDump(w.entityFile, s.entityDumpFilter).c_str());
        return 0;
    }
    return std::nullopt;
}

// Steps 13 to 19: the quartermaster, the world dumps, the interface and the manifest.
Exit worldDumpsAndInterface(Run& run)
{
    AppState& s = run.s;
    World& w = run.world.map;
    // The issue runs this early only when the hitcalc or entity dump follows, so those outputs
    // come after it.
    if (w.missionLoaded && issueWanted(s) && (!s.hitcalc.empty() || s.entities)) {
        quartermasterIssue(run.world);
        run.issueDone = true;
    }
    w.difficulty = s.difficulty;
    if (!s.hitcalc.empty())
        return notYet("--hitcalc");
    if (s.entities) {
        std::printf("%s", entitiesDump(run.world, s.stats).c_str());
        return 0;
    }
    if (s.aiDump)
        return notYet("--ai-dump");
    if (s.interfaceEnabled) {
        // The interface root is the --gui root if given, else the entities root, else core.
        std::string root = !s.guiRoot.empty() ? s.guiRoot : !s.entsRoot.empty() ? s.entsRoot : "core";
        std::string err;
        if (initInterface(run.ui, resources(), root, err)) {
            std::printf("%s\n", run.ui.status.c_str());
        } else {
            std::fprintf(stderr, "ui: %s\n", err.c_str());
            // A failed interface is reported and switched off, not fatal; later steps such as the
            // image dumps then get no interface.
            s.interfaceEnabled = false;
        }
    }
    if (w.missionLoaded) {
        // Otherwise the issue happens here, after the interface is set up, and still only once.
        if (issueWanted(s) && !run.issueDone)
            quartermasterIssue(run.world);
        std::printf("%s\n%s\n", s.missionPath.c_str(), w.summary.c_str());
        if (run.world.spawn.present)
            std::printf("%s\n", spawnLine(run.world).c_str());
    }
    // A manifest request ends the run after writing it: 0 on success, 1 when the file cannot be
    // written. It lists only files opened up to this point.
    if (!s.manifestPath.empty()) {
        std::vector<std::string> files = resources().openedFiles();
        if (!writeLines(s.manifestPath, files)) {
            std::fprintf(stderr, "cannot write %s\n", s.manifestPath.c_str());
            return 1;
        }
        std::printf("manifest: %zu files -> %s\n", files.size(), s.manifestPath.c_str());
        return 0;
    }
    return std::nullopt;
}

// Splits comma-separated integers and skips empty items: "3,,7," gives {3, 7}. strtol reads each
// item in base 10, so a non-number gives 0 and trailing text is ignored: "4x" gives 4.
std::vector<int32_t> parseIndexList(const std::string& text)
{
    std::vector<int32_t> list;
    size_t start = 0;
    while (start < text.size()) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            list.push_back(int32_t(std::strtol(item.c_str(), nullptr, 10)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return list;
}

// Steps 20 to 23: the listings that let the run go on, the pixel buffer and
// camera, the last dumps and the campaign.
Exit viewAndCampaign(Run& run)
{
    AppState& s = run.s;
    World& w = run.world.map;
    if (s.farthest)
        markNotYet(run, "--farthest");
    s.traceScreen = parseIndexList(s.traceScreenText);
    if (!s.randMove.empty())
        markNotYet(run, "--rand-move");
    if (!s.navPng.empty())
        markNotYet(run, "--nav-png");
    w.interpolate = s.interpolate;

    // The buffer holds width*height zeroed pixels; sizes are widened before multiplying so the
    // product does not overflow.
    s.pixels.assign(size_t(s.width) * size_t(s.height), 0);
    s.boundsMinX = w.screenMinX, s.boundsMinY = w.screenMinY;
    s.boundsMaxX = w.screenMaxX, s.boundsMaxY = w.screenMaxY;
    // The given world point is placed in the middle of the window, with screen x = 6x - 6z and y =
    // -7y - 3x - 3z. For example, centre (10, 0, 0) in a 1024x768 window gives cameraX = 60 - 512
    // = -452 and cameraY = -30 - 384 = -414.
    if (s.centreGiven) {
        s.cameraX = double(6 * s.centreX - 6 * s.centreZ) - s.width / 2;
        s.cameraY = double(-7 * s.centreY - 3 * s.centreX - 3 * s.centreZ) - s.height / 2;
    } else {
        // Without a centre, the middle of the map's screen bounds goes to the middle of the
        // window.
        s.cameraX = double(s.boundsMinX + s.boundsMaxX) / 2 - s.width / 2;
        s.cameraY = double(s.boundsMinY + s.boundsMaxY) / 2 - s.height / 2;
    }
    s.cameraIX = integerCamera(s.cameraX);
    s.cameraIY = integerCamera(s.cameraY);
    // Clamping to the bounds happens only with a mission loaded; otherwise the camera stays where
    // it was computed.
    if (w.missionLoaded)
        clampCamera(s);

    if (s.vehicleCensus)
        return notYet("--vehicle-census");
    // Image dumps end the run: 1 when runImageDumps reports a count above zero, else 0.
    if (!s.imageDumps.empty())
        return runImageDumps(s.interfaceEnabled ? &run.ui : nullptr, s.imageDumps) > 0 ? 1 : 0;
    if (s.campaign) {
        std::string summary, err;
        if (startCampaign(s.assetsRoot, summary, err)) {
            std::printf("campaign: %s\n", summary.c_str());
            if (s.campaignDump)
                return notYet("--campaign-dump");
        } else {
            // The run still reaches its end so that what was asked for gets
            // written, then reports the failure.
            std::fprintf(stderr, "campaign: %s\n", err.c_str());
            s.running = false;
            run.failed = true;
        }
    }
    return std::nullopt;
}

// Steps 24 and 25.
Exit startSdl(Run& run)
{
    AppState& s = run.s;
    // The dummy video driver must be chosen before SDL_Init, so a headless run needs no display
    // and makes no window.
    if (s.headless)
        SDL_SetHint("SDL_VIDEODRIVER", "dummy");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    run.sdlStarted = true;
    if (s.headless)
        return std::nullopt;
    run.video.window = SDL_CreateWindow("Ashmarch CE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height,
                                  SDL_WINDOW_RESIZABLE);
    if (!run.video.window) {
        std::fprintf(stderr, "SDL_CreateWindow: %s\n", SDL_GetError());
        return 1;
    }
    // The accelerated renderer is tried first and the software one second. If both fail, the run
    // goes on with no renderer and no texture.
    run.video.renderer = SDL_CreateRenderer(run.video.window, -1, SDL_RENDERER_ACCELERATED);
    if (!run.video.renderer)
        run.video.renderer = SDL_CreateRenderer(run.video.window, -1, SDL_RENDERER_SOFTWARE);
    SDL_SetWindowSize(run.video.window, s.width, s.height);
    SDL_ShowCursor(SDL_DISABLE);
    if (run.video.renderer)
        run.video.texture = SDL_CreateTexture(run.video.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, s.width,
                                        s.height);
    return std::nullopt;
}

// Step 27: what the run was asked to write at its end.
int endOfRun(Run& run, const RenderStats& render)
{
    // Writes every requested output even after an earlier one fails, and collects the failures in
    // run.failed.
    AppState& s = run.s;
    if (s.lootDump)
        markNotYet(run, "--loot-dump");
    if (s.traceAi)
        std::printf("--- ai, end of run (tick %" PRId64 ") ---\n%s", run.world.tickCount, aiTrace(run.world).c_str());
    printRenderStats(render);
    // An audio dump always fails the run here.
    if (!s.audioDump.empty()) {
        std::fprintf(stderr, "audio-dump: %s\n", kNotYetAvailable);
        run.failed = true;
    }
    if (!s.resourceManifest.empty()) {
        std::vector<std::string> names = resources().recordedNames();
        if (writeLines(s.resourceManifest, names)) {
            std::printf("resource-manifest: %zu names -> %s\n", names.size(), s.resourceManifest.c_str());
        } else {
            std::fprintf(stderr, "resource-manifest: cannot write %s\n", s.resourceManifest.c_str());
            run.failed = true;
        }
    }
    if (!s.spriteManifest.empty()) {
        std::vector<std::string> names = recordedSequences();
        if (writeLines(s.spriteManifest, names)) {
            std::printf("sprite-manifest: %zu sequences -> %s\n", names.size(), s.spriteManifest.c_str());
        } else {
            std::fprintf(stderr, "sprite-manifest: cannot write %s\n", s.spriteManifest.c_str());
            run.failed = true;
        }
    }
    return run.failed ? 1 : 0;
}

// Frees the texture before the renderer, the renderer before the window, and quits SDL last. It
// frees only what was made, so it also works after any early exit.
void teardown(Run& run)
{
    if (run.mixerOpen)
        closeMixer();
    if (run.video.texture)
        SDL_DestroyTexture(run.video.texture);
    if (run.video.renderer)
        SDL_DestroyRenderer(run.video.renderer);
    if (run.video.window)
        SDL_DestroyWindow(run.video.window);
    if (run.sdlStarted)
        SDL_Quit();
}

Exit startUp(Run& run)
{
    const AppState& s = run.s;
    // With no run mode named, the usage goes to stderr and the exit code is 2.
    if (!namesARunMode(s)) {
        std::fputs(usageText().c_str(), stderr);
        return 2;
    }
    if (Exit e = mountAndDataDumps(run))
        return e;
    prepare(run);
    // Only the campaign, the vehicle census and image dumps may run without a mission; otherwise
    // loadGameWorld is asked for the mission path even when it is empty.
    bool noMissionAtStart = s.missionPath.empty() && (s.campaign || s.vehicleCensus || !s.imageDumps.empty());
    if (Exit e = openWorld(run, noMissionAtStart))
        return e;
    if (Exit e = worldDumpsAndInterface(run))
        return e;
    if (Exit e = viewAndCampaign(run))
        return e;
    // An empty Exit from startSdl lets runGame enter the main loop.
    return startSdl(run);
}

} // namespace

int runGame(const std::vector<std::string>& args)
{
    // stdout is unbuffered, so its lines keep their order against stderr and none are lost if the
    // process dies.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    ParseResult parsed = parseCommandLine(args);
    // Parsing may stop the program with a message and its own exit code, for example for usage
    // text.
    if (!parsed.proceed) {
        std::fputs(parsed.message.c_str(), stderr);
        return parsed.exitCode;
    }
    Run run;
    run.s = std::move(parsed.state);
    Exit early = startUp(run);
    int code;
    if (early) {
        code = *early;
    } else {
        MainLoop loop;
        loop.s = &run.s;
        loop.world = &run.world;
        loop.ui = &run.ui;
        loop.mixer = run.mixerOpen;
        loop.video = run.video;
        loop.keys = keyBindings();
        runMainLoop(loop);
        // The main loop's video handles are copied back so that teardown frees the current ones.
        run.video = loop.video; // the texture may have been re-created
        run.failed |= loop.screenshotFailed;
        // End-of-run outputs are written only after the main loop; an early exit skips them but
        // still reaches teardown.
        code = endOfRun(run, loop.render);
    }
    teardown(run);
    return code;
}

int kestruneMain(const std::vector<std::string>& args)
{
    // Only exactly one extra argument beginning with "-psn_" counts as a launcher start.
    bool launcherOnly = args.size() == 2 && args[1].compare(0, 5, "-psn_") == 0;
    if (args.size() > 1 && !launcherOnly)
        return runGame(args);
    std::optional<StartPaths> paths = locateGameFolder(desktopPrompts());
    // When no game folder is found or chosen, the program exits with 0 and does not run.
    if (!paths)
        return 0;
    // Whether a console is attached is read before the log opens, then passed to showFatalError.
    bool console = hasConsole();
    openLog(paths->logPath);
    // The campaign runs with the found core and saves folders; with no argv[0], "kestrune" is used
    // as the program name.
    int code = runGame({args.empty() ? "kestrune" : args[0], "--campaign", "--assets", paths->coreFolder, "--save-dir",
                        paths->savesFolder});
    if (code != 0)
        showFatalError(paths->logPath, console);
    return code;
}
