#pragma once
#include "core/Function.h"

#include <cstdint>
#include <vector>

namespace Math {

// Follows one bin of the music's spectrum, scaled and offset, optionally
// averaged over its most recent values. The history advances once per
// evaluation; the time is unused.
class FFTFunction : public Core::Function {
public:
    // The longest history a stream may ask for.
    static constexpr int32_t kMaxHistory = 65536;

    float evaluate(float time) override;

    void setBin(int32_t b) { bin = b; }
    void setScale(float s, float o)
    {
        scale = s;
        offset = o;
    }
    // A length below 1 keeps no history. Empty slots hold -1.
    void setHistoryLength(int32_t length);

    // Throws std::runtime_error for a history longer than kMaxHistory.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t bin = 0;
    int32_t historyLength = 0;
    // Most recent values, oldest first.
    std::vector<float> history;
    float scale = 1.0f;
    float offset = 0.0f;
};

} // namespace Math
