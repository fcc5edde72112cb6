#pragma once
// A GL state object: one kind of fixed-function state as plain fields, read
// from a state set and applied to GL by the renderer.
#include "core/Streamable.h"

#include <array>
#include <cstdint>
#include <iosfwd>

namespace Rend {

// The kind of a state object; also the index of the renderer's default
// objects and the bit (1 << kind) of its state mask.
enum StateType : int32_t {
    AlphaTestType = 0,
    BlendType = 1,
    CullType = 2,
    DitherType = 3,
    FogType = 4,
    LogicOpType = 5,
    MaterialType = 6,
    PolygonType = 7,
    StencilType = 8,
    TextureType = 9,
    ZBufferType = 10,
    ProgramType = 11,
    StateTypeCount = 12,
};

// Four colour or plane components, streamed as four f32.
using Color4 = std::array<float, 4>;

Color4 readColor(std::istream& in);
void writeColor(std::ostream& out, const Color4& c);

// Booleans streamed as one byte: any non-zero byte is true.
bool readBool(std::istream& in);
void writeBool(std::ostream& out, bool value);

class State : public Core::Streamable {
public:
    StateType getType() const { return type; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }

    // The enabled byte; every kind streams its own fields after it.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    State(StateType type, bool enabled) : type(type), enabled(enabled) {}

private:
    StateType type;
    bool enabled;
};

} // namespace Rend
