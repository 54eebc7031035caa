#include "platform/online_window.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/online_session.h"
#include "core/runtime.h"
#include "core/vk.h"
#include "debug/online_recording.h"
#include "debug/online_trace.h"
#include "platform/enet_factory.h"
#include "platform/replay_run.h"
#include "platform/replay_shelf.h"

namespace {
// This machine's name as the others see it in the lobby and in searches:
// the player's, or the machine's.
std::string MachineName() {
    if (const char* user = std::getenv("USER"); user && *user) return user;
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) == 0 && name[0]) return name;
    return "player";
}

OnlineSession::Config ConfigOf(const Options& o) {
    OnlineSession::Config c;
    c.name = MachineName();
    c.password = o.password;
    c.inputDelay = o.inputDelay;
    c.seed = o.seed;
    c.sets = o.sets;
    // The checkpoints every machine compares (without them no desync is seen).
    c.sharedHashes = onlinetrace::SharedHashes;
    // Each final frame kept: a desync's replay is made of them.
    c.keepFinalFrames = true;
    return c;
}

// Waited for at most this long at quitting, for a desync's replay still being written.
constexpr auto kReplayWriteWait = std::chrono::milliseconds(2000);

// The arena of an online match: the overlay is over it.
bool InOnlineMatch(const Runtime& rt) { return rt.online.role != OnlineRole::Offline && rt.world.Room() == "Room1"; }
}  // namespace

OnlineWindow::OnlineWindow(const Options& o, Runtime& rt)
    : net_(std::make_unique<EnetFactory>()),
      session_(std::make_unique<OnlineSession>(*net_, ConfigOf(o))),
      recording_(std::make_unique<OnlineRecording>(RunStart(o, rt, false))),
      verbose_(o.verbose),
      rt_(&rt) {
    // --host and --join in a window: the session starts at once, as from the title.
    if (o.host) {
        rt.online.ask.host = true;
        rt.online.ask.port = o.hostPort;
    } else if (!o.join.empty()) {
        rt.online.ask.join = o.join;
    }
    rt.online.ask.password = o.password;
}

OnlineWindow::~OnlineWindow() {
    TellFrameTimes(*rt_);
    if (shelf_) shelf_->Finish(kReplayWriteWait);
}

void OnlineWindow::TellFrameTimes(const Runtime& rt) {
    if (verbose_ && times_.count)
        std::fprintf(stderr,
                     "tiltfeather: online: %ld frames run, frame time %.0f us on average, %.0f us at most; %ld waits "
                     "for the others; round trip %.0f ms; %ld frames rolled back\n",
                     times_.count, times_.MeanUs(), times_.maxUs, waits_, rt.online.roundTripMs, rt.online.rolledBack);
    times_ = {};
    waits_ = 0;
}

void OnlineWindow::KeepDesyncReplays(const std::string& dataDir) { dataDir_ = dataDir; }

// After each pass: the match's final frames; on a desync, its replay handed
// to the writer once, and the log told where it went once it is written.
void OnlineWindow::KeepReplay(Runtime& rt) {
    recording_->Take(session_->Match(), rt.online.self);
    // A match of a new session may end on a desync of its own.
    if (kept_ && session_->Match() && session_->StoppedBy().empty()) kept_ = told_ = false;
    if (!session_->StoppedBy().empty() && !kept_ && recording_->Any()) {
        kept_ = true;
        if (dataDir_.empty()) {
            rt.Log("online: the match's replay was not kept (no data folder)");
        } else {
            if (!shelf_) shelf_ = std::make_unique<ReplayShelf>(dataDir_ + "/" + kReplayFolder);
            writtenBefore_ = shelf_->Written().size();
            shelf_->Put(recording_->Text(), "unfinished", recording_->Frames());
        }
    }
    if (!shelf_ || told_) return;
    for (const std::string& line : shelf_->TakeLines()) rt.Log("online: " + line);
    if (const auto written = shelf_->Written(); written.size() > writtenBefore_) {
        told_ = true;
        rt.Log("online: the match's replay for the report: " + shelf_->Dir() + "/" + written.back());
    }
}

bool OnlineWindow::Playing() const { return session_->Match() != nullptr; }

Input& OnlineWindow::Events() { return events_; }

void OnlineWindow::HandOver(Input& from, Input& to) {
    // What is held now is held by the new one, and let go by the old, so no
    // key stays down in either.
    for (int k = 0; k < vk::Count; ++k) {
        from.KeyUp(k);
        if (events_.Held(k)) to.KeyDown(k);
    }
    for (int b = 0; b < Input::kButtons; ++b) {
        from.MouseUp(b);
        if (events_.MouseHeld(b)) to.MouseDown(b);
    }
}

bool OnlineWindow::BeforeFrame(Runtime& rt) {
    began_ = std::chrono::steady_clock::now();
    const bool wasPlaying = session_->Match() != nullptr;
    session_->Poll(rt);
    if (wasPlaying && !session_->Match()) TellFrameTimes(rt);
    KeepReplay(rt);
    // The lobby is open (asked from the command line): its screen, once.
    if (rt.online.phase == OnlinePhase::Lobby && rt.world.Room() == "start" && rt.world.HasRoom(kOnlineSelectRoom))
        rt.world.GotoRoom(kOnlineSelectRoom);
    events_.BeginFrame(rt.world.screenW, rt.world.screenH);
    Input& in = session_->InputFor(rt);
    OnlineMatch* match = session_->Match();
    for (const InputEvent& e : events_.FrameEvents())
        if (!match || overlay_.PassOn(rt, e)) in.Feed(e);
    // RESUME on the panel of a pause for everyone: this machine's pause key, pressed into the match.
    if (overlay_.TakeResume() && match && !events_.Held(vk::Backspace)) {
        in.KeyDown(vk::Backspace);
        in.KeyUp(vk::Backspace);
    }
    // The match began or ended: its local input takes over from rt.input, or gives back.
    if (to_ && to_ != &in) HandOver(*to_, in);
    to_ = &in;
    // The knights of machines that left, on the host.
    if (match) bots_.Step(rt, in, match->BotFlown());
    const bool runs = session_->BeforeFrame(rt);
    if (match && !runs) ++waits_;
    return runs;
}

void OnlineWindow::AfterFrame(Runtime& rt, const FrameReport& report) {
    session_->AfterFrame(rt, report);
    if (session_->Match()) times_.Add(std::chrono::steady_clock::now() - began_);
    KeepReplay(rt);
    if (!InOnlineMatch(rt)) return;
    overlay_.Update(rt, events_);
    overlay_.Draw(rt, *rt.gfx);
    // LEAVE MATCH, or a key after the match stopped: out of the session, to the title.
    if (overlay_.TakeLeave()) {
        rt.online.ask.leave = true;
        rt.world.GotoRoom("start");
    }
}
