#include "platform/audio_chatter.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {
// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void QuietAudioLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // The library stays loaded: OpenAL Soft loads the same one for its ALSA
    // output, and the handler must outlive every call into it.
    if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(IgnoreAlsaError);
    }
}
