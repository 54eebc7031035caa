/*
 * Drives one networked match without a display, from a single loop paced by the steady clock. Each
 * pass polls the session, lets the bots pick and steer, and runs a game frame when the session
 * allows one, handing the frame's report back to it. Confirmed trace lines are drawn off during
 * the loop, while the recording gathered along the way becomes a replay after it. Lobby wishes go
 * in through rt.online.ask; the phase, seats and link figures are read back from rt.online.
 */
#include "platform/online_run.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <thread>

#include "app/online_session.h"
#include "core/frame.h"
#include "core/headless_window.h"
#include "core/runtime.h"
#include "debug/online_recording.h"
#include "debug/online_trace.h"
#include "debug/partner_bots.h"
#include "debug/script.h"
#include "debug/trace.h"
#include "platform/frame_times.h"
#include "platform/replay_run.h"
#include "platform/replay_shelf.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kFrameTime = std::chrono::microseconds(16667);  // 60 frames a second
// Behind by more than this, the run stops trying to make the time up.
constexpr auto kMostBehind = std::chrono::milliseconds(250);

// A negative o.botPartners leaves the number of partners to the runtime's players; zero or more
// overrides it. The first local player is added and the sum capped at kMaxPlayers, so 0 partners
// give one local player. Slot 0 is a bot only with o.bot, the further slots in any case.
OnlineSession::Config SessionConfig(const Options& o, Runtime& rt) {
    OnlineSession::Config c;
    const char* user = std::getenv("USER");
    c.name = user && *user ? user : (o.host ? "host" : "guest");
    c.password = o.password;
    c.inputDelay = o.inputDelay;
    c.traceLines = !o.trace.empty();
    c.botStarts = o.host && o.bot;
    c.startMachines = o.machines;
    const int partners = o.botPartners >= 0 ? o.botPartners : rt.players.BotPartners();
    c.localPlayers = std::min(1 + std::max(partners, 0), kMaxPlayers);
    if (o.bot) c.localDevices[0] = Device::Bot;
    for (int i = 1; i < c.localPlayers; ++i) c.localDevices[size_t(i)] = Device::Bot;
    c.seed = o.seed;
    c.sets = o.sets;
    c.traceLine = [](Runtime& r, const FrameReport& f) { return TraceLine(r, f); };
    c.sharedHashes = onlinetrace::SharedHashes;
    c.keepFinalFrames = true;
    return c;
}

// Waited for at most this long after a desync (the run is over by then).
constexpr auto kReplayWriteWait = std::chrono::seconds(5);

// After the run: the match's replay to --record, and on a desync kept in the
// data folder when there is no --record. One line says where a desync's went.
bool WriteReplay(const Options& o, const OnlineRecording& rec, const std::string& dataDir, bool desync) {
    if (!rec.Any()) {
        if (!o.record.empty() || desync) std::fprintf(stderr, "tiltfeather: no frame of the match was final: no replay written\n");
        return o.record.empty();
    }
    std::string where;
    if (!o.record.empty()) {
        std::ofstream out(o.record, std::ios::binary | std::ios::trunc);
        out << rec.Text();
        // Closing before the test flushes what is still buffered, so a disk that fills up at the
        // very end is noticed too.
        out.close();
        if (!out) {
            std::fprintf(stderr, "tiltfeather: could not write the whole recording %s\n", o.record.c_str());
            return false;
        }
        where = o.record;
    } else if (desync && !dataDir.empty()) {
        ReplayShelf shelf(dataDir + "/" + kReplayFolder);
        shelf.Put(rec.Text(), "unfinished", rec.Frames());
        // If Finish fails or no file is listed as written, `where` stays empty and the replay is
        // reported below as not kept.
        if (shelf.Finish(std::chrono::duration_cast<std::chrono::milliseconds>(kReplayWriteWait)) && !shelf.Written().empty())
            where = shelf.Dir() + "/" + shelf.Written().back();
    }
    if (!desync) return true;
    if (where.empty()) std::fprintf(stderr, "tiltfeather: the match's replay was not kept (no data folder, no --record)\n");
    else std::fprintf(stderr, "tiltfeather: the match's replay for the report: %s\n", where.c_str());
    return !where.empty();
}

