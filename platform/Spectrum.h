#pragma once
#include <fftw3.h>

#include <array>

namespace Platform {

// Magnitude spectrum of 512 samples: Hann window, real FFT, and a scale under
// which a full-scale sine at a bin's centre frequency reads 1.0 in that bin.
class Spectrum {
public:
    static constexpr int kSamples = 512;
    static constexpr int kBins = kSamples / 2;

    Spectrum();
    ~Spectrum();
    Spectrum(const Spectrum&) = delete;
    Spectrum& operator=(const Spectrum&) = delete;

    // Writes bins 0 to 255 of `out` from the 512 `samples`.
    void analyse(const float* samples, float* out);

private:
    std::array<float, kSamples> window;
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
};

} // namespace Platform
