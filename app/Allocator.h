#pragma once
// How the program's heap is set up before anything is drawn.

namespace App {

// Sets glibc's allocator up for a frame loop, once, before the window opens:
// freed memory stays with the process instead of going back to the system.
// The runtime and every benchmark call it first thing.
void configureAllocator();

} // namespace App
