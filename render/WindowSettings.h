#pragma once
// The window and GL context that the application asks the renderer for.
#include <string>

namespace Rend {

struct WindowSettings {
    std::string title = "Tarvo";
    int width = 640;  // client area
    int height = 480;
    int colorBits = 32;
    int depthBits = 24;
    int stencilBits = 8;
    int accumBits = 0;
    bool fullscreen = false;
    bool waitForMessages = false; // draw only after an event, with no timer step and no update
    int refreshRate = -1;         // -1 keeps the display's own frequency
};

} // namespace Rend
