// For the programs that link the SDL layer in (tests, benchmark, tools):
// the module is already there.
#include "platform/sdl_module.h"

extern "C" const SdlModule tf_sdl_module;

const SdlModule* LoadSdlModule(std::string&) { return &tf_sdl_module; }
