// The game's own binary: the SDL layer is a module beside it (in the build
// folder) or in its library folder (installed), loaded when first needed.
#include <dlfcn.h>

#include <filesystem>

#include "platform/data_dir.h"
#include "platform/sdl_module.h"

#ifndef TF_MODULE_FROM_BIN
#define TF_MODULE_FROM_BIN "../lib/tiltfeather"
#endif
#ifndef TF_MODULE_NAME
#define TF_MODULE_NAME "tiltfeather-sdl.so"
#endif

namespace fs = std::filesystem;

// The first call settles the outcome for the whole run: later calls return the same module or the
// same message without trying again.
const SdlModule* LoadSdlModule(std::string& error) {
    static const SdlModule* module = nullptr;
    static std::string failure;
    if (module || !failure.empty()) {
        error = failure;
        return module;
    }
    const fs::path bin = BinaryDir();
    if (bin.empty()) {
        failure = "cannot tell the game's own folder, where its SDL module is";
        error = failure;
        return nullptr;
    }
    // From /usr/bin the second place is /usr/lib/tiltfeather/tiltfeather-sdl.so with the default
    // names; the one beside the binary is tried first.
    const fs::path places[] = {bin / TF_MODULE_NAME, (bin / TF_MODULE_FROM_BIN / TF_MODULE_NAME).lexically_normal()};
    std::error_code ec;
    const fs::path* found = nullptr;
    for (const fs::path& p : places)
        if (fs::is_regular_file(p, ec)) {
            found = &p;
            break;
        }
    if (!found) {
        failure = "the game's SDL module " + places[1].string() + " is missing";
        error = failure;
        return nullptr;
    }
    // RTLD_NOW resolves the module's functions at once, so a missing library function shows up as
    // a message here and not later in the run. The handle is never closed, since module points
    // into the loaded file.
    void* handle = dlopen(found->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        failure = "cannot load " + found->string() + ": " + (why ? why : "unknown error");
    } else if (auto* m = static_cast<const SdlModule*>(dlsym(handle, "tf_sdl_module"))) {
        module = m;
    } else {
        failure = found->string() + " is not the game's SDL module";
    }
    error = failure;
    return module;
}
