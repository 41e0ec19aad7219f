/*
 * Runs the game one frame at a time until AppState's running flag clears. Each frame measures its
 * time, routes every pending SDL event through the interface and routeEvent, then either draws a
 * campaign front-end screen or carries out the mission frame: menu requests, scrolling, world
 * update, drawing, overlays and traces, then screenshots. Every frame ends in present, which shows
 * the pixel buffer, keeps the fps count and advances the frame counter that the per-frame lists
 * and the frame limit compare against. State is shared through MainLoop: the AppState, world,
 * interface, input state and render statistics.
 */
#include "app/mainloop.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>
#include <utility>

#include "app/appstate.h"
#include "app/camera.h"
#include "app/frameevents.h"
#include "app/overlay.h"
#include "common/png.h"
#include "sim/advance.h"
#include "sim/world.h"
#include "ui/interface.h"

namespace {

// Headless runs advance a fixed 33 ms per frame, so 30 frames simulate 990 ms whatever the
// machine's speed.
constexpr int64_t kHeadlessFrameMs = 33;
// A windowed frame never simulates more than 250 ms, however long the pause before it.
constexpr uint32_t kMaxFrameTimeMs = 250;

Canvas canvasOf(const MainLoop& loop)
{
    // The canvas points into the pixel vector and goes stale when resizeBuffer reassigns it.
    return {loop.s->pixels.data(), loop.s->width, loop.s->height};
}

bool uiReady(const MainLoop& loop)
{
    return loop.s->interfaceEnabled && loop.ui && loop.ui->ready;
}

const Entity* entityByIndex(const MainLoop& loop, int64_t index)
{
    const std::vector<Entity>& all = loop.world->entities;
    // Negative or past-the-end indices give null, so -1 serves as "no entity" to every caller.
    return index >= 0 && uint64_t(index) < all.size() ? &all[size_t(index)] : nullptr;
}

bool isRight(const SDL_Event& ev)
{
    return ev.button.button == SDL_BUTTON_RIGHT;
}

void applyOutcome(MainLoop& loop, const EventOutcome& out)
{
    AppState& s = *loop.s;
    GameWorld& world = *loop.world;
    switch (out.kind) {
    case EventKind::None: break;
    case EventKind::Quit: s.running = false; break;
    case EventKind::Action:
        if (uiReady(loop))
            interfaceAction(*loop.ui, out.action);
        break;
    // Left and right orders share clickOrder, told apart by its fourth argument; a band takes only
    // shift.
    case EventKind::ClickOrder: clickOrder(world, out.x, out.y, false, out.shift, out.ctrl); break;
    case EventKind::RightOrder: clickOrder(world, out.x, out.y, true, out.shift, out.ctrl); break;
    case EventKind::Band: bandSelect(world, out.x0, out.y0, out.x, out.y, out.shift); break;
    case EventKind::FrontEndClick: frontEndClick(out.x, out.y); break;
    case EventKind::FrontEndPointer: frontEndPointer(out.x, out.y); break;
    case EventKind::Hover:
        if (uiReady(loop))
            interfaceHover(*loop.ui, out.x, out.y);
        break;
    case EventKind::Resize: resizeBuffer(loop, out.x, out.y); break;
    }
}

// Save, load and exit-to-main, which the interface leaves for the frame.
void menuRequest(MainLoop& loop)
{
    if (!uiReady(loop))
        return;
    AppState& s = *loop.s;
    MenuRequest request = interfaceTakeMenuRequest(*loop.ui);
    switch (request) {
    case MenuRequest::None: break;
    case MenuRequest::Save:
    case MenuRequest::Load: {
        bool load = request == MenuRequest::Load;
        // Without the campaign shell, save and load only leave a note in the interface log, while
        // exit-to-main ends the run.
        if (s.campaign)
            campaignOpenSaveLoad(load);
        else
            interfaceLog(*loop.ui, load ? "Load needs the campaign shell: run with --campaign."
                                        : "Save needs the campaign shell: run with --campaign.");
        break;
    }
    case MenuRequest::ExitToMain:
        if (s.campaign) {
            campaignLeaveMission("Left the mission.");
        } else {
            std::printf("menu: exit to main -- no campaign shell, quitting\n");
            s.running = false;
        }
        break;
    }
}

void scroll(MainLoop& loop, int64_t dt)
{
    const InputState& in = loop.input;
    ScrollInput si;
    si.left = in.left, si.right = in.right, si.up = in.up, si.down = in.down;
    // Edge scrolling needs a window and the pointer inside it; arrow keys count either way.
    si.edges = !loop.s->headless && in.mouseInside;
    si.mouseX = in.mouseX, si.mouseY = in.mouseY;
    scrollCamera(*loop.s, si, dt);
}

// Steps 1 to 7 of a mission frame: everything before the world is drawn.
void updateWorld(MainLoop& loop, int64_t dt)
{
    AppState& s = *loop.s;
    GameWorld& world = *loop.world;
    // The command line's scripted mouse and game events for this frame act before the world
    // advances.
    runMouseEvents(s, world);
    runGameEvents(s, world);
    if (s.bench) {
        // Bench runs drift the camera 4 and 2 pixels a frame, stopping once the clamp holds it at
        // the bounds.
        s.cameraX += 4;
        s.cameraY += 2;
        clampCamera(s);
    }
    if (loop.mixer) {
        // The listener sits at the world point under the view's centre: in a 1024x768 window with
        // the interface up the view is 640 high, so the point lies under pixel (512, 320).
        int32_t view = uiReady(loop) ? s.height - kInterfaceBarHeight : s.height;
        WorldPoint p = screenToWorld(world, s.width / 2, view / 2, s.cameraIX, s.cameraIY);
        mixerListen(p.x, p.z, world.tickCount);
    }
    advanceWorld(world, dt);
    if (loop.mixer)
        mixerUpdate(dt);
    // Follow centres on the lead after the world has moved it, using the whole window height.
    if (s.follow && entityByIndex(loop, world.leadIndex))
        centreCameraOn(loop, world.leadIndex);
    if (uiReady(loop)) {
        SDL_Keymod mod = SDL_GetModState();
        // The returned index picks an entity to centre on; any index outside the entity list
        // leaves the camera alone.
        int32_t centre = interfaceFrame(*loop.ui, s.cameraIX, s.cameraIY, world.elapsedMs, (mod & KMOD_SHIFT) != 0,
                                        (mod & KMOD_CTRL) != 0, s.volumes);
        // The interface centres the view above its bar, not the whole window.
        if (const Entity* e = entityByIndex(loop, centre))
            centreCamera(s, e->position[0], e->position[1], e->position[2], s.height - kInterfaceBarHeight);
    }
}

void drawRings(MainLoop& loop, const Canvas& canvas)
{
    const AppState& s = *loop.s;
    const GameWorld& world = *loop.world;
    // Every selected entity gets a ring; hostile rings then mark living combatants hostile to the
    // first selected one.
    for (int32_t i : world.selection)
        if (const Entity* e = entityByIndex(loop, i))
            drawRing(canvas, e->screenRect, kSelectionRingThickness, kSelectionRingColour, s.cameraIX, s.cameraIY);
    if (world.selection.empty())
        return;
    int32_t first = world.selection.front();
    for (size_t i = 0; i < world.entities.size(); i++) {
        const Entity& e = world.entities[i];
        if (e.combatant && !e.dead && isHostile(world, first, int32_t(i)))
            drawRing(canvas, e.screenRect, kHostileRingThickness, kHostileRingColour, s.cameraIX, s.cameraIY);
    }
}

// Steps 8 and 9: the world, timed for the render statistics, and the overlays.
void drawFrame(MainLoop& loop)
{
    AppState& s = *loop.s;
    Canvas canvas = canvasOf(loop);
    // Only drawWorld is timed; rings, the path and the drag outline are drawn over it afterwards.
    uint64_t start = SDL_GetPerformanceCounter();
    ViewCounts counts = drawWorld(*loop.world, canvas.pixels, canvas.width, canvas.height, s.cameraIX, s.cameraIY);
    loop.render.counterTicks += SDL_GetPerformanceCounter() - start;
    loop.render.frames++;
    loop.render.last = counts;

    drawRings(loop, canvas);
    const Entity* lead = entityByIndex(loop, loop.world->leadIndex);
    if (s.showPath && lead)
        drawPath(canvas, lead->path, s.cameraIX, s.cameraIY);
    const DragState& drag = loop.input.drag;
    if (drag.active)
        drawDragOutline(canvas, drag.startX, drag.startY, drag.x, drag.y);
}

void drawHudLines(MainLoop& loop)
{
    const GameWorld& world = *loop.world;
    // Fixed buffers: the HUD is drawn every frame and must not allocate.
    char mode[512], lead[512];
    if (turnBased(world)) {
        const Entity* actor = entityByIndex(loop, turnActor(world));
        std::snprintf(mode, sizeof mode, "TURN-BASED  turn: %s  queue %zu", actor ? actor->name.c_str() : "-",
                      turnQueueLength(world));
    } else {
        std::snprintf(mode, sizeof mode, "REAL-TIME (continuous turn-based)");
    }
    std::optional<std::string_view> leadLine;
    if (const Entity* e = entityByIndex(loop, world.leadIndex)) {
        const WeaponRecord& w = e->hand1;
        // A mode index outside the weapon's list prints an empty mode name instead of indexing the
        // list.
        bool modeValid = w.activeMode >= 0 && size_t(w.activeMode) < w.modes.size();
        std::snprintf(lead, sizeof lead, "%s  HP %d/%d  AP %.1f/%d  %s %s  ammo %d", e->name.c_str(), e->hitPoints,
                      e->hitPointsMax, double(e->actionPoints), e->actionPointsMax,
                      w.present ? w.displayName.c_str() : "-",
                      modeValid ? w.modes[size_t(w.activeMode)].displayName.c_str() : "", e->roundsLoaded);
        leadLine = lead;
    }
    drawHud(canvasOf(loop), mode, leadLine, loop.hudMessages);
}

void printTraceScreen(MainLoop& loop)
{
    const AppState& s = *loop.s;
    for (int32_t i : s.traceScreen)
        if (const Entity* e = entityByIndex(loop, i))
            std::printf("screen frame %" PRId64 " tick %" PRId64 " ent %d at %d,%d cam %" PRId64 ",%" PRId64 "\n",
                        s.frameCounter, loop.world->tickCount, i, e->screenAnchor[0], e->screenAnchor[1], s.cameraIX,
                        s.cameraIY);
}

bool tracePeriodDue(const AppState& s)
{
    // A period of 0 turns the trace off; with 30 it fires on frames 0, 30, 60 and so on.
    return s.traceEvery > 0 && s.frameCounter % s.traceEvery == 0;
}

void printMoveTrace(const MainLoop& loop)
{
    std::string trace = moveTrace(*loop.world);
    if (!trace.empty())
        std::printf("--- move, frame %" PRId64 " (tick %" PRId64 ") ---\n%s", loop.s->frameCounter,
                    loop.world->tickCount, trace.c_str());
}

// Steps 10 to 19: what the frame hands on, the HUD, the interface and traces.
void afterDraw(MainLoop& loop)
{
    AppState& s = *loop.s;
    GameWorld& world = *loop.world;
    // Messages are printed and kept for the HUD and the interface log, then cleared so each shows
    // once.
    for (const std::string& line : world.messages)
        showMessage(loop, line);
    world.messages.clear();

    // Only the first entity asking for its loot is served this frame, its flag cleared even when
    // no interface can open it; later ones keep their flag for following frames.
    for (Entity& e : world.entities) {
        if (!e.openLootRequest)
            continue;
        e.openLootRequest = false;
        if (uiReady(loop))
            interfaceOpenLoot(*loop.ui, world);
        break;
    }
    if (s.scriptLog)
        for (const std::string& line : takeScriptLog(world))
            std::printf("[tick %" PRId64 "] SCRIPT %s\n", world.tickCount, line.c_str());
    if (s.campaign && campaignApplyMissionStates(world))
        campaignLeaveMission(nullptr);
    // The request is reset to -1 each frame, so it centres once.
    int32_t centre = std::exchange(world.centreRequest, -1);
    if (entityByIndex(loop, centre))
        centreCameraOn(loop, centre);
    if (s.traceCombat && tracePeriodDue(s)) {
        std::string trace = combatTrace(world);
        std::fputs(trace.c_str(), stdout);
    }
    // The HUD is drawn before the interface, which therefore draws over it.
    if (s.hud)
        drawHudLines(loop);
    if (uiReady(loop)) {
        runInterfaceEvents(s, *loop.ui);
        interfaceDraw(*loop.ui, canvasOf(loop));
    }
    printTraceScreen(loop);
    if (tracePeriodDue(s))
        printMoveTrace(loop);
}

void shotEvery(MainLoop& loop)
{
    const AppState& s = *loop.s;
    if (s.shotEvery <= 0)
        return;
    // One shot each time tick / shotEvery changes: with shotEvery 100, tick 250 gives quotient 2
    // and the file prefix + "002.png".
    int64_t quotient = loop.world->tickCount / s.shotEvery;
    if (quotient == loop.lastShotQuotient)
        return;
    loop.lastShotQuotient = quotient;
    char number[32];
    std::snprintf(number, sizeof number, "%03" PRId64 ".png", quotient);
    takeScreenshot(loop, s.shotEveryPrefix + number);
}

void shotsAt(MainLoop& loop)
{
    for (const std::string& entry : loop.s->shotAt)
        if (eventFiresAt(entry, loop.s->frameCounter))
            takeScreenshot(loop, std::string(afterFirstColon(entry)));
}

} // namespace

