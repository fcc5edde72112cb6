#pragma once
// The mesh-controller row of the example's 3-D scene: a model that morphs
// between two shapes, two that trail their keyframed swing (lazy points and
// vector slime), and one whose faces extrude and bevel.
#include "DemoBuilder.h"
#include "core/Ref.h"
#include "scene/Group.h"
#include "scene/Mesh.h"

#include <functional>
#include <string>

namespace Example {

// Seconds from rest to peak of every animation in the row; each then swings
// back and forth for as long as the demo plays.
constexpr float kMeshControllerSwing = 2.0f;

// The mesh for the model of that name. The controllers reshape only meshes
// kept in client memory (flag 16).
using MeshControllerMeshFor = std::function<Core::Ref<SG::Mesh>(const std::string& model)>;

// The group "mesh controllers", models 3 units apart along x from
// (-4.5, -4, 0):
// - "morph": between the mesh's own shape and that shape pushed out onto a
//   sphere of radius 1.2 ("Amount" swings from 0 to 1);
// - "lazy": moves along x and turns, its vertices trailing by lazy points;
// - "slime": turns to and fro, its vertices trailing by vector slime;
// - "lift": one face in 64 extrudes along its normal by up to 0.5, and one
//   in 64 bevels outwards, scaled from the origin by up to 1.3 (on a mesh of
//   fewer than 64 faces every other face does each).
Core::Ref<SG::Group> meshControllerRow(const MeshControllerMeshFor& meshFor);

// The row on tori of their own, added to the demo as "<model>.msh" and kept
// in client memory.
Core::Ref<SG::Group> meshControllerRow(DemoBuilder& demo);

} // namespace Example
