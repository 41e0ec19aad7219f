// What each window event means: one table over the routing function, from
// an input state, an event and the interface's answer to an outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input.h"

namespace {

// The bindings pin down the modifier rules: shift turns select1 and select6 into modSelect, but
// not select7 or a bare "select". Ctrl turns recallGroup1 and recallGroup5 into setGroup, but not
// recallGroup6.
const KeyBinding kKeys[] = {
    {SDLK_1, "select1"},  {SDLK_6, "select6"},     {SDLK_7, "select7"},       {SDLK_F1, "recallGroup1"},
    {SDLK_F5, "recallGroup5"}, {SDLK_F6, "recallGroup6"}, {SDLK_i, "inventory"}, {SDLK_2, "select"},
};

// The modifier set here goes into the key event itself; the shift and ctrl of an order come from
// RouteContext::modState instead.
SDL_Event key(SDL_Keycode k, bool down, uint16_t mod = KMOD_NONE, bool repeat = false)
{
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.keysym.sym = k;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat;
    return ev;
}

SDL_Event button(int32_t x, int32_t y, uint8_t b, bool down)
{
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = b;
    ev.button.x = x, ev.button.y = y;
    return ev;
}

SDL_Event motion(int32_t x, int32_t y)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x, ev.motion.y = y;
    return ev;
}

// For a size change, data1 and data2 carry the new width and height.
SDL_Event window(uint8_t e, int32_t w = 0, int32_t h = 0)
{
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = e;
    ev.window.data1 = w, ev.window.data2 = h;
    return ev;
}

SDL_Event quit()
{
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    return ev;
}

// The drag is active and both its start and its current point are x,y, as if the button had just
// been pressed there.
InputState dragging(int32_t x, int32_t y)
{
    InputState in;
    in.drag = {true, x, y, x, y};
    return in;
}

struct Case {
    const char* name;
    InputState before;
    SDL_Event event;
    bool consumed;
    // modState is copied into RouteContext. The expected shift and ctrl are checked only for
    // ClickOrder, Band and RightOrder.
    uint16_t modState;
    bool frontEnd;
    EventKind kind;
    std::string action; // Action
    std::vector<int32_t> points; // x, y (and x0, y0 for a band; w, h for a resize)
    bool shift, ctrl;
};

