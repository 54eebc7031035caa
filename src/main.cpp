/*
 * Turns the command line into one run of the game and an exit code: 2 for unusable options, 1 for
 * a failed replay or SDL load, otherwise 0 or what the run returns.
 */
#include <cstdio>

#include "platform/data_dir.h"
#include "platform/early_assets.h"
#include "platform/headless.h"
#include "platform/options.h"
#include "platform/replay_run.h"
#include "platform/sdl_module.h"

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseOptions(argc, argv, o, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("tiltfeather %s\n", VersionText());
        return 0;
    }
    o.assets = FindAssets(o.assets);
    if (!o.replay.empty() && !LoadReplay(o, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    // Headless runs leave before SDL is loaded.
    if (o.headless) return RunHeadless(o);
    // The tables are read while the SDL module loads.
    StartReadingAssets(o);
    const SdlModule* sdl = LoadSdlModule(error);
    if (!sdl) std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
    // A failed load does not return early, so FinishReadingAssets still follows the start above.
    const int code = sdl ? sdl->runWindowed(o) : 1;
    FinishReadingAssets();
    return code;
}
