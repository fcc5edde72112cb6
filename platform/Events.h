#pragma once
// Window events, taken one at a time, already translated into what the
// renderer hands to the application.

namespace Platform {

enum class EventKind {
    Other,      // nothing for the application
    Close,      // the window's close button, or SIGINT/SIGTERM
    Resize,     // width, height: the new client size
    Activate,   // the window got the keyboard focus
    Deactivate, // the window lost it
    KeyDown,    // key
    KeyUp,      // key
    MouseMove,  // x, y in client coordinates
    MouseDown,  // x, y, button; the wheel too (see below)
    MouseUp,    // x, y, button
};

// Buttons: 1 left, 2 right, 3 middle. A wheel step arrives as MouseDown with
// button 5 (away from the user) or 4 (towards), at coordinates relative to
// the window's outer top-left corner, and has no MouseUp.
struct Event {
    EventKind kind = EventKind::Other;
    int x = 0;
    int y = 0;
    int button = 0;
    int key = 0;
    int width = 0;
    int height = 0;
};

// Takes at most one event; false when none was waiting.
bool pollEvent(Event& event);
// Takes one event, waiting for it; false when there is no event system left
// to wait on.
bool waitEvent(Event& event);

// The application's key code for an SDL key code and modifier state:
// printable characters as characters (letters follow Shift and Caps Lock,
// Control with a letter gives its control code), the navigation keys
// 273 (up), 274 (down), 275 (right), 276 (left), 277 (insert), 278 (home),
// 279 (end), 280 (page up), 281 (page down), everything else 0.
int translateKey(int keycode, int modifiers);

} // namespace Platform
