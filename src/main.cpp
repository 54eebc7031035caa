/*
 * Turns the command line into a single run and its exit code: 2 for options that do not parse, 1
 * for a replay or an SDL module that does not load, otherwise what the headless or windowed run
 * returns. Help and version are answered before assets are looked up.
 */
#include <cstdio>

#include "platform/data_dir.h"
#include "platform/early_assets.h"
#include "platform/headless.h"
#include "platform/options.h"
#include "platform/crash_report.h"
#include "platform/player_log.h"
#include "platform/replay_run.h"
#include "platform/run_records.h"
#include "platform/sdl_module.h"
#ifdef TF_CRASH_TEST
#include "platform/crash_on_purpose.h"
#endif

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
    // A headless run leaves here, before run records, early asset reading and the SDL module are
    // started.
    if (o.headless) return RunHeadless(o);
    StartRunRecords();
#ifdef TF_CRASH_TEST
    CrashIfAsked();
#endif
    // The tables are read while the SDL module loads.
    StartReadingAssets(o);
    const SdlModule* sdl = LoadSdlModule(error);
    if (sdl) NoteGameCode();
    else TellPlayer(error);
    const int code = sdl ? sdl->runWindowed(o) : 1;
    // Called even when the module did not load, because the reading was started before that was
    // known.
    FinishReadingAssets();
    return code;
}
