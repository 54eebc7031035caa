#pragma once
#include <memory>
#include <string>

#include "core/frame.h"
#include "core/platform_if.h"
#include "debug/match_clock.h"
#include "debug/recorder.h"
#include "debug/replayer.h"
#include "platform/options.h"

struct Runtime;

// A replay file larger than this is not one (a whole tournament is well under 1 MB).
constexpr size_t kMaxReplayBytes = 64u << 20;

// Reads the replay that --replay names and takes the run's start (seed,
// room, --set values, display, window, frames) from it. False with a message.
bool LoadReplay(Options& o, std::string& error);
// The same from a replay already read into o.replayed.
void UseReplayStart(Options& o);

// How this run started, as a recording begins: its options, the display and
// the data folder's save files and settings; with `claim`, the folder is
// claimed here and a folder another copy holds is part of the start.
ReplayFile RunStart(const Options& o, Runtime& rt, bool claim = true);

// The files a replay's run reads: those the recording found, in memory.
std::unique_ptr<FileStore> ReplayStore(const ReplayFile& r);

// The window a replay's run sees: the display size it was recorded with, and
// no web pages opened; everything else is the real window's.
class ReplayWindow final : public Window {
public:
    ReplayWindow(Window& real, int displayW, int displayH) : real_(real), w_(displayW), h_(displayH) {}
    bool Fullscreen() const override { return real_.Fullscreen(); }
    void SetFullscreen(bool on) override { real_.SetFullscreen(on); }
    void DisplaySize(int& w, int& h) const override {
        w = w_;
        h = h_;
    }
    void SetSize(int w, int h) override { real_.SetSize(w, h); }
    void Size(int& w, int& h) const override { real_.Size(w, h); }
    void Center() override { real_.Center(); }
    bool HasFocus() const override { return real_.HasFocus(); }
    void OpenUrl(const std::string&) override {}
    std::string KeyLabel(int virtualKey) const override { return real_.KeyLabel(virtualKey); }
    void SetVsync(bool on) override { real_.SetVsync(on); }

private:
    Window& real_;
    int w_, h_;
};

// What --record and --replay add to a run's frame loop, the same for the
// window and the headless run.
class RunTapes {
public:
    // Opens the recording or readies the replay. Call once the run is prepared
    // and before its first frame.
    bool Start(const Options& o, Runtime& rt, std::string& error);
    // Before each frame: the replay's events for it.
    void BeforeFrame(long frame, Runtime& rt);
    // After each frame: records it; checks it against the replay when asked.
    // False at the first difference.
    bool AfterFrame(long frame, Runtime& rt, const FrameReport& report, std::string& error);
    // After the last frame (framesRun of them): ends the recording; a
    // verified replay must have run all of its frames.
    bool End(long framesRun, Runtime& rt, std::string& error);
    bool Replaying() const { return replayer_ != nullptr; }
    // What a verified replay that ran framesRun frames prints: that every
    // checkpoint was as recorded, then each match's result and time.
    std::string VerifiedText(long framesRun) const;

private:
    MatchClock clock_;
    Recorder recorder_;
    std::unique_ptr<Replayer> replayer_;
    const Options* o_ = nullptr;
    std::string startError_;  // an online match's start the replay cannot make
};
