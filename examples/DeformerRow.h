#pragma once
// The deformer row of the example's 3-D scene: one model per mesh deformer,
// each reshaped by its deformer while one of the deformer's variables swings
// to and fro on an envelope.
#include "DemoBuilder.h"
#include "core/Ref.h"
#include "scene/Group.h"
#include "scene/Mesh.h"

#include <functional>
#include <string>

namespace Example {

// Seconds of one swing: each animated variable goes from its rest value to
// its peak and back, and again, for as long as the demo plays.
constexpr float kDeformerSwing = 4.0f;

// The mesh for the model of that name. Deformers reshape only meshes kept in
// client memory (flag 16).
using DeformerMeshFor = std::function<Core::Ref<SG::Mesh>(const std::string& model)>;

// The group "deformers": the models "bend", "twist", "vortex", "pole1d",
// "pole2d", "taper1d", "taper2d", "sinwave", "wave", "sinnormal", "noise"
// and "melt", 3 units apart along x from (-16.5, 0, 0), each with its
// deformer (the noise model's gives turbulence).
Core::Ref<SG::Group> deformerRow(const DeformerMeshFor& meshFor);

// The row on tori of their own, added to the demo as "<model>.msh" and kept
// in client memory.
Core::Ref<SG::Group> deformerRow(DemoBuilder& demo);

} // namespace Example
