#pragma once

namespace Rend {

// Registers the renderer's archive classes (state objects, state sets,
// texture environments, textures, the renderer, font and program resources)
// with the factory registry.
void registerCreators();

} // namespace Rend
