#pragma once
// GL call traces of a child program, recorded and dumped by apitrace. The
// child marks spans with the string markers "begin X" and "end X"
// (`markSpan`); the test gets the calls of each span with their arguments as
// the dump prints them.
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestSupport {

// Child side: runs `draw` between the markers of span `label` (the markers
// exist under the tracer only).
template <class Draw>
void markSpan(const std::string& label, Draw&& draw)
{
    const std::string begin = "begin " + label;
    const std::string end = "end " + label;
    if (glStringMarkerGREMEDY)
        glStringMarkerGREMEDY(0, begin.c_str());
    draw();
    if (glStringMarkerGREMEDY)
        glStringMarkerGREMEDY(0, end.c_str());
}

struct TracedCall {
    std::string name;
    std::string arguments; // as dumped: "target = GL_TEXTURE_2D, texture = 3"

    // The numbers among the arguments, in order ("x = 1.5, y = -2" gives
    // 1.5 and -2); enumerants and names are skipped.
    std::vector<double> numbers() const
    {
        std::string text = arguments;
        for (char& ch : text)
            if (ch == '{' || ch == '}' || ch == ',' || ch == '=')
                ch = ' ';
        std::vector<double> found;
        std::istringstream words(text);
        for (std::string word; words >> word;) {
            char* end = nullptr;
            const double value = std::strtod(word.c_str(), &end);
            if (end == word.c_str() + word.size())
                found.push_back(value);
        }
        return found;
    }
};

using Spans = std::map<std::string, std::vector<TracedCall>>;

// The calls of each marked span of a dump.
inline Spans markedSpans(const std::string& dump)
{
    Spans spans;
    std::string open;
    bool inside = false;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        const size_t start = line.find(" gl");
        const size_t paren = line.find('(', start);
        if (start == std::string::npos || paren == std::string::npos)
            continue;
        const std::string name = line.substr(start + 1, paren - start - 1);
        const std::string arguments = line.substr(paren + 1, line.rfind(')') - paren - 1);
        if (name == "glStringMarkerGREMEDY") {
            const size_t quote = arguments.find('"');
            const std::string text = arguments.substr(quote + 1, arguments.rfind('"') - quote - 1);
            inside = text.rfind("begin ", 0) == 0;
            if (inside) {
                open = text.substr(6);
                spans[open];
            }
        } else if (inside) {
            spans[open].push_back({name, arguments});
        }
    }
    return spans;
}

// Runs the child under the tracer and returns the spans of its trace.
// Throws std::runtime_error when tracing or dumping fails.
inline Spans traceSpans(const std::string& apitrace, const std::vector<std::string>& child)
{
    TempDir dir;
    const std::string trace = dir.file("child.trace");
    std::vector<std::string> arguments = {apitrace, "trace", "--api", "gl", "--output", trace};
    arguments.insert(arguments.end(), child.begin(), child.end());
    // Under the sanitizers the tracer's preload comes first; the leak check
    // would count the tracer's own allocations.
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    sanitizer += ":verify_asan_link_order=0:detect_leaks=0";
    const ChildResult traced = runChild(arguments, {{"ASAN_OPTIONS", sanitizer}}, std::chrono::seconds(120));
    if (traced.exitCode != 0)
        throw std::runtime_error("tracing failed: " + traced.err);
    const ChildResult dumped = runChild({apitrace, "dump", "--color=never", trace});
    if (dumped.exitCode != 0)
        throw std::runtime_error("dumping failed: " + dumped.err);
    return markedSpans(dumped.out);
}

} // namespace TestSupport
