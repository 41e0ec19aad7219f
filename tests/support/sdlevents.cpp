/*
 * Starts SDL video on the dummy driver for one scope and pushes hand-built input events onto SDL's
 * queue. Each push helper zero-fills an SDL_Event, sets only the fields its kind uses, and stamps
 * it with the current tick count.
 */
#include "tests/support/sdlevents.h"

namespace testing_support {

DummyVideo::DummyVideo()
{
    // The hint must be set before SDL_Init for the dummy driver to be chosen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ok_ = SDL_Init(SDL_INIT_VIDEO) == 0;
    // Drops anything queued during init, so a test sees only its own events.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

DummyVideo::~DummyVideo()
{
    // SDL_Quit is called only when the init succeeded.
    if (ok_)
        SDL_Quit();
}

namespace {

void push(SDL_Event& ev)
{
    ev.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&ev);
}

} // namespace

void pushQuit()
{
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    push(ev);
}

void pushKey(SDL_Keycode key, bool down, uint16_t mod, bool repeat)
{
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.repeat = repeat ? 1 : 0;
    ev.key.keysym.sym = key;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    ev.key.keysym.mod = mod;
    push(ev);
}

void pushMotion(int32_t x, int32_t y)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = x;
    ev.motion.y = y;
    push(ev);
}

void pushButton(int32_t x, int32_t y, uint8_t button, bool down)
{
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.button = button;
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = x;
    ev.button.y = y;
    push(ev);
}

void pushWindowEvent(uint8_t event, int32_t data1, int32_t data2)
{
    SDL_Event ev{};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = event;
    ev.window.data1 = data1;
    ev.window.data2 = data2;
    push(ev);
}

} // namespace testing_support
