#pragma once
// Mesa's driver module ("..._dri.so") leaves a few allocations behind and is
// unloaded when the last display connection closes, so the leak check at
// exit cannot name it and its suppression does not apply. Marking the loaded
// driver as never to be unloaded keeps its name on those allocations.
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace TestSupport {

// Call once a GL context exists (the driver is loaded by then).
inline void keepDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.size() > 7 && name.compare(name.size() - 7, 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace TestSupport