int64_t frameTime(MainLoop& loop)
{
    // Headless frames never read the clock: the same run gives the same frames.
    if (loop.s->headless)
        return kHeadlessFrameMs;
    uint32_t now = SDL_GetTicks();
    // Unsigned subtraction keeps dt right when SDL's millisecond counter wraps.
    uint32_t dt = std::min(now - loop.lastTicks, kMaxFrameTimeMs);
    loop.lastTicks = now;
    return dt;
}

void resizeBuffer(MainLoop& loop, int32_t w, int32_t h)
{
    AppState& s = *loop.s;
    s.width = w, s.height = h;
    // The buffer is refilled with zeros; a failed texture creation leaves the texture null, which
    // present allows for.
    s.pixels.assign(size_t(w) * size_t(h), 0);
    if (loop.video.texture)
        SDL_DestroyTexture(loop.video.texture);
    loop.video.texture = nullptr;
    if (loop.video.renderer)
        loop.video.texture =
            SDL_CreateTexture(loop.video.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, w, h);
}

void handleEvent(MainLoop& loop, const SDL_Event& ev)
{
    const AppState& s = *loop.s;
    RouteContext ctx;
    ctx.width = s.width, ctx.height = s.height;
    ctx.frontEnd = s.campaign && frontEndShowing();
    ctx.modState = uint16_t(SDL_GetModState());
    ctx.keys = loop.keys;
    // The interface is asked before routing so the outcome can respect its answer; presses are
    // offered only outside front-end screens, releases always.
    if (uiReady(loop) && ev.type == SDL_MOUSEBUTTONDOWN && !ctx.frontEnd)
        ctx.consumed = interfacePress(*loop.ui, ev.button.x, ev.button.y, isRight(ev));
    else if (uiReady(loop) && ev.type == SDL_MOUSEBUTTONUP)
        ctx.consumed = interfaceRelease(*loop.ui, ev.button.x, ev.button.y, isRight(ev));
    applyOutcome(loop, routeEvent(loop.input, ev, ctx));
}