// A seat holds its character only while it is ready. The player asking is recognised by machine
// and local number together, so a second player on the same machine still counts as another.
bool TakenByOther(const OnlineState& on, int skin, int self, int local) {
    for (int i = 0; i < on.seatCount; ++i) {
        const OnlineSeat& s = on.seats[size_t(i)];
        if (s.ready && s.skin == skin && !(s.peer == self && s.local == local)) return true;
    }
    return false;
}

// This machine's bot players choose the first character unlocked here that no
// other knight has (any free one once those are taken, as the host allows),
// and choose again when the host refused one.
void BotPicks(Runtime& rt, const OnlineSession::Config& c) {
    OnlineState& on = rt.online;
    if (on.phase != OnlinePhase::Lobby) return;
    for (int local = 1; local <= c.localPlayers; ++local) {
        const size_t i = size_t(local - 1);
        if (c.localDevices[i] != Device::Bot) continue;
        // A pick stands until another ready seat holds the same character, so calling this on
        // every pass of the loop does not keep changing it.
        if (on.ask.pick[i] >= 0 && !TakenByOther(on, on.ask.pick[i], on.self, local)) continue;
        int choice = -1;
        // Pass 0 looks at unlocked characters, pass 1 at the whole roster. With only 0 and 1
        // unlocked and both held by others, pass 0 finds nothing and pass 1 takes 2, if that is
        // free.
        for (int pass = 0; pass < 2 && choice < 0; ++pass)
            for (int skin = 0; skin < Globals::kRosterSize && choice < 0; ++skin)
                if ((pass == 1 || Globals::Set(rt.g.skinunlocked[size_t(skin)])) &&
                    !TakenByOther(on, skin, on.self, local))
                    choice = skin;
        on.ask.pick[i] = choice;
        on.ask.ready[i] = choice >= 0;
    }
}


const char* RoleName(OnlineRole r) { return r == OnlineRole::Host ? "host" : r == OnlineRole::Join ? "join" : "offline"; }

// A confirmed frame's line with the `net` section: how this machine sees the
// link (its own, so it differs from machine to machine).
void WriteLine(std::ostream& out, const std::string& line, const Runtime& rt, long rollbacks) {
    const OnlineState& on = rt.online;
    int connected = 0;
    for (const OnlinePeer& p : on.peers) connected += p.peer != on.self && p.connected && !p.leaving;
    if (line.empty() || line.back() != '}') {
        out << line << '\n';
        return;
    }
    // The last brace is dropped and put back after the new section: {"f":3} becomes
    // {"f":3,"net":{...}}, the final two braces closing the section and the line.
    out.write(line.data(), std::streamsize(line.size() - 1));
    out << ",\"net\":{\"role\":\"" << RoleName(on.role) << "\",\"self\":" << on.self << ",\"peers\":" << connected
        << ",\"roundtrip_ms\":" << std::lround(on.roundTripMs) << ",\"input_delay\":" << on.inputDelay
        << ",\"rolled_back\":" << on.rolledBack << ",\"rollbacks\":" << rollbacks << ",\"confirmed\":" << on.confirmed
        << "}}\n";
}
}  // namespace

