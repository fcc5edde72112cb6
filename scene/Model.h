#pragma once
// Draws one mesh. With a mesh kept in client memory (flag 16) it remembers
// the vertex positions it was given, and each frame, when it has
// controllers, puts them back before the controllers deform the mesh.
#include "math/Vector3.h"
#include "scene/Mesh.h"
#include "scene/Node.h"

#include <vector>

namespace SG {

class Model : public Node {
public:
    Model();

    // Restores the rest positions (at most as many as both the rest list and
    // the mesh hold) when the model has a controller and its mesh keeps
    // client memory.
    void update(float time) override;

    Core::Ref<Mesh> getMesh() const { return mesh; }
    // Binds the mesh: takes its late flag and bounds and, when it keeps
    // client memory, its vertex positions as the rest shape. Null gives a
    // unit sphere at the origin.
    void setMesh(Core::Ref<Mesh> m);
    const std::vector<Math::Vector3>& getRestPositions() const { return restPositions; }

    // Node block, then the mesh's name (found by exact name in the mesh
    // library; an unknown name gives no mesh).
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::vector<Math::Vector3> restPositions;
    Core::Ref<Mesh> mesh;
};

} // namespace SG
