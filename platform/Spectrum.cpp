#include "platform/Spectrum.h"

#include <cmath>
#include <numbers>
#include <new>

namespace Platform {

Spectrum::Spectrum()
{
    // The periodic Hann window sums to kSamples / 2; a sine of amplitude A at
    // a bin centre gives a magnitude of A x kSamples / 4 in its bin.
    for (int n = 0; n < kSamples; ++n)
        window[static_cast<size_t>(n)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * n / kSamples));
    input = fftwf_alloc_real(kSamples);
    output = fftwf_alloc_complex(kSamples / 2 + 1);
    if (input && output)
        plan = fftwf_plan_dft_r2c_1d(kSamples, input, output, FFTW_ESTIMATE);
    if (!plan) {
        fftwf_free(input);
        fftwf_free(output);
        throw std::bad_alloc();
    }
}

Spectrum::~Spectrum()
{
    fftwf_destroy_plan(plan);
    fftwf_free(input);
    fftwf_free(output);
}

void Spectrum::analyse(const float* samples, float* out)
{
    for (int n = 0; n < kSamples; ++n)
        input[n] = samples[n] * window[static_cast<size_t>(n)];
    fftwf_execute(plan);
    constexpr float kScale = 4.0f / kSamples;
    for (int k = 0; k < kBins; ++k)
        out[k] = std::hypot(output[k][0], output[k][1]) * kScale;
}

} // namespace Platform