void drainEvents(MainLoop& loop)
{
    SDL_Event ev;
    // Every pending event is handled before the frame simulates anything.
    while (SDL_PollEvent(&ev))
        handleEvent(loop, ev);
}

void runFrame(MainLoop& loop)
{
    AppState& s = *loop.s;
    int64_t dt = frameTime(loop);
    drainEvents(loop);
    if (s.campaign) {
        campaignStep(s, *loop.world);
        // A front-end screen skips the mission steps but still takes scheduled shots and presents,
        // so the frame counter and limit keep advancing.
        if (frontEndShowing()) {
            frontEndFrame(canvasOf(loop), dt);
            shotsAt(loop);
            present(loop, dt);
            return;
        }
    }
    menuRequest(loop);
    scroll(loop, dt);
    updateWorld(loop, dt);
    drawFrame(loop);
    afterDraw(loop);
    shotEvery(loop);
    shotsAt(loop);
    present(loop, dt);
}

void runMainLoop(MainLoop& loop)
{
    // Starting the clock here makes the first windowed frame measure from the loop's start, not
    // from start-up.
    if (!loop.s->headless)
        loop.lastTicks = SDL_GetTicks();
    while (loop.s->running)
        runFrame(loop);
}

void present(MainLoop& loop, int64_t dtMs)
{
    AppState& s = *loop.s;
    const Video& v = loop.video;
    if (!s.headless && v.renderer) {
        // Without a texture (a failed re-creation) the frame shows nothing
        // new, but it still counts.
        if (v.texture)
            SDL_UpdateTexture(v.texture, nullptr, s.pixels.data(), s.width * 4);
        SDL_RenderClear(v.renderer);
        if (v.texture)
            SDL_RenderCopy(v.renderer, v.texture, nullptr, nullptr);
        SDL_RenderPresent(v.renderer);
    }
    loop.fpsSeconds += double(dtMs) / 1000.0;
    loop.fpsFrames++;
    // Fps is averaged over at least one second of frame time: headless at 33 ms reaches 1.023 s
    // after 31 frames and reports 30.3.
    if (loop.fpsSeconds >= 1.0) {
        loop.fps = double(loop.fpsFrames) / loop.fpsSeconds;
        if (s.fps)
            std::printf("fps %.1f  (%zu tiles, %zu entities, %zu sorted)\n", loop.fps, loop.render.last.tiles,
                        loop.render.last.entities, loop.render.last.sorted);
        loop.fpsSeconds = 0;
        loop.fpsFrames = 0;
    }
    s.frameCounter++;
    // The counter is raised before the check, so a limit of 100 runs frames 0 to 99 and the final
    // screenshot reports frame 100; a limit of 0 still runs one frame.
    if (s.frameLimit >= 0 && s.frameCounter >= s.frameLimit) {
        if (!s.screenshotPath.empty())
            takeScreenshot(loop, s.screenshotPath);
        s.running = false;
    }
}

