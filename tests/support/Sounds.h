#pragma once
// Test music made by the real tools: sox synthesises, lame and oggenc encode,
// soxi measures.
#include "support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace TestSupport {

// Runs a shell command and returns what it printed, without the final
// newline; throws when the command fails.
inline std::string output(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::string text;
    char buffer[256];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        text.append(buffer, n);
    if (pclose(pipe) != 0)
        throw std::runtime_error("command failed: " + command);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

struct Sine {
    double frequency;
    double amplitude; // of full scale
    double seconds;
    int rate = 44100;
    int channels = 2;
};

// Writes name.wav (16-bit) with the sine, and name.mp3 (lame) and name.ogg
// (oggenc) encoded from it, into the directory; returns the directory path
// of name without extension.
inline std::string makeSine(const TempDir& dir, const std::string& name, const Sine& sine)
{
    const std::string base = dir.file(name);
    const std::string command = "sox -n -r " + std::to_string(sine.rate) + " -c " + std::to_string(sine.channels) +
                                " -b 16 '" + base + ".wav' synth " + std::to_string(sine.seconds) + " sine " +
                                std::to_string(sine.frequency) + " vol " + std::to_string(sine.amplitude) +
                                " && lame --quiet '" + base + ".wav' '" + base + ".mp3'" + " && oggenc -Q '" + base +
                                ".wav' -o '" + base + ".ogg'";
    if (run(command) != 0)
        throw std::runtime_error("cannot make " + name);
    return base;
}

// Frames per channel of a sound file as soxi counts them.
inline int64_t soxiFrames(const std::string& path) { return std::stoll(output("soxi -s '" + path + "'")); }

} // namespace TestSupport
