#pragma once
// A state set: named GL state objects switched on as one before a draw and
// off again after it. Switching off re-applies the renderer's default object
// of each kind the set holds; nothing is pushed or popped.
#include "core/Ref.h"
#include "core/Streamable.h"
#include "render/State.h"

#include <string>
#include <vector>

namespace Rend {

class Renderer;

class Shader : public Core::Streamable {
public:
    Shader() = default;
    explicit Shader(std::string name) : name(std::move(name)) {}

    const std::string& getName() const { return name; }
    const std::vector<Core::Ref<State>>& getStates() const { return states; }

    // Program states go to the front, every other state to the back, so the
    // programs are bound before the texture states that may bind by sampler.
    void addState(Core::Ref<State> state);
    bool hasState(int32_t type) const;

    // Applies every state in list order through the renderer (each obeys the
    // state mask).
    void apply(Renderer* renderer) const;
    // Re-applies the default of each plain kind held, unbinds the texture
    // states, and unbinds the programs last.
    void restore(Renderer* renderer) const;

    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::string name;
    std::vector<Core::Ref<State>> states;
};

} // namespace Rend
