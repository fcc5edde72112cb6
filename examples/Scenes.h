#pragma once
// Scenes built in code from the meshes of the example's maker.
#include "core/Ref.h"
#include "scene/Scene.h"

namespace Example {

// The scene "world": a torus ("torus.msh") that glides from (-4, 0, 0) at
// 0 s to (4, 0, 0) at 12 s while it tumbles (pitch 1.5 radians a second), a
// clone of it 3 units above, a row of three more 3 apart below, a globe
// ("globe.lwo"), a glow, a sun and a lamp; sparks from a hearth drawn in by a
// swirl; a two-joint arm whose fingertip reaches for a circling lure; a
// wide camera whose field of view
// closes from 60 to 30 degrees over six seconds, and from 6 s on a near one.
// Meshes that are not in the mesh library leave their nodes without one.
Core::Ref<SG::Scene> world();

} // namespace Example
