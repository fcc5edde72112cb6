// Every benchmark program starts as kelvar does: the allocator is set up
// before main, so that what the benchmarks measure holds for the runtime.
#include "app/Allocator.h"

namespace {

const bool configured = (App::configureAllocator(), true);

} // namespace
