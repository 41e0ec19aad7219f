#pragma once
// Synthetic window-system events for in-process tests of the main loop: SDL
// runs with its dummy video driver (no display needed) and the events are
// pushed onto its real queue, so the loop drains them with SDL_PollEvent as
// it would a player's input.
#include <SDL.h>

#include <cstdint>

namespace testing_support {

// SDL's video and events on the dummy driver for the object's lifetime.
class DummyVideo {
public:
    DummyVideo();
    ~DummyVideo();
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

void pushQuit();
void pushKey(SDL_Keycode key, bool down, uint16_t mod = KMOD_NONE, bool repeat = false);
void pushMotion(int32_t x, int32_t y);
void pushButton(int32_t x, int32_t y, uint8_t button, bool down);
void pushWindowEvent(uint8_t event, int32_t data1 = 0, int32_t data2 = 0);

} // namespace testing_support
