#pragma once

namespace Math {

// Registers the maths archive classes (envelopes, periodic, random and
// spectrum functions) with the registry.
void registerCreators();

} // namespace Math
