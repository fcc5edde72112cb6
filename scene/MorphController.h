#pragma once
// Blends its model's mesh between stored shapes: the integer part of the
// animated "Amount" picks two consecutive targets and the remainder blends
// between them; positions and normals are overwritten, face planes rebuilt.
#include "scene/Controller.h"
#include "scene/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace SG {

// One shape: vertex j stands for the mesh's vertex j.
struct MorphTarget {
    std::string name;
    std::vector<Vertex> vertices;
};

class MorphController : public Controller {
public:
    MorphController();

    // With an owner, at least two targets and an "Amount" a > 0: n targets,
    // k = floor(a) mod n, w = a - k; every vertex that the mesh and both
    // targets have becomes target k + (target k+1 - target k) w (target k
    // again for the last one), normals normalised; then the face planes.
    // Vertex normals are not rebuilt from the faces.
    void apply(float time) override;

    const std::vector<std::unique_ptr<MorphTarget>>& getTargets() const { return targets; }
    // Appends a target when it holds as many vertices as the first one
    // (every target does, as the record stores one count for all); returns
    // whether it was taken.
    bool addTarget(std::string name, std::vector<Vertex> vertices);

    // Base record, vertex count V (0 without targets), target count T, then
    // each target's name and V vertices of 8 floats.
    void read(std::istream& in) override;
    void write(std::ostream& out) override;

private:
    std::vector<std::unique_ptr<MorphTarget>> targets;
};

} // namespace SG
