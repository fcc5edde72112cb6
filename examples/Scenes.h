#pragma once
// Scenes built in code from the meshes and state sets of the example's maker.
#include "core/Ref.h"
#include "scene/Group.h"
#include "scene/Scene.h"

namespace Example {

// The scene "world": a torus ("torus.msh") that glides from (-4, 0, 0) at
// 0 s to (4, 0, 0) at 12 s while it tumbles (pitch 1.5 radians a second), a
// clone of it 3 units above, a row of three more 3 apart below, a globe
// ("globe.lwo"), a glow (state set "glow"), a sun and a lamp with its sprite
// (state set "sprite"); sparks from a hearth drawn in by a swirl; a two-joint
// arm whose fingertip reaches for a circling lure. A wide camera whose field
// of view closes from 60 to 40 degrees over three seconds; from 3 s a camera
// that flies a keyframed path round the middle until 6 s.
// Meshes and state sets that are not in their libraries leave their nodes
// without one.
Core::Ref<SG::Scene> world();

// The per-pixel lit scene "lab": the deformer row, the mesh-controller row
// 3 units in front of it, and three lights that take turns of two seconds
// (a sun, then a lamp and a spot that sweep across the rows); the lights out
// of turn wait far behind the camera, outside its view, and are not
// collected. A camera moves along the rows over six seconds.
Core::Ref<SG::Scene> lab(Core::Ref<SG::Group> deformers, Core::Ref<SG::Group> meshControllers);

} // namespace Example
