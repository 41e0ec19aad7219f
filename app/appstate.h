#pragma once
// AppState: the record of one run, filled by the command line, completed by
// the start-up sequence and then read by the main loop and the scripted runs.
#include <cstdint>
#include <string>
#include <vector>

struct AppState {
    // what to run
    std::string missionPath;
    bool campaign = false;
    bool campaignDump = false;
    bool headless = false;
    int64_t frameLimit = -1; // none
    int64_t frameCounter = 0;
    bool bench = false;
    bool running = true;
    bool interpolate = true;
    bool interfaceEnabled = true;
    bool soundEnabled = true;
    bool scriptEnabled = true;
    bool aiEnabled = true;
    bool framesGiven = false; // --frames or --bench named a limit

    // window and camera
    int32_t width = 1024, height = 768;
    double cameraX = 0, cameraY = 0;
    int64_t cameraIX = 0, cameraIY = 0;
    int64_t boundsMinX = 0, boundsMinY = 0, boundsMaxX = 0, boundsMaxY = 0;

    // asset roots and resources
    std::string tilesRoot = "core", spritesRoot = "core", entsRoot = "core";
    std::string assetsRoot, guiRoot, saveDir;
    std::vector<std::string> archives;
    bool resourcesVerbose = false;

    // game set-up
    std::vector<std::string> squad;
    bool campaignStart = false;
    int issue = -1; // -1: default (on exactly with --campaign-start), 0 off, 1 on
    bool runModeGiven = false;
    int32_t runMode = 0;
    int32_t formationMode = 0;
    double difficulty = 1.0;
    bool seedGiven = false;
    int64_t seed = 0;

    // view
    bool insideGiven = false, insideYGiven = false;
    int64_t insideX = 0, insideY = 0, insideZ = 0;
    bool insideKGiven = false;
    double insideK = 0;
    bool timeGiven = false;
    int32_t timeHour = 0, timeMinute = 0;
    bool lights = true;
    int32_t lightBase = -1; // -1 not given; 0 clock, 1 map, 2 white
    bool markers = false;
    bool centreGiven = false;
    int64_t centreX = 0, centreY = 0, centreZ = 0;
    bool follow = false, showPath = false, hud = false;

    // output files
    std::string screenshotPath;
    int64_t shotEvery = 0;
    std::string shotEveryPrefix;
    std::string navPng, manifestPath, resourceManifest, spriteManifest, audioDump;
    std::vector<std::string> imageDumps;

    // traces
    bool fps = false, trace = false, traceMove = false, traceCombat = false, traceAi = false, traceDetect = false;
    bool scriptLog = false, audioLog = false;
    int64_t traceEvery = 0;
    std::string traceScreenText;     // parsed at start-up into traceScreen
    std::vector<int32_t> traceScreen;
    bool audioVolumesGiven = false;
    int32_t volumes[4] = {100, 60, 100, 100}; // master, music, sfx, speech

    // dumps and listings
    bool triggers = false, aiDump = false, entities = false, stats = false, lootDump = false;
    bool vehicleCensus = false, farthest = false;
    bool entityDump = false, weaponDump = false;
    std::string entityDumpFilter, weaponDumpFilter;
    std::vector<std::string> entProps, hitcalc, randMove;

    // per-frame events, as N:<verb>:<args> (campaign and screenshot lists as given)
    std::vector<std::string> mouseEvents, gameEvents, interfaceEvents, campaignEvents, shotAt;

    // the pixel buffer: width x height pixels, bytes R, G, B, A, no padding
    std::vector<uint32_t> pixels;
};
