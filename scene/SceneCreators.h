#pragma once

namespace SG {

// Registers the scene graph's archive classes (meshes, nodes, controllers,
// deformers, particles, inverse kinematics, scenes) with the factory registry.
void registerCreators();

} // namespace SG
