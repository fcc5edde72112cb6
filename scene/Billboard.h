#pragma once
// A textured rectangle of a given size that the renderer turns toward the
// camera according to its mode, drawn with its state set.
#include "math/Vector2.h"
#include "render/Shader.h"
#include "scene/Node.h"

#include <cstdint>

namespace SG {

class Billboard : public Node {
public:
    Billboard();

    // The rectangle, through the renderer.
    void render(Rend::Renderer* renderer) override;

    int32_t getMode() const { return mode; }
    // Width (x) and height (y).
    const Math::Vector2& getSize() const { return size; }
    Core::Ref<Rend::Shader> getShader() const { return shader; }
    void setShader(Core::Ref<Rend::Shader> s) { shader = std::move(s); }

    // Stores the size; the local bounds become a sphere at the origin whose
    // radius is the larger of the two.
    void setSize(float width, float height);

    // Node block, mode, width, height, the state set's name (found by exact
    // name in the state-set library; unknown names give none).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    int32_t mode = 2;
    Math::Vector2 size{1.0f, 1.0f};
    Core::Ref<Rend::Shader> shader;
};

} // namespace SG
