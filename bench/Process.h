#pragma once
// What the benchmark programs take from their process: their own options,
// taken out of the arguments, and the fresh pages they were given.
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace Bench {

// The first argument that starts with `prefix` ("--show", "--section="),
// removed from the arguments; what follows the prefix, or nothing when no
// argument starts with it.
inline std::optional<std::string> takeOption(int& argc, char** argv, const char* prefix)
{
    const size_t length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, length) == 0) {
            std::string rest = argv[i] + length;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            return rest;
        }
    return std::nullopt;
}

// Minor page faults of the process so far: the fresh pages it was given.
inline long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace Bench
