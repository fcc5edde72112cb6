#pragma once
#include "core/Function.h"

namespace Math {

// A wave between min and max with `frequency` periods per second, shifted by
// `phase` periods. The wave runs in the first (1 - width) of each period and
// rests at min for the rest. A frequency that gives no finite positive period
// or a width of 1 or more leaves the function resting at min.
class PeriodicFunction : public Core::Function {
public:
    struct Parameters {
        float min = 0.0f;
        float max = 1.0f;
        float phase = 0.0f;
        float frequency = 1.0f;
        float width = 0.0f;
    };

    float evaluate(float time) override;

    const Parameters& getParameters() const { return parameters; }
    void setParameters(const Parameters& p) { parameters = p; }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    // The wave's value from 0 to 1 at x, 0 <= x <= a * p, in a period p of
    // active fraction a.
    virtual float shape(float x, float a, float p) const = 0;

private:
    Parameters parameters;
};

// Sine from min up to max and back within the active part.
class SinusFunction : public PeriodicFunction {
protected:
    float shape(float x, float a, float p) const override;
};

// Rising ramp.
class SawToothFunction : public PeriodicFunction {
protected:
    float shape(float x, float a, float p) const override;
};

// Falling ramp.
class InvSawToothFunction : public PeriodicFunction {
protected:
    float shape(float x, float a, float p) const override;
};

// Up to max at the middle of the active part, back down at its end.
class TriangleFunction : public PeriodicFunction {
protected:
    float shape(float x, float a, float p) const override;
};

// Square wave: min in the first half of the active part, max in the second.
class QuadFunction : public PeriodicFunction {
protected:
    float shape(float x, float a, float p) const override;
};

} // namespace Math
