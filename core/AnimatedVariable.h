#pragma once
#include "core/Function.h"
#include "core/ObjectIO.h"
#include "core/Ref.h"
#include "core/Stream.h"
#include "core/Variable.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Core {

// The animation part shared by the numeric variables: an optional envelope
// and one optional function per component. In the stream it is a u16 flag
// set (bit 0 the envelope, bit i + 1 the function of component i) followed
// by the objects that the set announces, in that order.
template <class Envelope, size_t N>
class AnimatedVariable : public Variable {
public:
    const Ref<Envelope>& getEnvelope() const { return envelope; }
    void setEnvelope(Ref<Envelope> e) { envelope = std::move(e); }
    const Ref<Function>& getFunction(size_t component = 0) const { return functions.at(component); }
    void setFunction(Ref<Function> f, size_t component = 0) { functions.at(component) = std::move(f); }

    void shiftTimes(float offset) override
    {
        if (envelope)
            envelope->shiftTimes(offset);
    }
    void rescaleTimes(float origin, float factor) override
    {
        if (envelope)
            envelope->rescaleTimes(origin, factor);
    }

protected:
    // v combined with the component's function at the time, or v alone.
    float combine(size_t component, float v, float time)
    {
        Function* f = functions[component].get();
        return f ? f->combine(v, time) : v;
    }

    // Replaces the envelope and the functions that the stream holds; the
    // others stay as they were.
    void readAnimation(std::istream& in)
    {
        const uint16_t flags = readU16(in);
        if (flags & 1u)
            envelope = Core::read<Envelope>(in);
        for (size_t i = 0; i < N; ++i)
            if (flags & (2u << i))
                functions[i] = Core::read<Function>(in);
    }

    void writeAnimation(std::ostream& out)
    {
        uint16_t flags = envelope ? 1u : 0u;
        for (size_t i = 0; i < N; ++i)
            if (functions[i])
                flags |= static_cast<uint16_t>(2u << i);
        writeValue(out, flags);
        if (envelope)
            Core::write(out, envelope);
        for (const auto& f : functions)
            if (f)
                Core::write(out, f);
    }

    Ref<Envelope> envelope;

private:
    std::array<Ref<Function>, N> functions;
};

} // namespace Core
