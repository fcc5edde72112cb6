#pragma once
// The whole program on untrusted bytes: the application loads them as its
// demo archive in a window of its own and draws a frame of the track. Needs
// an X display.
#include <cstddef>
#include <cstdint>

namespace Fuzz {

void show(const uint8_t* data, size_t size);

} // namespace Fuzz
