#pragma once
// Timing that holds on a loaded machine, where a thread can be kept off its
// core for a long while at any point. A test never bounds from above the
// wall-clock time of what it watches: it brackets an event with clock
// readings on both sides, bounds work by its own thread's CPU time (which
// does not grow while the thread waits for a core), and waits for an ending
// only up to a limit that a hang alone reaches.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace TestSupport {

using SteadyClock = std::chrono::steady_clock;

// How long a wait for something that ends by itself lasts before it counts
// as a hang: ample on the busiest machine, yet well under CTest's 300 s.
constexpr std::chrono::seconds kHangLimit{120};

// When a call ran: steady-clock readings just before and just after it.
struct Span {
    SteadyClock::time_point begin;
    SteadyClock::time_point end;
};

template <class F>
Span timed(F&& f)
{
    const auto begin = SteadyClock::now();
    f();
    return {begin, SteadyClock::now()};
}

// The least and the most seconds from an instant within `from` to an
// instant within `to`.
inline double leastBetween(const Span& from, const Span& to)
{
    return std::chrono::duration<double>(to.begin - from.end).count();
}
inline double mostBetween(const Span& from, const Span& to)
{
    return std::chrono::duration<double>(to.end - from.begin).count();
}

// Whether a clock that showed `reading` at an instant within `read` has run
// at real speed, within `tolerance` seconds, since it showed `from` at an
// instant within `set`.
inline ::testing::AssertionResult ranInRealTime(double reading, double from, const Span& set, const Span& read,
    double tolerance)
{
    const double least = from + leastBetween(set, read) - tolerance;
    const double most = from + mostBetween(set, read) + tolerance;
    if (reading >= least && reading <= most)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the clock shows " << reading << ", not within [" << least << ", " << most
                                         << "]";
}

// Reads the clock through `read` (seconds) and says whether it has run at
// real speed, within `tolerance` seconds, since it showed `from` at an
// instant within `set`.
template <class Read>
::testing::AssertionResult clockRanInRealTime(Read&& read, double from, const Span& set, double tolerance)
{
    double reading = 0.0;
    const Span when = timed([&] { reading = read(); });
    return ranInRealTime(reading, from, set, when, tolerance);
}

// The CPU seconds that the calling thread spends in `f`.
template <class F>
double cpuSecondsOf(F&& f)
{
    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double start = now();
    f();
    return now() - start;
}

} // namespace TestSupport