int RunOnlineFrames(const Options& o, NetFactory& net, OnlineRunParts& parts, long& framesRun) {
    Runtime& rt = parts.rt;
    const OnlineSession::Config c = SessionConfig(o, rt);
    OnlineSession session(net, c);
    if (o.host) {
        rt.online.ask.host = true;
        rt.online.ask.port = o.hostPort;
    } else {
        rt.online.ask.join = o.join;
    }
    rt.online.ask.password = o.password;
    rt.online.ask.localPlayers = c.localPlayers;
    PartnerBots bots;
    OnlineRecording recording(RunStart(o, rt, false));
    FrameReport report;
    std::string error;
    bool lobbyShown = false;
    auto next = Clock::now();
    FrameTimes times;
    long f = 0, rollbacks = 0;
    bool played = false;
    while (f < o.frames && !rt.quit) {
        std::this_thread::sleep_until(next);
        next += kFrameTime;
        // `next` is already the following frame's time here. When less than the limit behind, the
        // sleeps return at once and the loop catches up: 100 ms late is six frames' worth. Beyond
        // it the schedule restarts from now, so a long stall is not followed by a burst of frames.
        if (Clock::now() - next > kMostBehind) next = Clock::now();
        session.Poll(rt);
        // Taken before the test for Ended, so that what the last poll brought still reaches the
        // recording when the loop breaks off.
        recording.Take(session.Match(), rt.online.self);
        if (rt.online.phase == OnlinePhase::Ended) break;
        if (!lobbyShown && rt.online.phase == OnlinePhase::Lobby) {
            lobbyShown = true;
            if (rt.world.HasRoom(kOnlineSelectRoom)) rt.world.EnterRoom(kOnlineSelectRoom);
        }
        BotPicks(rt, c);
        Input& in = session.InputFor(rt);
        // The script goes first and the bots then step on the same input. `f` stands still while
        // frames are held back, so the script is applied again with the same frame number.
        parts.script.Apply(f, in, parts.window, rt.world.screenW, rt.world.screenH);
        if (OnlineMatch* m = session.Match()) bots.Step(rt, in, m->BotFlown());
        const auto began = Clock::now();
        // When the session holds the frame back, the game, the tapes and `f` all stay where they
        // are and no frame time is added; the next pass polls again.
        if (session.BeforeFrame(rt)) {
            parts.tapes.BeforeFrame(f, rt);
            RunFrame(rt, report);
            session.AfterFrame(rt, report);
            times.Add(Clock::now() - began);
            if (!parts.tapes.AfterFrame(f, rt, report, error)) {
                std::fprintf(stderr, "tiltfeather: %s\n", error.c_str());
                framesRun = f + 1;
                return 1;
            }
            ++f;
        }
        recording.Take(session.Match(), rt.online.self);
        // Copied while there is a match: the last trace lines and the summary use the figure after
        // the loop, when Match() may be null.
        if (session.Match()) rollbacks = session.Match()->GetCounts().rollbacks;
        played |= session.Match() != nullptr;
        if (parts.trace) {
            bool wrote = false;
            for (const std::string& line : session.TakeConfirmedLines()) {
                WriteLine(*parts.trace, line, rt, rollbacks);
                wrote = true;
            }
            // Out at once: whoever watches the run sees how far it is.
            if (wrote) parts.trace->flush();
        }
    }
    // The break on Ended skips the writer inside the loop, so lines confirmed by that last poll
    // are written here.
    if (parts.trace)
        for (const std::string& line : session.TakeConfirmedLines()) WriteLine(*parts.trace, line, rt, rollbacks);
    framesRun = f;
    if (o.verbose)
        std::fprintf(stderr,
                     "tiltfeather: online: %ld frames run, frame time %.0f us on average, %.0f us at most; round trip "
                     "%.0f ms; %ld frames rolled back in %ld corrections\n",
                     f, times.MeanUs(), times.maxUs, rt.online.roundTripMs, rt.online.rolledBack, rollbacks);
    const bool desync = !session.StoppedBy().empty();
    if (rt.online.phase == OnlinePhase::Ended) std::fprintf(stderr, "tiltfeather: %s\n", rt.online.status.c_str());
    const bool written = WriteReplay(o, recording, parts.dataDir, desync);
    // The loop stopped on the frame count or on a quit, not on the session's end, so the exit code
    // rests on the replay alone.
    if (rt.online.phase != OnlinePhase::Ended) return written ? 0 : 1;
    // The host leaving ends a match that ran; a refusal, no answer or a desync is a failed run.
    return played && !desync && written ? 0 : 1;
}
