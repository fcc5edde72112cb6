#pragma once
// The video system: the connection to the display that windows, GL contexts
// and window events need. Starting it stands where a Windows program
// registers its window class.
#include <optional>
#include <string>

namespace Platform {

// One start of the video system. Starts are counted: the system stops when
// the last holder stops, so several holders (a renderer, a message box) can
// meet in one process.
class Video {
public:
    Video() = default;
    ~Video() { stop(); }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

    // Starts the video system on a display; false with the reason in `error`
    // when there is none. A display-less fallback driver (offscreen, dummy)
    // counts as no display unless SDL_VIDEODRIVER names it.
    bool start(std::string& error);
    void stop();
    bool started() const { return running; }

private:
    bool running = false;
};

// A full-screen mode of the first display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
};

// The display mode of exactly this size, and of this refresh rate unless it
// is -1; nothing when the display does not offer it. Needs a started video
// system.
std::optional<DisplayMode> findDisplayMode(int width, int height, int refreshRate);

} // namespace Platform
