#pragma once
#include <memory>
#include <string>

#include "core/frame.h"
#include "core/input.h"
#include "debug/partner_bots.h"
#include "platform/frame_times.h"
#include "platform/options.h"
#include "ui/online_overlay.h"

struct Runtime;
class EnetFactory;
class OnlineRecording;
class OnlineSession;
class ReplayShelf;

// The windowed game's online play: the session over ENet (asked by the
// title's PLAY ONLINE, or by --host / --join), the frame's events handed to
// whoever takes them, the knights this machine's bot flies, and the overlay
// over an online match. Offline, each frame runs as it always did (its
// events reach rt.input before the frame), and the session only listens
// for the screens' asks.
class OnlineWindow {
public:
    OnlineWindow(const Options& o, Runtime& rt);
    ~OnlineWindow();
    OnlineWindow(const OnlineWindow&) = delete;
    OnlineWindow& operator=(const OnlineWindow&) = delete;

    // Where the window's events go as they come; each frame hands them on
    // (to rt.input, or to the online match's local input, past the overlay).
    Input& Events();
    // Before the frame: the network and the screens' asks, then this frame's
    // events to the match (or the menus). False: the match waits for the
    // others; the frame is not run and the picture stays as it was.
    bool BeforeFrame(Runtime& rt);
    // After the frame: the session's part, then the overlay over the picture.
    void AfterFrame(Runtime& rt, const FrameReport& report);
    // An online match runs: the offline bot partners rest (its bots fly here).
    bool Playing() const;
    // On a desync, the match's replay is kept in `dataDir`'s replays/
    // (written behind the game; empty: nowhere), and the log says where.
    void KeepDesyncReplays(const std::string& dataDir);

private:
    void HandOver(Input& from, Input& to);
    void KeepReplay(Runtime& rt);
    // With --verbose, one line on what the last match's frames cost here.
    void TellFrameTimes(const Runtime& rt);
    std::unique_ptr<EnetFactory> net_;
    std::unique_ptr<OnlineSession> session_;
    OnlineOverlay overlay_;
    PartnerBots bots_;
    Input events_;
    Input* to_ = nullptr;  // where the last frame's events went
    std::unique_ptr<OnlineRecording> recording_;
    std::string dataDir_;
    std::unique_ptr<ReplayShelf> shelf_;  // a desync's replay, being written
    bool kept_ = false, told_ = false;
    size_t writtenBefore_ = 0;  // the shelf's writes before the last desync's
    bool verbose_ = false;
    const Runtime* rt_ = nullptr;
    FrameTimes times_;
    long waits_ = 0;  // passes the match waited for the others
    std::chrono::steady_clock::time_point began_;
};
