#pragma once

namespace EFX {

// Registers the effect tree's archive classes with the registry: the track,
// the sequence, the track resource and every effect class.
void registerCreators();

} // namespace EFX
