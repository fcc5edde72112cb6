#pragma once
// What the frame benchmarks share: the program's start and run, the
// application opened once by the test harness in a 1024 x 768 window on the
// program's archive, and frames timed one by one with the fresh pages they
// take.
//   int main(int argc, char** argv)
//   {
//       Bench::startFrameBenchmarks(argc, argv, {archive});
//       Bench::add("Name", function)->MinTime(1.0);
//       return Bench::runFrameBenchmarks();
//   }
#include "Process.h"
#include "effects/Node.h"
#include "effects/Track.h"
#include "support/TrackHarness.h"

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace Bench {

constexpr int kFrameWidth = 1024;
constexpr int kFrameHeight = 768;

// The archive the harness opens: its bytes, made at the first use, and the
// name of the file it is written to.
struct Archive {
    std::function<std::string()> bytes;
    std::string fileName = "demo.ppc";
};

namespace Detail {
inline Archive archive;
inline std::unique_ptr<TestSupport::TrackHarness> harness;
} // namespace Detail

// Starts a frame benchmark program before it registers its benchmarks:
// Google Benchmark's options taken out of the arguments (the program's own
// stay). The harness will open `archive`. The process itself starts as kelvar
// does (StartUp.cpp).
inline void startFrameBenchmarks(int& argc, char** argv, Archive archive)
{
    Detail::archive = std::move(archive);
    benchmark::Initialize(&argc, argv);
}

// Runs the registered benchmarks, then closes the harness (its window and
// context) before the library shuts down. The program's exit code.
inline int runFrameBenchmarks()
{
    benchmark::RunSpecifiedBenchmarks();
    Detail::harness.reset();
    benchmark::Shutdown();
    return 0;
}

// The harness on the program's archive, opened at the first call.
inline TestSupport::TrackHarness& harness()
{
    if (!Detail::harness)
        Detail::harness = std::make_unique<TestSupport::TrackHarness>(
            Detail::archive.bytes(), kFrameWidth, kFrameHeight, Detail::archive.fileName);
    return *Detail::harness;
}

// The track's child number n, as T.
template <class T = EFX::Node>
T& trackChild(size_t n)
{
    return dynamic_cast<T&>(*harness().getTrack()->getChildren().at(n));
}

// One frame of the track at `time`, finished.
inline void finishedFrame(float time)
{
    harness().frame(time);
    glFinish();
}

// Times `draw(frame)`, the frame counted from 0 in each run and each draw
// finished, after one untimed draw of frame 0 (the warm-up): frames as
// items, and the fresh pages a frame takes as the counter "faults".
template <class Draw>
void timeFrames(benchmark::State& state, Draw draw)
{
    draw(int64_t{0});
    glFinish();
    const long faults = pageFaults();
    int64_t frame = 0;
    for (auto _ : state) {
        draw(frame++);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["faults"] = static_cast<double>(pageFaults() - faults) / static_cast<double>(state.iterations());
}

// Times the track's frames, frame n at `time(n)`.
template <class Time>
void timeTrackFrames(benchmark::State& state, Time time)
{
    TestSupport::TrackHarness& h = harness();
    timeFrames(state, [&](int64_t frame) { h.frame(time(frame)); });
}

// Times the track's frames, all at `time`.
inline void timeFramesAt(benchmark::State& state, float time)
{
    timeTrackFrames(state, [time](int64_t) { return time; });
}

// Times the track's child n rendered alone at `time`, after a frame of the
// track at that time.
inline void timeChildRenders(benchmark::State& state, size_t n, float time)
{
    finishedFrame(time);
    TestSupport::TrackHarness& h = harness();
    EFX::Node& node = trackChild(n);
    timeFrames(state, [&](int64_t) { node.render(&h, time); });
}

// Registers a benchmark timed in milliseconds of real time: the driver
// draws on threads of its own.
template <class Function>
benchmark::internal::Benchmark* add(const std::string& name, Function&& function)
{
    return benchmark::RegisterBenchmark(name.c_str(), std::forward<Function>(function))
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace Bench
