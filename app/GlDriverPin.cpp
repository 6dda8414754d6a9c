/*
 * Keeps the Mesa driver libraries that are already loaded mapped until the process ends, and hands
 * LeakSanitizer its suppressions; under Emscripten the pinning does nothing.
 */
#include "app/GlDriverPin.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <link.h>

#include <string>
#endif

// Read by LeakSanitizer at start-up when the game is built with it; unused otherwise.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\n"
           "leak:libexpat\nleak:libX11\nleak:libxcb\nleak:libdbus\n";
}

namespace inkapp {

void PinGlDriver() {
#ifndef __EMSCRIPTEN__
    // RTLD_NOLOAD makes dlopen find only what is already mapped, and RTLD_NODELETE then keeps it
    // from being unmapped. Returning 0 continues the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            for (const char* lib : {"_dri.so", "libgallium", "libLLVM", "libEGL_mesa", "libGLX_mesa", "libglapi"})
                if (name.find(lib) != std::string::npos) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}

}  // namespace inkapp
