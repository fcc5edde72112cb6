#pragma once
// Draws one mesh many times on a regular grid of counts x spacing around
// the node.
#include "scene/Mesh.h"
#include "scene/Node.h"

#include <array>
#include <cstdint>

namespace SG {

class Array : public Node {
public:
    Array();

    // The local bounds: a sphere at the pivot whose radius is half the
    // largest count times spacing.
    void update(float time) override;

    Core::Ref<Mesh> getMesh() const { return mesh; }
    void setMesh(Core::Ref<Mesh> m) { mesh = std::move(m); }
    // Copies along x, y and z.
    const std::array<int32_t, 3>& getCounts() const { return counts; }
    void setCounts(const std::array<int32_t, 3>& c) { counts = c; }
    const std::array<float, 3>& getSpacing() const { return spacing; }
    void setSpacing(const std::array<float, 3>& s) { spacing = s; }

    // Node block, the mesh's name (found by exact name in the mesh library;
    // an unknown name gives no mesh), spacing, counts.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::array<int32_t, 3> counts{1, 1, 1};
    std::array<float, 3> spacing{1.0f, 1.0f, 1.0f};
    Core::Ref<Mesh> mesh;
};

} // namespace SG
