#include "platform/display_chatter.h"

#include <dlfcn.h>

#include <cstdarg>

namespace {
// libwayland-client's wl_log_func_t and wl_log_set_handler_client.
using WaylandLogHandler = void (*)(const char* fmt, va_list args);
using SetWaylandLogHandler = void (*)(WaylandLogHandler);

extern "C" void IgnoreWaylandLog(const char*, va_list) {}
}  // namespace

void QuietDisplayLibraries() {
    // The library stays loaded: SDL opens the same one, and the handler must
    // outlive every call into it.
    if (void* wl = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL)) {
        if (auto set = reinterpret_cast<SetWaylandLogHandler>(dlsym(wl, "wl_log_set_handler_client")))
            set(IgnoreWaylandLog);
    }
}
