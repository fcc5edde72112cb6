// The runtime: plays "demo.ppc" or "demo.ppz" from the working directory.
#include "app/Allocator.h"
#include "app/EntryPoint.h"
#include "app/Kelvar.h"

#include <memory>

int main()
{
    App::configureAllocator();
    return App::runApplication([] { return std::make_unique<Kelvar>(); });
}
