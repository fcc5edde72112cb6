#pragma once
// The common frame of the mesh deformers' `apply`: find the model's mesh,
// read the deformer's variables, move every vertex in place, rebuild the
// face planes and vertex normals once. Mesh controllers that do more than
// move vertices use the first step alone.
#include "core/Ref.h"
#include "scene/Controller.h"
#include "scene/Mesh.h"

#include <type_traits>

namespace SG {

// The mesh of the model that the controller is attached to, when it may be
// deformed; null when the controller has no node, its node is not a model,
// the model has no mesh, or the mesh draws from GL buffers (flag 8). Hold
// the reference until `apply` ends.
Core::Ref<Mesh> deformableMesh(const Controller& controller);

// Every vertex position, in index order, becomes move(position), or
// move(vertex) for a formula that also reads the vertex's normal; then the
// face planes and the vertex normals are rebuilt, once. Normals and texture
// coordinates are not touched by the loop.
template <class Move>
void deformVertices(Mesh& mesh, Move&& move)
{
    for (Vertex& v : mesh.getVertices()) {
        if constexpr (std::is_invocable_v<Move&, const Vertex&>)
            v.position = move(static_cast<const Vertex&>(v));
        else
            v.position = move(static_cast<const Math::Vector3&>(v.position));
    }
    mesh.computeFacePlanes();
    mesh.computeVertexNormals();
}

// The whole frame. `begin` () reads the deformer's variables at the frame's
// time (with Controller::integerAt, floatAt and vectorAt, each preset with
// the constructor's default for the key) and returns false for an early
// exit, which leaves the mesh as it is;
// `move` (const Math::Vector3&) or (const Vertex&) -> Math::Vector3 is the
// deformer's formula.
// Returns whether the mesh was deformed.
template <class Begin, class Move>
bool deformMesh(const Controller& controller, Begin&& begin, Move&& move)
{
    const Core::Ref<Mesh> mesh = deformableMesh(controller);
    if (!mesh || !begin())
        return false;
    deformVertices(*mesh, move);
    return true;
}

} // namespace SG
