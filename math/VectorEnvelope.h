/*
 * Animates vectors of two, three or four floats by keeping one envelope per component and
 * evaluating every component at the same time. The base template owns the envelopes, keeps every
 * slot non-null, and shifts or rescales the key times of all components together. The three
 * subclasses only gather the per-component values into a Vector2, Vector3 or Vector4.
 */
#pragma once
#include "core/Ref.h"
#include "core/Streamable.h"
#include "math/Envelope.h"
#include "math/Vector2.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

#include <array>
#include <cstddef>

namespace Math {

// One envelope per component of an N-component vector. Each component starts
// as a new empty envelope; the stream holds N complete "Envelope" objects.
template <size_t N>
class VectorEnvelope : public Core::Streamable {
public:
    VectorEnvelope()
    {
        for (auto& c : components)
            c = Core::Ref<Envelope>(new Envelope());
    }

    // at() throws std::out_of_range for an i of N or more; component() does no such check.
    const Core::Ref<Envelope>& getComponent(size_t i) const { return components.at(i); }
    // A null envelope is ignored: every component always has one.
    void setComponent(size_t i, Core::Ref<Envelope> envelope)
    {
        // Ignoring null keeps the rule that component() can dereference any slot without checking
        // it.
        if (envelope)
            components.at(i) = std::move(envelope);
    }

    void shiftTimes(float offset)
    {
        for (auto& c : components)
            c->shiftTimes(offset);
    }
    void rescaleTimes(float origin, float factor)
    {
        for (auto& c : components)
            c->rescaleTimes(origin, factor);
    }

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    float component(size_t i, float time) const { return components[i]->evaluate(time); }

private:
    std::array<Core::Ref<Envelope>, N> components;
};

// Only these three sizes have read and write compiled, in the source file.
extern template class VectorEnvelope<2>;
extern template class VectorEnvelope<3>;
extern template class VectorEnvelope<4>;

class Vector2Envelope : public VectorEnvelope<2> {
public:
    Vector2 evaluate(float time) const { return {component(0, time), component(1, time)}; }
};

class Vector3Envelope : public VectorEnvelope<3> {
public:
    Vector3 evaluate(float time) const { return {component(0, time), component(1, time), component(2, time)}; }
};

class Vector4Envelope : public VectorEnvelope<4> {
public:
    Vector4 evaluate(float time) const
    {
        return {component(0, time), component(1, time), component(2, time), component(3, time)};
    }
};

} // namespace Math
