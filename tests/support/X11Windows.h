#pragma once
// The top-level windows of the X display, as `xwininfo -root -tree` lists
// them (it matches UTF-8 titles, which `xdotool search` does not).
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <unistd.h>

namespace TestSupport {

struct X11Window {
    std::string id; // "0x200002"
    int width = 0;
    int height = 0;
    int x = 0; // absolute position of the top-left corner
    int y = 0;
};

// A window title no other test process on the same display uses.
inline std::string uniqueTitle(const std::string& base)
{
    return base + " " + std::to_string(getpid());
}

// A window and its title from one line of the listing:
// `     0x200002 "title": ()  200x100+412+222  +412+222`
inline std::optional<std::pair<X11Window, std::string>> parseLine(const std::string& line)
{
    const size_t id = line.find("0x");
    const size_t open = line.find(" \"", id);
    const size_t close = line.find("\": (", open);
    const size_t classEnd = line.rfind(')');
    if (id == std::string::npos || open == std::string::npos || close == std::string::npos
        || classEnd == std::string::npos || classEnd < close)
        return std::nullopt;
    X11Window window;
    window.id = line.substr(id, line.find(' ', id) - id);
    std::istringstream geometry(line.substr(classEnd + 1));
    std::string size;
    std::string absolute;
    geometry >> size >> absolute;
    if (std::sscanf(size.c_str(), "%dx%d", &window.width, &window.height) != 2
        || std::sscanf(absolute.c_str(), "+%d+%d", &window.x, &window.y) != 2)
        return std::nullopt;
    return std::pair{window, line.substr(open + 2, close - open - 2)};
}

// The first window titled exactly `title` in one listing.
inline std::optional<X11Window> findX11WindowOnce(const std::string& title)
{
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!pipe)
        return std::nullopt;
    std::string listing;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        listing.append(buffer, n);
    pclose(pipe);

    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto window = parseLine(line); window && window->second == title)
            return window->first;
    }
    return std::nullopt;
}

// The first window titled exactly `title`, listing again for a while when it
// is missing: a listing breaks off when another client's window goes away
// during it.
inline std::optional<X11Window> findX11Window(const std::string& title, int attempts = 20)
{
    for (int i = 0; i < attempts; ++i) {
        if (auto window = findX11WindowOnce(title))
            return window;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

} // namespace TestSupport
