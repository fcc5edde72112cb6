/*
 * Turns SDL events into the application's Event records, and SDL key codes into its key numbers.
 * pollEvent and waitEvent each take one SDL event and pass it through translate, which dispatches
 * by type to the window, wheel and key helpers. An SDL event with no counterpart still comes back,
 * with kind Other, so a true return does not mean there is something to act on.
 */
#include "platform/Events.h"

#include <SDL2/SDL.h>

namespace Platform {

namespace {

int mouseButton(Uint8 button)
{
    // Any other button, such as a side button, maps to 0, and translate then drops the event.
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return 0;
    }
}

Event windowEvent(const SDL_WindowEvent& w)
{
    switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE: return {EventKind::Close};
    // Width and height go in the last two fields; x, y, button and key stay 0.
    case SDL_WINDOWEVENT_SIZE_CHANGED: return {EventKind::Resize, 0, 0, 0, 0, w.data1, w.data2};
    case SDL_WINDOWEVENT_FOCUS_GAINED: return {EventKind::Activate};
    case SDL_WINDOWEVENT_FOCUS_LOST: return {EventKind::Deactivate};
    default: return {};
    }
}

Event wheelEvent(const SDL_MouseWheelEvent& w)
{
    // A flipped wheel reports y reversed, so negating it keeps positive steps meaning away from
    // the user.
    const int steps = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    if (steps == 0)
        return {}; // sideways scrolling
    int top = 0;
    int left = 0;
    // Adding the border sizes moves client coordinates to the outer corner; with no window found,
    // both sizes stay 0.
    if (SDL_Window* window = SDL_GetWindowFromID(w.windowID))
        SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr);
    // Any number of steps becomes one event: a y of 3 still gives a single button-5 press.
    return {EventKind::MouseDown, w.mouseX + left, w.mouseY + top, steps >= 1 ? 5 : 4};
}

Event translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_QUIT: return {EventKind::Close};
    case SDL_WINDOWEVENT: return windowEvent(e.window);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Event event{e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp};
        event.key = translateKey(e.key.keysym.sym, e.key.keysym.mod);
        return event;
    }
    case SDL_MOUSEMOTION: return {EventKind::MouseMove, e.motion.x, e.motion.y};
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = mouseButton(e.button.button);
        if (button == 0)
            return {};
        const EventKind kind = e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp;
        return {kind, e.button.x, e.button.y, button};
    }
    case SDL_MOUSEWHEEL: return wheelEvent(e.wheel);
    default: return {};
    }
}

} // namespace

bool pollEvent(Event& event)
{
    SDL_Event e;
    if (!SDL_PollEvent(&e))
        return false;
    event = translate(e);
    return true;
}

bool waitEvent(Event& event)
{
    SDL_Event e;
    if (!SDL_WaitEvent(&e))
        return false;
    event = translate(e);
    return true;
}

int translateKey(int keycode, int modifiers)
{
    switch (keycode) {
    case SDLK_UP: return 273;
    case SDLK_DOWN: return 274;
    case SDLK_RIGHT: return 275;
    case SDLK_LEFT: return 276;
    case SDLK_INSERT: return 277;
    case SDLK_HOME: return 278;
    case SDLK_END: return 279;
    case SDLK_PAGEUP: return 280;
    case SDLK_PAGEDOWN: return 281;
    default: break;
    }
    // Keys without a character carry SDL's scan-code mask; Delete and code
    // points beyond 16 bits give no character of a Windows code page either.
    if ((keycode & SDLK_SCANCODE_MASK) != 0 || keycode == SDLK_DELETE || keycode <= 0 || keycode > 0xFFFF)
        return 0;
    if (keycode >= 'a' && keycode <= 'z') {
        if (modifiers & KMOD_CTRL)
            return keycode & 0x1F;
        // Shift and Caps Lock cancel each other, so holding both gives lowercase.
        const bool upper = ((modifiers & KMOD_SHIFT) != 0) != ((modifiers & KMOD_CAPS) != 0);
        return upper ? keycode - 'a' + 'A' : keycode;
    }
    return keycode;
}

} // namespace Platform
