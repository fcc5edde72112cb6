#pragma once
// Base of the scene-graph controllers: a variable map attached to one scene
// node (its owner, set by SG::Node::addController and held without a count)
// that changes the node once per frame in `apply`.
#include "core/Ref.h"
#include "core/VariableMap.h"
#include "math/Vector3.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace SG {

class Node;

class Controller : public virtual Core::VariableMap {
public:
    // The frame's work at the time, in seconds; runs after the node's own
    // `update` and before its transform is rebuilt.
    virtual void apply(float time) = 0;

    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }

    // The node the controller is attached to, or null.
    Node* getNode() const;

    // The variable block, then the name.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

protected:
    // The variable at the time, evaluated into a value that holds `preset`
    // (the default the constructor gave the key) beforehand: a key that is
    // missing, or streamed as a variable of another kind, yields the preset.
    int32_t integerAt(std::string_view key, float time, int32_t preset) const;
    float floatAt(std::string_view key, float time, float preset) const;
    Math::Vector3 vectorAt(std::string_view key, float time, const Math::Vector3& preset) const;

private:
    std::string name;
};

} // namespace SG
