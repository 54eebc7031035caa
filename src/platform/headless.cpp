/*
 * Plays the game with no window or sound, for a set number of frames, and returns an exit code. It
 * builds a Runtime from null audio, a null renderer and a headless window, prepares the run, then
 * feeds each offline frame from tapes, script and bots before running it. Online runs hand the
 * frames to RunOnlineFrames instead. Real drawing happens just for offline frames with a
 * screenshot asked for. Afterwards settings, kept matches, trace and tapes are finished in turn,
 * and problems met on the way go to stderr.
 */
#include "platform/headless.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "app/online_start.h"
#include "audio/null_audio.h"
#include "core/file_read.h"
#include "core/frame.h"
#include "core/headless_window.h"
#include "core/memory_store.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/sprites.h"
#include "debug/bot.h"
#include "debug/partner_bots.h"
#include "debug/script.h"
#include "debug/trace.h"
#include "platform/data_dir.h"
#include "platform/kept_matches.h"
#include "platform/enet_factory.h"
#include "platform/online_run.h"
#include "platform/replay_run.h"
#include "platform/write_behind.h"
#include "platform/sdl_module.h"

namespace {
constexpr size_t kMaxScriptBytes = 16u << 20;  // a script longer than this is refused
}  // namespace

int RunHeadless(const Options& o) {
    Runtime rt;
    NullAudio audio;
    NullRenderer nullGfx;
    HeadlessWindow window;
    window.displayW = o.displayW;
    window.displayH = o.displayH;
    std::unique_ptr<FileStore> files;
    const DataFolder data = ChooseDataFolder(o.dataDir, true);
    // A replay run gets its store from o.replayed, so the player's data folder is not opened as
    // the store for it.
    if (!o.replay.empty()) files = ReplayStore(o.replayed);
    else files = OpenDataFolder(data);
    rt.audio = &audio;
    rt.gfx = &nullGfx;
    rt.window = &window;
    rt.files = files.get();
    rt.echoLog = o.verbose;

    std::string error;
    // A joining run plays the host's match: its own seed and the --set values
    // that move the world stay out of it (its progress is its own).
    RunSettings start = o;
    // Just the copy loses these values; the later steps that take o still see the options as they
    // were given.
    if (!o.join.empty()) std::erase_if(start.sets, [](const auto& s) { return SharedOption(s.first); });
    if (!PrepareRun(rt, start, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    Script script;
    if (!o.script.empty()) {
        // A pipe is welcome (a shell's process substitution), within the limit.
        FileRead in = ReadStreamFile(o.script, kMaxScriptBytes);
        if (!in.Ok()) {
            std::fprintf(stderr, "tiltfeather: cannot read the script %s (%s)\n", o.script.c_str(),
                         in.Missing() ? "no such file" : in.error.c_str());
            return 1;
        }
        if (!script.Parse(in.text, error)) {
            std::fprintf(stderr, "tiltfeather: script %s: %s\n", o.script.c_str(), error.c_str());
            return 1;
        }
    }
    std::unique_ptr<std::ofstream> trace;
    if (!o.trace.empty()) {
        trace = std::make_unique<std::ofstream>(o.trace, std::ios::trunc);
        if (!*trace) {
            std::fprintf(stderr, "tiltfeather: cannot write the trace %s\n", o.trace.c_str());
            return 1;
        }
    }
    // Paths are grouped by frame: two screenshots asked for at frame 120 share one entry, so the
    // frame is run once and saved twice. A frame the run never reaches leaves no picture.
    std::map<long, std::vector<std::string>> shots;
    for (auto& [f, path] : o.screenshots) shots[f].push_back(path);
    // Made for the first screenshot: only then are SDL and its libraries loaded.
    // It has the display's size: a screenshot is what a player with that display sees.
    std::unique_ptr<ShotRenderer> off;

    Bot bot;
    PartnerBots partners;  // a replay has their presses among its events
    FrameReport report;
    RunTapes tapes;
    if (!tapes.Start(o, rt, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    KeptMatches kept;
    kept.Start(o, rt, data.dir);
    rt.world.EnterRoom(o.room);
    long f = 0;
    int online = 0;
    if (o.Online()) {
        EnetFactory net;
        OnlineRunParts parts{rt, window, script, tapes, trace.get(), data.dir};
        online = RunOnlineFrames(o, net, parts, f);
    }
    // With o.frames at 600 this runs frames 0 to 599 and leaves f at 600. If frame 99 sets
    // rt.quit, that frame is still finished and f ends at 100, so f is the number of frames
    // played, which tapes.End is given below.
    for (; !o.Online() && f < o.frames && !rt.quit; ++f) {
        // The inputs are set in a fixed order, tapes, script, then bots, and all of them before
        // RunFrame, so that they act in this same frame.
        tapes.BeforeFrame(f, rt);
        script.Apply(f, rt.input, window, rt.world.screenW, rt.world.screenH);
        if (o.bot) bot.Step(rt);
        if (o.replay.empty()) partners.Step(rt);
        auto shot = shots.find(f);
        if (shot != shots.end()) {
            if (!off) {
                const SdlModule* sdl = LoadSdlModule(error);
                if (sdl) off = sdl->openShots(o.displayW, o.displayH, error);
                if (!off) {
                    std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
                    return 1;
                }
            }
            // The real renderer stands in for this one frame and the null one is put back after
            // saving, so frames without a screenshot cost no drawing.
            rt.gfx = &off->Gfx();
        }
        RunFrame(rt, report);
        if (shot != shots.end()) {
            // Asked after the frame has drawn and before saving, so a failed load ends the run
            // instead of leaving a picture on disk.
            if (!off->LoadError().empty()) {
                std::fprintf(stderr, "tiltfeather: %s\n", off->LoadError().c_str());
                return 1;
            }
            for (auto& path : shot->second)
                if (!rt.gfx->SavePng(path)) {
                    std::fprintf(stderr, "tiltfeather: cannot write the screenshot %s\n", path.c_str());
                    return 1;
                }
            rt.gfx = &nullGfx;
        }
        kept.AfterFrame(f, rt, report);
        if (trace) *trace << TraceLine(rt, report) << '\n';
        if (!tapes.AfterFrame(f, rt, report, error)) {
            std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
            return 1;
        }
    }
    // SavePng returning true is not the last word: Finish can still name paths that could not be
    // written. All of them are listed before the run gives up.
    if (off) {
        bool failed = false;
        for (const std::string& path : off->Finish()) {
            std::fprintf(stderr, "tiltfeather: cannot write the screenshot %s\n", path.c_str());
            failed = true;
        }
        if (failed) return 1;
    }
    // The settings and the kept matches may still have something to store, so both come before
    // FinishWrites.
    SaveSettingsIfChanged(rt);
    kept.End(rt);
    FinishWrites(rt, files);
    // Lines written in the loop are buffered and not checked there. A full disk, for one, shows up
    // at this flush at the latest, because a failed stream stays failed.
    if (trace && !trace->flush()) {
        std::fprintf(stderr, "tiltfeather: cannot write the trace %s\n", o.trace.c_str());
        return 1;
    }
    if (!tapes.End(f, rt, error)) {
        std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
        return 1;
    }
    // The online result waits until here so that a match that ended badly still has its settings,
    // kept matches, trace and tapes finished. A failure in the trace or the tapes takes precedence
    // and returns 1.
    if (online) return online;
    if (o.verify) std::fputs(tapes.VerifiedText(f).c_str(), stdout);
    if (o.reportArt) {
        // Images asked for during the run that have no art yet.
        for (int i = 0; i < Sprites().Count(); ++i)
            if (Sprites().Get(i).placeholder && Sprites().Get(i).name != "sKnightMask")
                std::printf("no art yet: %s\n", Sprites().Get(i).name.c_str());
    }
    return 0;
}