bool takeScreenshot(MainLoop& loop, const std::string& path)
{
    const AppState& s = *loop.s;
    const GameWorld& world = *loop.world;
    if (uiReady(loop))
        std::printf("%s\n", interfaceStateLine(*loop.ui).c_str());
    if (s.trace)
        std::printf("--- frame %" PRId64 " ---\n%s", s.frameCounter, animationTrace(world).c_str());
    if (s.traceMove)
        std::printf("--- move, frame %" PRId64 " (tick %" PRId64 ") ---\n%s", s.frameCounter, world.tickCount,
                    moveTrace(world).c_str());
    if (s.traceAi)
        std::printf("--- ai, frame %" PRId64 " (tick %" PRId64 ") ---\n%s", s.frameCounter, world.tickCount,
                    aiTrace(world).c_str());
    std::string err;
    // The uint32_t pixels are handed to the PNG writer as their raw bytes, four per pixel.
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(s.pixels.data()), s.pixels.size() * 4);
    if (!writePng(path, s.width, s.height, bytes, err)) {
        std::fprintf(stderr, "screenshot %s: %s\n", path.c_str(), err.c_str());
        // The failure flag stays set for the rest of the run; nothing here clears it.
        loop.screenshotFailed = true;
        return false;
    }
    std::printf("wrote %s (%dx%d) at frame %" PRId64 "\n", path.c_str(), s.width, s.height, s.frameCounter);
    return true;
}

