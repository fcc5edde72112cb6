// Evaluation of a float variable (constant, envelopes of 16 and 1024 keys,
// an expression, a periodic function) and a 3-D noise sample.
#include "core/FloatVariable.h"
#include "core/SEL.h"
#include "math/Envelope.h"
#include "math/PeriodicFunction.h"
#include "math/Perlin.h"

#include <benchmark/benchmark.h>

#include <array>
#include <random>

namespace {

// Times spread over [0, span), visited in a shuffled order so that neither
// the branch predictor nor the cache sees one key over and over.
std::array<float, 1024> sampleTimes(float span)
{
    std::array<float, 1024> times;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> d(0.0f, span);
    for (float& t : times)
        t = d(rng);
    return times;
}

void evaluateOverTimes(benchmark::State& state, Core::FloatVariable& v, float span)
{
    const auto times = sampleTimes(span);
    Core::FloatValue out;
    size_t i = 0;
    for (auto _ : state) {
        v.evaluate(times[i++ & 1023], &out);
        benchmark::DoNotOptimize(out.value);
    }
}

void BM_FloatConstant(benchmark::State& state)
{
    Core::FloatVariable v;
    v.setValue(2.5f);
    evaluateOverTimes(state, v, 10.0f);
}
BENCHMARK(BM_FloatConstant);

// Keys one second apart with the envelope's usual spline shape.
void BM_FloatEnvelope(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    Core::Ref<Math::Envelope> e(new Math::Envelope());
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> value(-10.0f, 10.0f);
    for (int k = 0; k < keys; ++k)
        e->addKey(Math::Envelope::makeKey(Math::Envelope::TCB, value(rng), static_cast<float>(k), 0, 0, 0, 0, 0, 0, 0));
    Core::FloatVariable v;
    v.setEnvelope(e);
    evaluateOverTimes(state, v, static_cast<float>(keys - 1));
}
BENCHMARK(BM_FloatEnvelope)->Arg(16)->Arg(1024);

void BM_FloatExpression(benchmark::State& state)
{
    Core::Ref<Core::SEL> sel(new Core::SEL());
    sel->parse("if time % 4 <= 2 then sin(time * pi) * 0.5 else abs(time - 3) * fft(7) endif");
    Core::FloatVariable v;
    v.setValue(1.0f);
    v.setFunction(sel);
    evaluateOverTimes(state, v, 10.0f);
}
BENCHMARK(BM_FloatExpression);

void BM_FloatPeriodic(benchmark::State& state)
{
    Core::Ref<Math::SinusFunction> sine(new Math::SinusFunction());
    Math::PeriodicFunction::Parameters p;
    p.frequency = 0.7f;
    p.phase = 0.1f;
    p.width = 0.2f;
    sine->setParameters(p);
    Core::FloatVariable v;
    v.setFunction(sine);
    evaluateOverTimes(state, v, 10.0f);
}
BENCHMARK(BM_FloatPeriodic);

void BM_Noise3(benchmark::State& state)
{
    Math::Perlin& noise = Math::Perlin::instance();
    noise.init(1);
    const auto xs = sampleTimes(50.0f);
    size_t i = 0;
    for (auto _ : state) {
        const float x = xs[i & 1023], y = xs[(i + 7) & 1023], z = xs[(i + 13) & 1023];
        ++i;
        benchmark::DoNotOptimize(noise.noise3(x, y, z));
    }
    Math::Perlin::destroy();
}
BENCHMARK(BM_Noise3);

} // namespace

BENCHMARK_MAIN();
