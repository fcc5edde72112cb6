#pragma once
// The mesh deformers: controllers that reshape their model's mesh each
// frame, in the mesh's own coordinates, by variables evaluated at the
// frame's time (see DeformerFrame.h). Each works on p = v - "Center" and
// writes back "Center" + p' unless stated otherwise; angles are radians.
// Each is one file named after it.
#include "scene/Controller.h"

namespace SG {

// Rolls the mesh's extent along "Axis" (0 x, 1 y, 2 z, clamped) onto an arc
// whose turn over a length "Radius" is "Angle"; "Direction" turns the mesh
// about its own z axis first. |Angle| <= 0.0001 or Radius 0 moves nothing.
class BendController : public Controller {
public:
    BendController();
    void apply(float time) override;
};

// Turns each slice across "Axis" (0 x, 1 y, else z) by "Angle" per unit of
// "Radius" along it. Angle or Radius 0 moves nothing.
class TwistController : public Controller {
public:
    TwistController();
    void apply(float time) override;
};

// Swirls the vertices within "Radius" about "Axis" (0 to 2 one axis, 3 and 4
// all three; clamped) by up to "Angle", fading to the sphere's surface.
class VortexController : public Controller {
public:
    VortexController();
    void apply(float time) override;
};

// Pulls the vertices near the centre along "Direction" (its length scales
// the pull) by "Factor" times the pole weight.
class Pole1DController : public Controller {
public:
    Pole1DController();
    void apply(float time) override;
};

// As Pole1DController along the unit "Direction" by "FactorA", and away from
// the centre by "FactorB".
class Pole2DController : public Controller {
public:
    Pole2DController();
    void apply(float time) override;
};

// Scales the mesh across "Axis" (0 x, 1 y, else z) by a factor that runs
// from 1 + 0.01 ("Factor" - 1) at and below the centre to "Factor" at one
// "Radius" along the axis, and on linearly.
class Taper1DController : public Controller {
public:
    Taper1DController();
    void apply(float time) override;
};

// As Taper1DController with "FactorA" and "FactorB" for the two cross
// directions; an "Axis" outside 0 to 2 moves nothing.
class Taper2DController : public Controller {
public:
    Taper2DController();
    void apply(float time) override;
};

// A circular wave from the centre moving the vertices along "Axis"; its
// amplitude blends from "Amplitude 1" on the axis to "Amplitude 2" across
// it, it decays with distance and runs with time.
class SinWaveController : public Controller {
public:
    SinWaveController();
    void apply(float time) override;
};

// A plane wave along "Axis" that moves the vertices in the direction
// "Displace" selects, faded to nothing at "Range" from the centre.
class WaveController : public Controller {
public:
    WaveController();
    void apply(float time) override;
};

// A circular wave pushing the vertices along the components of their
// normals that the mode "Axis" selects, faded to nothing at "Range".
class SinNormalController : public Controller {
public:
    SinNormalController();
    void apply(float time) override;
};

// Moves the vertices by gradient noise (or turbulence) sampled at their
// positions less "Offset", along the axes or normal components that the
// bits of "Displace" select, scaled per axis by "Scale". Does not use
// "Center".
class PerlinController : public Controller {
public:
    PerlinController();
    void apply(float time) override;
};

// Slumps the mesh inside the box "Center" +- "Size": pushes the vertices away
// from the melt axis by "Bulge" times "YBR", and moves those above the floor
// (at "ZBR" over the box's bottom) along the axis, stopping at the floor or
// at the top. Also refreshes the mesh's bounds.
class MeltController : public Controller {
public:
    MeltController();
    void apply(float time) override;
};

} // namespace SG