void centreCameraOn(MainLoop& loop, int32_t entity)
{
    if (const Entity* e = entityByIndex(loop, entity))
        centreCamera(*loop.s, e->position[0], e->position[1], e->position[2], loop.s->height);
}

void printRenderStats(const RenderStats& render)
{
    // Nothing is printed before the first timed frame, which also keeps the per-frame division
    // away from zero.
    if (render.frames <= 0)
        return;
    double seconds = double(render.counterTicks) / double(SDL_GetPerformanceFrequency());
    // A world that draws nothing can take no measurable time at all.
    double fps = seconds > 0 ? double(render.frames) / seconds : 0.0;
    double msPerFrame = seconds * 1000.0 / double(render.frames);
    std::printf("render: %" PRId64 " frames in %.3f s -> %.1f fps (%.2f ms/frame); last frame %zu tiles, %zu "
                "entities, %zu sorted\n",
                render.frames, seconds, fps, msPerFrame, render.last.tiles, render.last.entities, render.last.sorted);
}

void showMessage(MainLoop& loop, const std::string& line)
{
    std::printf("[tick %" PRId64 "] %s\n", loop.world->tickCount, line.c_str());
    // The HUD keeps the newest kHudMessageLines lines, dropping the oldest first.
    if (loop.hudMessages.size() == kHudMessageLines)
        loop.hudMessages.erase(loop.hudMessages.begin());
    loop.hudMessages.push_back(line);
    if (uiReady(loop))
        interfaceLog(*loop.ui, line);
}
