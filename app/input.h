#pragma once
// Input routing: what one window-system event means for the game. The
// function is pure over its inputs -- the input state it updates, the event,
// and the interface's answer (whether it took a press or a release, asked by
// the caller beforehand) -- so the whole routing table can be tested without
// a window, and the loop only carries out the outcome.
#include <SDL.h>

#include <cstdint>
#include <span>

struct DragState {
    bool active = false;
    int32_t startX = 0, startY = 0, x = 0, y = 0;
};

struct InputState {
    int32_t mouseX = 0, mouseY = 0;
    bool mouseInside = false;
    bool left = false, right = false, up = false, down = false; // arrow keys held
    bool shift = false;                                         // either shift key held
    DragState drag;
};

// One row of the key table: a key and the interface action it stands for.
struct KeyBinding {
    SDL_Keycode key;
    const char* action;
};

// The engine's key table; empty until the interface's key actions exist.
std::span<const KeyBinding> keyBindings();

enum class EventKind {
    None,
    Quit,
    Action,        // hand `action` to the interface
    ClickOrder,    // left click at (x, y)
    Band,          // band selection from (x0, y0) to (x, y)
    RightOrder,    // right click at (x, y), at once on the press
    FrontEndClick, // left press on a front-end screen at (x, y)
    FrontEndPointer,
    Hover,         // the pointer moved over the mission: the interface's hover
    Resize,        // the window is now (x, y) pixels; both are 64 or more
};

struct EventOutcome {
    EventKind kind = EventKind::None;
    char action[32] = {}; // Action: the action name, NUL-terminated
    int32_t x = 0, y = 0, x0 = 0, y0 = 0;
    bool shift = false, ctrl = false;
};

struct RouteContext {
    int32_t width = 0, height = 0; // the pixel buffer's size
    bool frontEnd = false;         // campaign mode with a front-end screen showing
    bool consumed = false;         // the interface took this press or release
    uint16_t modState = 0;         // SDL_GetModState() at the event, for the orders
    std::span<const KeyBinding> keys;
};

// Height of the interface bar at the bottom of the window: a release the
// interface took there never becomes an order.
inline constexpr int32_t kInterfaceBarHeight = 128;

// Updates `in` for the event and says what the rest of the frame must do.
// Keys take their modifiers from the event itself; mouse orders from
// `ctx.modState`.
EventOutcome routeEvent(InputState& in, const SDL_Event& ev, const RouteContext& ctx);
