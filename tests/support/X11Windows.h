#pragma once
// The top-level windows of the X display, as `xwininfo -root -tree` lists
// them (it matches UTF-8 titles, which `xdotool search` does not).
#include <cstdio>
#include <optional>
#include <regex>
#include <string>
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

// The first window titled exactly `title`.
inline std::optional<X11Window> findX11Window(const std::string& title)
{
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (!pipe)
        return std::nullopt;
    std::string listing;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        listing.append(buffer, n);
    pclose(pipe);

    // `     0x200002 "title": ()  200x100+412+222  +412+222`
    static const std::regex line(R"re(^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+)\s*$)re");
    size_t start = 0;
    while (start < listing.size()) {
        size_t end = listing.find('\n', start);
        if (end == std::string::npos)
            end = listing.size();
        std::smatch m;
        const std::string text = listing.substr(start, end - start);
        if (std::regex_match(text, m, line) && m[2] == title)
            return X11Window{m[1], std::stoi(m[3]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[6])};
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace TestSupport
