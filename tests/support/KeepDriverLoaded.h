#pragma once
// Mesa's driver modules ("..._dri.so", "libgallium...") leave a few
// allocations behind and are unloaded when the last display connection
// closes, so the leak check at exit cannot name them and their suppressions
// do not apply. Marking the loaded driver as never to be unloaded keeps its
// name on those allocations.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace TestSupport {

// Call once a GL context exists (the driver is loaded by then).
inline void keepDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
                dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace TestSupport
