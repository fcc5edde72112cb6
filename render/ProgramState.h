#pragma once
// The program bound while a state set is on: an ARB vertex, ARB fragment or
// GLSL program of the renderer's lists.
#include "core/Ref.h"
#include "render/Program.h"
#include "render/State.h"

namespace Rend {

class ProgramState : public State {
public:
    ProgramState() : State(ProgramType, false) {}

    const Core::Ref<Program>& getProgram() const { return program; }

    // The name is looked up while reading among the renderer's fragment,
    // then vertex, then GLSL programs; the first found is held (null when
    // none is, or for an empty name).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    Core::Ref<Program> program;
};

} // namespace Rend
