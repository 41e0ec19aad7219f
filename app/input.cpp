/*
 * Turns one SDL event into an EventOutcome while updating InputState: held arrow and shift keys,
 * the pointer's position and whether it is inside the window, and a left-button drag that starts
 * on a press and ends on any release. Keys map through the binding table, with shift and control
 * rewriting numbered actions; mouse releases become a click or a band depending on how far the
 * pointer moved. Whether the interface took a press or release is decided by the caller and only
 * read here.
 */
#include "app/input.h"

#include <cstdio>
#include <cstring>

std::span<const KeyBinding> keyBindings()
{
    return {};
}

namespace {

// The first match wins, so a key bound twice yields its earlier row's action.
const char* lookupAction(std::span<const KeyBinding> keys, SDL_Keycode key)
{
    for (const KeyBinding& b : keys)
        if (b.key == key)
            return b.action;
    return nullptr;
}

// "select3" with shift held becomes "modSelect3"; "recallGroup2" with
// control held becomes "setGroup2". Other actions pass unchanged.
void modifiedAction(const char* action, uint16_t mod, char (&out)[32])
{
    // Returns the digit only when the action is the prefix followed by exactly one digit in range,
    // so "select7" and "select12" pass unchanged.
    auto digitAfter = [action](const char* prefix, char lo, char hi) {
        size_t n = std::strlen(prefix);
        return std::strncmp(action, prefix, n) == 0 && action[n] >= lo && action[n] <= hi && action[n + 1] == 0
                   ? action[n]
                   : char(0);
    };
    char d;
    // Shift is checked first: shift and control on "select3" give "modSelect3". Output longer than
    // 31 characters is cut by snprintf.
    if ((mod & KMOD_SHIFT) && (d = digitAfter("select", '1', '6')))
        std::snprintf(out, sizeof out, "modSelect%c", d);
    else if ((mod & KMOD_CTRL) && (d = digitAfter("recallGroup", '1', '5')))
        std::snprintf(out, sizeof out, "setGroup%c", d);
    else
        std::snprintf(out, sizeof out, "%s", action);
}

void setKeyFlags(InputState& in, SDL_Keycode key, bool down)
{
    switch (key) {
    case SDLK_LEFT: in.left = down; break;
    case SDLK_RIGHT: in.right = down; break;
    case SDLK_UP: in.up = down; break;
    case SDLK_DOWN: in.down = down; break;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: in.shift = down; break;
    default: break;
    }
}

EventOutcome keyDown(const SDL_KeyboardEvent& k, const RouteContext& ctx)
{
    EventOutcome out;
    // alt+x quits whether or not x has an action of its own.
    if (k.keysym.sym == SDLK_x && (k.keysym.mod & KMOD_ALT)) {
        out.kind = EventKind::Quit;
        return out;
    }
    const char* action = lookupAction(ctx.keys, k.keysym.sym);
    if (!action)
        return out;
    out.kind = EventKind::Action;
    modifiedAction(action, k.keysym.mod, out.action);
    return out;
}

EventOutcome windowEvent(InputState& in, const SDL_WindowEvent& w)
{
    EventOutcome out;
    if (w.event == SDL_WINDOWEVENT_LEAVE)
        in.mouseInside = false;
    // Sizes under 64 in either direction produce no resize, leaving the buffer as it was.
    if (w.event == SDL_WINDOWEVENT_SIZE_CHANGED && w.data1 >= 64 && w.data2 >= 64) {
        out.kind = EventKind::Resize;
        out.x = w.data1, out.y = w.data2;
    }
    return out;
}

void atPointer(InputState& in, EventOutcome& out, int32_t x, int32_t y, uint16_t mod)
{
    in.mouseX = x, in.mouseY = y;
    in.mouseInside = true;
    out.x = x, out.y = y;
    out.shift = (mod & KMOD_SHIFT) != 0;
    out.ctrl = (mod & KMOD_CTRL) != 0;
}

EventOutcome buttonDown(InputState& in, const SDL_MouseButtonEvent& b, const RouteContext& ctx)
{
    EventOutcome out;
    atPointer(in, out, b.x, b.y, ctx.modState);
    // On a front-end screen no drag starts and the interface's answer is not consulted; only the
    // left button produces a click.
    if (ctx.frontEnd) {
        if (b.button == SDL_BUTTON_LEFT)
            out.kind = EventKind::FrontEndClick;
        return out;
    }
    // A press the interface took starts neither a drag nor a right-button order.
    if (ctx.consumed)
        return out;
    if (b.button == SDL_BUTTON_LEFT) {
        in.drag = {true, b.x, b.y, b.x, b.y};
    } else if (b.button == SDL_BUTTON_RIGHT) {
        out.kind = EventKind::RightOrder;
    }
    return out;
}

EventOutcome buttonUp(InputState& in, const SDL_MouseButtonEvent& b, const RouteContext& ctx)
{
    EventOutcome out;
    atPointer(in, out, b.x, b.y, ctx.modState);
    bool leftDrag = in.drag.active && b.button == SDL_BUTTON_LEFT;
    // Any release ends the drag, but only a left release of an active drag can become an order.
    in.drag.active = false;
    // A taken release above the bar still becomes an order.
    if (!leftDrag || (ctx.consumed && b.y >= ctx.height - kInterfaceBarHeight))
        return out;
    int64_t dx = int64_t(b.x) - in.drag.startX, dy = int64_t(b.y) - in.drag.startY;
    // 225 is 15 pixels squared: a move of (9, 12) is exactly 15 and stays a click, while (10, 12)
    // becomes a band.
    if (dx * dx + dy * dy <= 225) {
        out.kind = EventKind::ClickOrder;
    } else {
        out.kind = EventKind::Band;
        out.x0 = in.drag.startX, out.y0 = in.drag.startY;
    }
    return out;
}

} // namespace

EventOutcome routeEvent(InputState& in, const SDL_Event& ev, const RouteContext& ctx)
{
    EventOutcome out;
    switch (ev.type) {
    case SDL_QUIT:
        out.kind = EventKind::Quit;
        return out;
    case SDL_WINDOWEVENT:
        return windowEvent(in, ev.window);
    case SDL_KEYDOWN:
        // Flags are updated before the key is routed, so alt+x still records the key as held.
        setKeyFlags(in, ev.key.keysym.sym, true);
        return keyDown(ev.key, ctx);
    case SDL_KEYUP:
        setKeyFlags(in, ev.key.keysym.sym, false);
        return out;
    case SDL_MOUSEMOTION:
        in.mouseX = ev.motion.x, in.mouseY = ev.motion.y;
        in.mouseInside = true;
        if (in.drag.active)
            in.drag.x = ev.motion.x, in.drag.y = ev.motion.y;
        out.kind = ctx.frontEnd ? EventKind::FrontEndPointer : EventKind::Hover;
        out.x = ev.motion.x, out.y = ev.motion.y;
        return out;
    case SDL_MOUSEBUTTONDOWN:
        return buttonDown(in, ev.button, ctx);
    case SDL_MOUSEBUTTONUP:
        return buttonUp(in, ev.button, ctx);
    default:
        return out;
    }
}
