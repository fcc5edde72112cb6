#pragma once
// Events pushed into the real SDL queue by a test. While a script is alive,
// the queue holds only what it pushed: the window system's own events
// (exposure, focus, pointer crossing) are dropped, so a test can expect an
// exact sequence.
#include <SDL2/SDL.h>

namespace TestSupport {

class ScriptedEvents {
public:
    // Needs the video system running (call it from `load` or later).
    ScriptedEvents()
    {
        SDL_SetEventFilter(&onlyPushed, nullptr);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    ~ScriptedEvents() { SDL_SetEventFilter(nullptr, nullptr); }
    ScriptedEvents(const ScriptedEvents&) = delete;
    ScriptedEvents& operator=(const ScriptedEvents&) = delete;

    void key(bool down, SDL_Keycode keycode, Uint16 modifiers = KMOD_NONE)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = keycode;
        e.key.keysym.mod = modifiers;
        push(e);
    }
    void button(bool down, Uint8 button, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void motion(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // Vertical steps, positive away from the user.
    void wheel(int steps, int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = steps;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        push(e);
    }
    void window(SDL_WindowEventID event, int data1 = 0, int data2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        push(e);
    }
    void quit()
    {
        SDL_Event e{};
        e.type = SDL_QUIT;
        push(e);
    }

private:
    static inline bool pushing = false;

    static int onlyPushed(void*, SDL_Event*) { return pushing ? 1 : 0; }

    static void push(SDL_Event& e)
    {
        e.common.timestamp = SDL_GetTicks();
        pushing = true;
        SDL_PushEvent(&e);
        pushing = false;
    }
};

} // namespace TestSupport