TEST(RouteEvent, Table)
{
    const Case cases[] = {
        {"quit", {}, quit(), false, 0, false, EventKind::Quit, "", {}, false, false},
        {"alt+x quits", {}, key(SDLK_x, true, KMOD_LALT), false, 0, false, EventKind::Quit, "", {}, false, false},
        {"right alt+x quits", {}, key(SDLK_x, true, KMOD_RALT), false, 0, false, EventKind::Quit, "", {}, false,
         false},
        {"x alone does nothing", {}, key(SDLK_x, true), false, 0, false, EventKind::None, "", {}, false, false},
        {"a bound key", {}, key(SDLK_i, true), false, 0, false, EventKind::Action, "inventory", {}, false, false},
        {"auto-repeat fires again", {}, key(SDLK_i, true, 0, true), false, 0, false, EventKind::Action, "inventory",
         {}, false, false},
        {"key up fires nothing", {}, key(SDLK_i, false), false, 0, false, EventKind::None, "", {}, false, false},
        {"unbound key", {}, key(SDLK_q, true), false, 0, false, EventKind::None, "", {}, false, false},
        {"shift+select1", {}, key(SDLK_1, true, KMOD_LSHIFT), false, 0, false, EventKind::Action, "modSelect1", {},
         false, false},
        {"rshift+select6", {}, key(SDLK_6, true, KMOD_RSHIFT), false, 0, false, EventKind::Action, "modSelect6", {},
         false, false},
        {"shift+select7 stays", {}, key(SDLK_7, true, KMOD_LSHIFT), false, 0, false, EventKind::Action, "select7",
         {}, false, false},
        {"shift+select without digit stays", {}, key(SDLK_2, true, KMOD_LSHIFT), false, 0, false,
         EventKind::Action, "select", {}, false, false},
        {"ctrl+recallGroup1", {}, key(SDLK_F1, true, KMOD_LCTRL), false, 0, false, EventKind::Action, "setGroup1",
         {}, false, false},
        {"rctrl+recallGroup5", {}, key(SDLK_F5, true, KMOD_RCTRL), false, 0, false, EventKind::Action,
         "setGroup5", {}, false, false},
        {"ctrl+recallGroup6 stays", {}, key(SDLK_F6, true, KMOD_LCTRL), false, 0, false, EventKind::Action,
         "recallGroup6", {}, false, false},
        {"shift does not set a group", {}, key(SDLK_F1, true, KMOD_LSHIFT), false, 0, false, EventKind::Action,
         "recallGroup1", {}, false, false},
        {"motion hovers", {}, motion(10, 20), false, 0, false, EventKind::Hover, "", {10, 20}, false, false},
        {"motion on a front-end screen", {}, motion(10, 20), false, 0, true, EventKind::FrontEndPointer, "",
         {10, 20}, false, false},
        {"left press starts a drag", {}, button(5, 6, SDL_BUTTON_LEFT, true), false, 0, false, EventKind::None, "",
         {5, 6}, false, false},
        {"right press orders at once", {}, button(5, 6, SDL_BUTTON_RIGHT, true), false, KMOD_LSHIFT | KMOD_RCTRL,
         false, EventKind::RightOrder, "", {5, 6}, true, true},
        {"consumed right press", {}, button(5, 6, SDL_BUTTON_RIGHT, true), true, 0, false, EventKind::None, "",
         {5, 6}, false, false},
        {"front-end left press", {}, button(5, 6, SDL_BUTTON_LEFT, true), false, 0, true, EventKind::FrontEndClick,
         "", {5, 6}, false, false},
        {"front-end right press", {}, button(5, 6, SDL_BUTTON_RIGHT, true), false, 0, true, EventKind::None, "",
         {5, 6}, false, false},
        {"release 15 px away clicks", dragging(100, 100), button(115, 100, SDL_BUTTON_LEFT, false), false,
         KMOD_RSHIFT, false, EventKind::ClickOrder, "", {115, 100}, true, false},
        {"release 16 px away bands", dragging(100, 100), button(116, 100, SDL_BUTTON_LEFT, false), false,
         KMOD_LCTRL, false, EventKind::Band, "", {116, 100, 100, 100}, false, true},
        {"9,12 is 225: a click", dragging(100, 100), button(109, 112, SDL_BUTTON_LEFT, false), false, 0, false,
         EventKind::ClickOrder, "", {109, 112}, false, false},
        {"11,11 is 242: a band", dragging(100, 100), button(89, 89, SDL_BUTTON_LEFT, false), false, 0, false,
         EventKind::Band, "", {89, 89, 100, 100}, false, false},
        {"release without a drag", {}, button(1, 2, SDL_BUTTON_LEFT, false), false, 0, false, EventKind::None, "",
         {1, 2}, false, false},
        {"right release ends the drag", dragging(100, 100), button(100, 100, SDL_BUTTON_RIGHT, false), false, 0,
         false, EventKind::None, "", {100, 100}, false, false},
        {"consumed on the bar cancels", dragging(100, 630), button(100, 640, SDL_BUTTON_LEFT, false), true, 0,
         false, EventKind::None, "", {100, 640}, false, false},
        {"consumed above the bar still orders", dragging(100, 630), button(100, 639, SDL_BUTTON_LEFT, false), true,
         0, false, EventKind::ClickOrder, "", {100, 639}, false, false},
        {"resize", {}, window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480), false, 0, false, EventKind::Resize, "",
         {640, 480}, false, false},
        {"resize to 64x64", {}, window(SDL_WINDOWEVENT_SIZE_CHANGED, 64, 64), false, 0, false, EventKind::Resize, "",
         {64, 64}, false, false},
        {"too narrow", {}, window(SDL_WINDOWEVENT_SIZE_CHANGED, 50, 600), false, 0, false, EventKind::None, "", {},
         false, false},
        {"too low", {}, window(SDL_WINDOWEVENT_SIZE_CHANGED, 600, 63), false, 0, false, EventKind::None, "", {},
         false, false},
        {"other event types", {}, window(SDL_WINDOWEVENT_MOVED, 5, 5), false, 0, false, EventKind::None, "", {},
         false, false},
    };
    for (const Case& c : cases) {
        InputState in = c.before;
        // Every case runs at 1024x768 with a fresh copy of its starting state, so no case depends
        // on another.
        RouteContext ctx;
        ctx.width = 1024, ctx.height = 768;
        ctx.frontEnd = c.frontEnd;
        ctx.consumed = c.consumed;
        ctx.modState = c.modState;
        ctx.keys = kKeys;
        EventOutcome out = routeEvent(in, c.event, ctx);
        EXPECT_EQ(out.kind, c.kind) << c.name;
        EXPECT_EQ(std::string(out.action), c.action) << c.name;
        // A resize puts its width and height in x and y; a band adds its start point in x0 and y0.
        if (c.points.size() >= 2) {
            EXPECT_EQ(out.x, c.points[0]) << c.name;
            EXPECT_EQ(out.y, c.points[1]) << c.name;
        }
        if (c.points.size() == 4) {
            EXPECT_EQ(out.x0, c.points[2]) << c.name;
            EXPECT_EQ(out.y0, c.points[3]) << c.name;
        }
        if (c.kind == EventKind::ClickOrder || c.kind == EventKind::Band || c.kind == EventKind::RightOrder) {
            EXPECT_EQ(out.shift, c.shift) << c.name;
            EXPECT_EQ(out.ctrl, c.ctrl) << c.name;
        }
    }
}

