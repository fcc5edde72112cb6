#pragma once
// GL call traces of a child program, recorded and dumped by apitrace: every
// call with its arguments as the dump prints them, or the calls of the spans
// that the child marks with the string markers "begin X" and "end X"
// (`markSpan`).
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <GL/glew.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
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

    // The call as dumped: "glBindTexture(target = GL_TEXTURE_2D, texture = 3)".
    std::string text() const { return name + "(" + arguments + ")"; }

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

// The GL call of a dump line ("12 glEnable(cap = GL_BLEND)"); nothing for
// the other lines, such as those that continue a multi-line string.
inline std::optional<TracedCall> parseCall(const std::string& line)
{
    const size_t start = line.find_first_not_of("0123456789");
    if (start == 0 || start == std::string::npos || line.compare(start, 3, " gl") != 0)
        return std::nullopt;
    const size_t paren = line.find('(', start);
    if (paren == std::string::npos)
        return std::nullopt;
    return TracedCall{line.substr(start + 1, paren - start - 1), line.substr(paren + 1, line.rfind(')') - paren - 1)};
}

// Every call of a dump, in order.
inline std::vector<TracedCall> tracedCalls(const std::string& dump)
{
    std::vector<TracedCall> calls;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);)
        if (auto call = parseCall(line))
            calls.push_back(std::move(*call));
    return calls;
}

// The calls of each marked span of a dump.
inline Spans markedSpans(const std::string& dump)
{
    Spans spans;
    std::string open;
    bool inside = false;
    for (const TracedCall& call : tracedCalls(dump)) {
        if (call.name == "glStringMarkerGREMEDY") {
            const size_t quote = call.arguments.find('"');
            const std::string text = call.arguments.substr(quote + 1, call.arguments.rfind('"') - quote - 1);
            inside = text.rfind("begin ", 0) == 0;
            if (inside) {
                open = text.substr(6);
                spans[open];
            }
        } else if (inside) {
            spans[open].push_back(call);
        }
    }
    return spans;
}

// Runs the child under the tracer and returns the dump of its trace, one
// call a line. With `enough`, the child runs until it is told to end: its
// trace is dumped as it grows, and once `enough` holds for that dump the
// traced program gets SIGTERM, on which the tracer writes the trace out and
// ends it. Throws std::runtime_error when tracing or dumping fails.
inline std::string traceDump(const std::string& apitrace, const std::vector<std::string>& child,
    const std::function<bool(const std::string&)>& enough = nullptr)
{
    TempDir dir;
    const std::string trace = dir.file("child.trace");
    std::vector<std::string> arguments = {apitrace, "trace", "--api", "gl", "--output", trace};
    arguments.insert(arguments.end(), child.begin(), child.end());
    // Under the sanitizers the tracer's preload comes first; the leak check
    // would count the tracer's own allocations.
    std::string sanitizer = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    sanitizer += ":verify_asan_link_order=0:detect_leaks=0";
    const auto dump = [&] { return runChild({apitrace, "dump", "--color=never", trace}); };
    ChildProcess tracer(arguments, {{"ASAN_OPTIONS", sanitizer}});
    bool told = false;
    const auto deadline = SteadyClock::now() + kHangLimit;
    while (enough && !told && !tracer.finished() && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (enough(dump().out)) {
            tracer.signalItsChildren(SIGTERM);
            told = true;
        }
    }
    // A child that should have been told by now is killed at once.
    const ChildResult traced = tracer.wait(!enough || told ? kHangLimit : std::chrono::seconds(0));
    if (traced.timedOut || (!told && traced.exitCode != 0))
        throw std::runtime_error("tracing failed: " + traced.err);
    const ChildResult dumped = dump();
    if (dumped.exitCode != 0)
        throw std::runtime_error("dumping failed: " + dumped.err);
    return dumped.out;
}

// Runs the child under the tracer and returns the spans of its trace.
// Throws std::runtime_error when tracing or dumping fails.
inline Spans traceSpans(const std::string& apitrace, const std::vector<std::string>& child)
{
    return markedSpans(traceDump(apitrace, child));
}

} // namespace TestSupport