TEST(RouteEvent, InputStateFollowsTheEvents)
{
    InputState in;
    RouteContext ctx;
    ctx.width = 640, ctx.height = 480;
    // Arrow keys and shift are held flags: each one stays set from its press to its release.
    routeEvent(in, key(SDLK_LEFT, true), ctx);
    routeEvent(in, key(SDLK_DOWN, true), ctx);
    routeEvent(in, key(SDLK_RSHIFT, true), ctx);
    EXPECT_TRUE(in.left && in.down && in.shift);
    EXPECT_FALSE(in.right || in.up);
    routeEvent(in, key(SDLK_LEFT, false), ctx);
    routeEvent(in, key(SDLK_RSHIFT, false), ctx);
    EXPECT_FALSE(in.left || in.shift);
    EXPECT_TRUE(in.down);

    routeEvent(in, motion(30, 40), ctx);
    EXPECT_TRUE(in.mouseInside);
    EXPECT_EQ(in.mouseX, 30);
    EXPECT_FALSE(in.drag.active);
    // A left press followed by motion keeps the press point as the drag start and moves the
    // current point to 70,90.
    routeEvent(in, button(30, 40, SDL_BUTTON_LEFT, true), ctx);
    routeEvent(in, motion(70, 90), ctx);
    EXPECT_TRUE(in.drag.active);
    EXPECT_EQ(in.drag.startX, 30);
    EXPECT_EQ(in.drag.startY, 40);
    EXPECT_EQ(in.drag.x, 70);
    EXPECT_EQ(in.drag.y, 90);
    routeEvent(in, window(SDL_WINDOWEVENT_LEAVE), ctx);
    EXPECT_FALSE(in.mouseInside);
    // Leaving the window does not end the drag: releasing 40,50 px away (4100 > 225) gives a Band,
    // ends the drag and sets mouseInside again.
    EXPECT_EQ(routeEvent(in, button(70, 90, SDL_BUTTON_LEFT, false), ctx).kind, EventKind::Band);
    EXPECT_FALSE(in.drag.active);
    EXPECT_TRUE(in.mouseInside);

    // A press the interface takes starts no drag.
    ctx.consumed = true;
    // The consumed press changes no drag state.
    routeEvent(in, button(5, 5, SDL_BUTTON_LEFT, true), ctx);
    EXPECT_FALSE(in.drag.active);
}

} // namespace
