#include "app/online_match.h"

#include <algorithm>
#include <deque>

#include "app/checkpoint_book.h"
#include "app/heard_plays.h"
#include "app/online_inputs.h"
#include "app/online_start.h"
#include "core/checkpoint_due.h"
#include "core/input_packet.h"
#include "core/runtime.h"
#include "core/snapshot.h"
#include "match/game.h"

namespace {
constexpr Action kButtons[] = {Action::Left, Action::Right, Action::Flap, Action::Ability};
constexpr int kMaxInputDelay = 8;         // frames
constexpr int kUsedFrames = 64;           // frames of the buttons fed kept: more than a correction reaches back
constexpr uint32_t kPacketReach = 64;     // frames a packet's may lie behind or ahead of this machine's
constexpr double kSyncSlack = 1.0;        // frames ahead of a machine behind before this one waits for it
constexpr int kSyncEvery = 10;            // frames run between two waits for time, at least
constexpr double kSyncSmoothing = 0.125;  // the weight of each new measure of the advantage
constexpr double kFramesPerMs = 60.0 / 1000.0;
constexpr int kNobody = -1;

bool Has(KnightButtons b, Action a) { return (b & ButtonBit(a)) != 0; }
}  // namespace

struct OnlineMatch::Impl {
    Impl(Runtime& r, NetLink& l, const Config& c) : link(l), cfg(c) {
        cfg.inputDelay = std::clamp(cfg.inputDelay, 0, kMaxInputDelay);
        // A correction reaches back no further than the ring holds the frames.
        cfg.rollbackWindow = std::clamp(cfg.rollbackWindow, 1, SnapshotRing::kFrames - 1);
        host = cfg.self == 0;
        origin.fill(kNobody);
        std::string error;
        if (!EnterOnlineMatch(r, cfg.start, cfg.self, error)) {
            stopped = error;
            return;
        }
        base = r.world.FrameNumber();
        std::array<bool, kMaxPlayers + 1> seated{};
        for (const WireSeat& s : cfg.start.seats) {
            seated[size_t(s.player)] = true;
            origin[size_t(s.player)] = s.peer;
            if (s.peer != cfg.self) playing[size_t(s.peer)] = true;
        }
        inputs.Reset(seated);
        // This machine's knights: nothing can be pressed for the frames before its input delay.
        for (int p = 1; p <= kMaxPlayers; ++p)
            if (origin[size_t(p)] == cfg.self)
                for (int f = 0; f < cfg.inputDelay; ++f) inputs.Set(p, uint32_t(f), 0);
        // Its local players, by their own numbers here (player 1's keys and
        // pads are those of this machine's player 1), and those the bot flies.
        localPlayers.count = 0;
        botFlown.count = 0;
        localPlayers.padKeys = r.settings.padButtons;
        for (int local = 1; local <= kMaxPlayers; ++local)
            for (const WireSeat& s : cfg.start.seats) {
                if (s.peer != cfg.self || s.local != local) continue;
                const Device d = cfg.localDevices[size_t(local - 1)];
                localOf[size_t(s.player)] = local;
                localPlayers.seats[size_t(localPlayers.count++)] = Players::Seat{local, d, s.skin};
                if (d == Device::Bot) FlyByBot(s.player);
            }
        recordsAtStart = r.records;
        ring.Clear();
    }

    void FlyByBot(int player) {
        if (botFlown.Of(player) || botFlown.count >= kMaxPlayers) return;
        botFlown.seats[size_t(botFlown.count++)] = Players::Seat{player, Device::Bot, -1};
    }

    // The machines this one exchanges input with: the host with each that
    // joined and still plays, one that joined with the host.
    bool Talks(int peer) const {
        if (peer < 0 || peer >= kMaxPlayers || peer == cfg.self) return false;
        return host ? playing[size_t(peer)] : peer == 0;
    }

    // --- the buttons -------------------------------------------------------

    KnightButtons Used(int player, uint32_t frame) const {
        return used[size_t(player - 1)][frame % kUsedFrames];
    }

    // Frame `frame`'s buttons of every knight, onto the world's input as its
    // player's bot buttons (against the held ones, which the ring restores).
    void Feed(Runtime& rt, uint32_t frame) {
        for (int p = 1; p <= kMaxPlayers; ++p) {
            if (!inputs.Seated(p)) continue;
            const KnightButtons b = inputs.At(p, frame);
            used[size_t(p - 1)][frame % kUsedFrames] = b;
            for (Action a : {Action::Left, Action::Right, Action::Ability}) {
                if (Has(b, a) == rt.input.BotHeld(p, a)) continue;
                if (Has(b, a)) rt.input.BotDown(p, a);
                else rt.input.BotUp(p, a);
            }
            // A flap counts once per press: pressed and let go within the frame.
            if (rt.input.BotHeld(p, Action::Flap)) rt.input.BotUp(p, Action::Flap);
            if (Has(b, Action::Flap)) {
                rt.input.BotDown(p, Action::Flap);
                rt.input.BotUp(p, Action::Flap);
            }
        }
    }

    // What one of this machine's knights asks for this frame: a steering
    // button held (or tapped), a flap pressed, the ability held or pressed.
    KnightButtons Sample(Runtime& rt, int player) const {
        const int local = localOf[size_t(player)];
        const Players::Seat* seat = local ? localPlayers.Of(local) : nullptr;
        KnightButtons b = 0;
        for (Action a : kButtons) {
            bool held = false, pressed = false;
            if (!seat || seat->device == Device::Bot) {
                held = LocalIn().BotHeld(player, a);
                pressed = LocalIn().BotPressed(player, a);
            } else {
                const int slot = std::max(1, KeyboardSlotOf(seat->device));
                const KeySlot& keys = rt.g.slots[size_t(slot - 1)];
                held = PlayerHeld(LocalIn(), localPlayers, local, keys, local == 1, a);
                pressed = PlayerPressed(LocalIn(), localPlayers, local, keys, local == 1, a);
            }
            if (pressed || (held && a != Action::Flap)) b = KnightButtons(b | ButtonBit(a));
        }
        return b;
    }
    const Input& LocalIn() const { return local; }

    // This frame's local buttons, for the frame the input delay gives them.
    void TakeLocal(Runtime& rt) {
        local.BeginFrame(rt.world.screenW, rt.world.screenH);
        const uint32_t at = cur + uint32_t(cfg.inputDelay);
        for (int p = 1; p <= kMaxPlayers; ++p) {
            if (origin[size_t(p)] != cfg.self) continue;
            GuessOn(p, at);
            inputs.Set(p, at, Sample(rt, p));
        }
    }

    // A knight taken over from a machine gone: the frames up to `until`
    // keep the buttons they are guessed with (those the frames run had).
    void GuessOn(int player, uint32_t until) {
        while (inputs.KnownUntil(player) < until)
            inputs.Set(player, inputs.KnownUntil(player), inputs.At(player, inputs.KnownUntil(player)));
    }

    // An input packet read: the buttons new to this machine, a correction
    // wherever a frame already run guessed otherwise.
    void Take(int from, const InputPacket& pk) {
        bool newest = false;
        for (int k = 0; k < pk.knights; ++k) {
            const int p = pk.player[size_t(k)];
            for (int f = 0; f < pk.frames; ++f) {
                const uint32_t frame = pk.firstFrame + uint32_t(f);
                const KnightButtons b = pk.buttons[size_t(k)][size_t(f)];
                if (!inputs.Set(p, frame, b)) continue;
                if (f == pk.frames - 1 && origin[size_t(p)] == from) newest = true;
                if (frame < cur && frame + kUsedFrames > cur && b != Used(p, frame))
                    rollbackFrom = std::min(rollbackFrom, frame);
            }
        }
        theyLack[size_t(from)] = std::max(theyLack[size_t(from)], pk.ackFrame);
        // How far this machine runs ahead of the sender: its newest own
        // frame, less its input delay, plus the frames the packet took.
        if (newest) {
            const double oneWay = link.RoundTripMs(from) / 2 * kFramesPerMs;
            const double there = double(pk.firstFrame) + pk.frames - 1 - cfg.inputDelay + oneWay;
            const double ahead = double(cur) - there;
            double& a = advantage[size_t(from)];
            a = measured[size_t(from)] ? a + kSyncSmoothing * (ahead - a) : ahead;
            measured[size_t(from)] = true;
        }
    }

    // --- sending -------------------------------------------------------------

    // One packet of some knights' buttons to a machine: from the first frame
    // it lacks, as many as are known of them all (at least the last one, so
    // that the acknowledgement travels).
    void SendKnights(int to, const std::array<int, kMaxPlayers>& players, int n, uint32_t ack) {
        if (n == 0) return;
        uint32_t known = UINT32_MAX;
        for (int i = 0; i < n; ++i) known = std::min(known, inputs.KnownUntil(players[size_t(i)]));
        if (known == 0) return;
        InputPacket pk;
        pk.sender = cfg.self;
        pk.ackFrame = ack;
        pk.knights = n;
        pk.firstFrame = std::min(theyLack[size_t(to)], known - 1);
        pk.frames = int(std::min<uint32_t>(known - pk.firstFrame, kPacketFrames));
        for (int i = 0; i < n; ++i) {
            pk.player[size_t(i)] = players[size_t(i)];
            inputs.Copy(players[size_t(i)], pk.firstFrame, pk.frames, pk.buttons[size_t(i)].data());
        }
        const size_t size = EncodeInputPacket(pk, packet);
        if (size) link.Send(to, NetChannel::Input, packet.data(), size);
    }

    // The first frame this machine lacks of the knights of machine `of` (any but its own: -1).
    uint32_t Lacks(int of) const {
        uint32_t n = UINT32_MAX;
        for (int p = 1; p <= kMaxPlayers; ++p)
            if (inputs.Seated(p) && (of == kNobody ? origin[size_t(p)] != cfg.self : origin[size_t(p)] == of))
                n = std::min(n, inputs.KnownUntil(p));
        return n == UINT32_MAX ? 0 : n;
    }

    void Send() {
        for (int to = 0; to < kMaxPlayers; ++to) {
            if (!Talks(to)) continue;
            // A joining machine sends its own knights; the host sends the
            // others every knight but theirs, a packet for each machine the
            // buttons come from.
            const uint32_t ack = host ? Lacks(to) : Lacks(kNobody);
            for (int from = 0; from < kMaxPlayers; ++from) {
                if (from == to || (!host && from != cfg.self)) continue;
                std::array<int, kMaxPlayers> players{};
                int n = 0;
                for (int p = 1; p <= kMaxPlayers; ++p)
                    if (inputs.Seated(p) && origin[size_t(p)] == from) players[size_t(n++)] = p;
                SendKnights(to, players, n, ack);
            }
        }
        link.Flush();
    }

    void SendMessage(int to, const SessionMessage& m) {
        if (!EncodeSessionMessage(m, wire)) return;
        link.Send(to, NetChannel::Control, wire.data(), wire.size());
    }

    // --- frames run, run again and final ----------------------------------------

    bool Tracing() const { return cfg.traceLines && cfg.traceLine; }

    // A frame just run (the first time or again): what it leaves that waits for it to be final.
    void Ran(Runtime& rt, uint32_t frame, const FrameReport& r, bool again) {
        if (again) heard.RunAgain(frame, r);
        else heard.FirstRun(frame, r);
        if (Tracing()) {
            std::string line = cfg.traceLine(rt, r);
            if (again) lines[frame - finalUntil] = std::move(line);
            else lines.push_back(std::move(line));
        }
        if (cfg.sharedHashes && CheckpointDue(long(frame))) {
            auto it = std::find_if(hashes.begin(), hashes.end(), [&](const auto& h) { return h.first == frame; });
            if (it == hashes.end()) hashes.emplace_back(frame, cfg.sharedHashes(rt, r));
            else it->second = cfg.sharedHashes(rt, r);
        }
    }

    // The world put back to the first frame a real input corrects, and every
    // frame since run again on the buttons known now, unseen and unheard.
    void RunAgain(Runtime& rt) {
        const uint32_t from = rollbackFrom;
        rollbackFrom = UINT32_MAX;
        if (!ring.Restore(rt, base + from)) {
            Stop("frame " + std::to_string(from) + " can no longer be corrected");
            return;
        }
        // The records are the disk's, not the frame's: a match's end run again counts once.
        if (const oGame* g = Game(rt); g && !g->stats.ended) rt.records = recordsAtStart;
        rt.resimulating = true;
        for (uint32_t f = from; f < cur; ++f) {
            ring.Save(rt);
            Feed(rt, f);
            RunFrame(rt, again);
            Ran(rt, f, again, true);
        }
        rt.resimulating = false;
        heard.Correct(*rt.audio);
        counts.rollbacks += 1;
        counts.rolledBack += long(cur - from);
    }

    // Frames whose every knight's input is real, in order: their trace lines
    // handed on, their checkpoints sent and compared.
    void Finalize() {
        const uint32_t upTo = std::min({inputs.AllKnownUntil(), cur, rollbackFrom});
        for (; finalUntil < upTo; ++finalUntil) {
            if (Tracing() && !lines.empty()) {
                confirmedLines.push_back(std::move(lines.front()));
                lines.pop_front();
            }
            if (!hashes.empty() && hashes.front().first == finalUntil) {
                Checkpoint c{finalUntil, hashes.front().second};
                hashes.pop_front();
                for (int to = 0; to < kMaxPlayers; ++to)
                    if (Talks(to)) SendMessage(to, c);
                checks.Own(c.frame, std::move(c.hashes));
            }
        }
        const CheckpointBook::Difference d = checks.Compare();
        if (d.found) {
            Stop(CheckpointBook::Line(d.frame, d.peer, d.section));
            for (int to = 0; to < kMaxPlayers; ++to)
                if (Talks(to)) SendMessage(to, Desync{d.frame, d.section});
            link.Flush();
        }
    }

    void Stop(const std::string& why) {
        if (stopped.empty()) stopped = why;
    }

    // Waits for the others when this machine is as far ahead of the slowest
    // input as a correction can reach, and now and then while it runs ahead
    // of a machine behind (so that two machines far apart keep time together
    // instead of waiting in turns).
    bool MustWait() {
        if (uint64_t(cur) >= uint64_t(inputs.AllKnownUntil()) + uint64_t(cfg.rollbackWindow)) return true;
        double ahead = 0;
        for (int p = 0; p < kMaxPlayers; ++p)
            if (Talks(p) && measured[size_t(p)]) ahead = std::max(ahead, advantage[size_t(p)]);
        if (ahead > kSyncSlack && sinceSync >= kSyncEvery) {
            counts.paced += 1;
            return true;
        }
        return false;
    }

    void Waited() {
        counts.waits += 1;
        sinceSync = 0;
        // The others ran a frame this one did not.
        for (double& a : advantage) a -= 1;
    }

    NetLink& link;
    Config cfg;
    bool host = true;
    uint64_t base = 0;        // the world's frame number of the match's first frame
    uint32_t cur = 0;         // the match's next frame to run
    uint32_t finalUntil = 0;  // the first frame not final yet
    uint32_t rollbackFrom = UINT32_MAX;
    int sinceSync = 0;
    std::array<int, kMaxPlayers + 1> origin{};  // by player: the machine its buttons come from
    std::array<bool, kMaxPlayers> playing{};    // by peer: another machine still in the match
    std::array<uint32_t, kMaxPlayers> theyLack{};   // by peer: the first frame of the others' buttons it lacks
    std::array<double, kMaxPlayers> advantage{};    // by peer: frames this machine runs ahead of it
    std::array<bool, kMaxPlayers> measured{};
    std::array<int, kMaxPlayers + 1> localOf{};     // by player: its local number here, 0 for none
    KnightInputs inputs;
    std::array<std::array<KnightButtons, kUsedFrames>, kMaxPlayers> used{};
    SnapshotRing ring;
    Input local;
    Players localPlayers, botFlown;
    HeardPlays heard;
    CheckpointBook checks;
    Records recordsAtStart;
    FrameReport again;
    std::deque<std::string> lines;  // of frames finalUntil .. cur - 1
    std::deque<std::pair<uint32_t, CheckpointBook::Hashes>> hashes;  // of checkpoint frames not final yet
    std::vector<std::string> confirmedLines;
    std::string stopped;
    Counts counts;
    std::array<uint8_t, kMaxInputPacketBytes> packet{};
    std::vector<uint8_t> wire;
};

OnlineMatch::OnlineMatch(Runtime& rt, NetLink& link, const Config& c) : impl_(std::make_unique<Impl>(rt, link, c)) {}
OnlineMatch::~OnlineMatch() = default;

Input& OnlineMatch::LocalInput() { return impl_->local; }
const Players& OnlineMatch::BotFlown() const { return impl_->botFlown; }

void OnlineMatch::OnInputPacket(int fromPeer, const uint8_t* data, size_t size) {
    Impl& m = *impl_;
    if (!m.stopped.empty()) return;
    if (!m.Talks(fromPeer)) {
        m.counts.droppedPackets += 1;
        return;
    }
    PacketRules rules;
    rules.sender = fromPeer;
    // The host takes from each machine its own knights' buttons; a joining
    // machine takes every knight's from the host.
    for (int p = 1; p <= kMaxPlayers; ++p)
        rules.owned[size_t(p)] = m.inputs.Seated(p) && m.origin[size_t(p)] != m.cfg.self &&
                                 (!m.host || m.origin[size_t(p)] == fromPeer);
    rules.Around(m.cur, kPacketReach, kPacketReach);
    InputPacket pk;
    if (DecodeInputPacket(data, size, rules, pk) != PacketFault::None) {
        m.counts.droppedPackets += 1;
        return;
    }
    m.Take(fromPeer, pk);
}

void OnlineMatch::OnMessage(int fromPeer, const SessionMessage& msg) {
    Impl& m = *impl_;
    if (!m.Talks(fromPeer)) return;
    if (const auto* c = std::get_if<Checkpoint>(&msg)) {
        m.checks.Theirs(fromPeer, c->frame, c->hashes);
    } else if (const auto* d = std::get_if<Desync>(&msg)) {
        if (!m.stopped.empty()) return;
        m.Stop(CheckpointBook::Line(d->frame, fromPeer, d->section));
        // The host tells the others.
        if (m.host)
            for (int to = 1; to < kMaxPlayers; ++to)
                if (to != fromPeer && m.Talks(to)) m.SendMessage(to, *d);
    } else if (const auto* left = std::get_if<PeerLeft>(&msg)) {
        // The host flies that machine's knights from now on.
        if (m.host || left->peer <= 0 || left->peer >= kMaxPlayers || left->peer == m.cfg.self) return;
        for (int p = 1; p <= kMaxPlayers; ++p)
            if (m.origin[size_t(p)] == left->peer) m.origin[size_t(p)] = 0;
    }
}

void OnlineMatch::OnPeerGone(int peer) {
    Impl& m = *impl_;
    if (!m.host || !m.Talks(peer)) return;
    m.playing[size_t(peer)] = false;
    const uint32_t from = m.Lacks(peer);
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (m.origin[size_t(p)] == peer) {
            m.origin[size_t(p)] = m.cfg.self;
            m.FlyByBot(p);
            m.GuessOn(p, m.cur + uint32_t(m.cfg.inputDelay));
        }
    m.checks.Forget(peer);
    m.measured[size_t(peer)] = false;
    for (int to = 1; to < kMaxPlayers; ++to)
        if (m.Talks(to)) m.SendMessage(to, PeerLeft{peer, from});
    m.link.Flush();
}

bool OnlineMatch::BeforeFrame(Runtime& rt) {
    Impl& m = *impl_;
    if (!m.stopped.empty()) return false;
    if (m.rollbackFrom < m.cur) m.RunAgain(rt);
    m.Finalize();
    if (!m.stopped.empty()) return false;
    if (m.MustWait()) {
        m.Waited();
        m.Send();
        return false;
    }
    m.TakeLocal(rt);
    m.Send();
    m.ring.Save(rt);
    m.Feed(rt, m.cur);
    return true;
}

void OnlineMatch::AfterFrame(Runtime& rt, const FrameReport& report) {
    Impl& m = *impl_;
    if (!m.stopped.empty()) return;
    m.Ran(rt, m.cur, report, false);
    m.cur += 1;
    m.sinceSync += 1;
    m.Finalize();
}

std::vector<std::string> OnlineMatch::TakeConfirmedLines() {
    std::vector<std::string> out;
    out.swap(impl_->confirmedLines);
    return out;
}

const std::string& OnlineMatch::Stopped() const { return impl_->stopped; }

OnlineMatch::Counts OnlineMatch::GetCounts() const {
    Counts c = impl_->counts;
    c.frame = impl_->cur;
    c.confirmed = impl_->finalUntil;
    c.checkpoints = impl_->checks.Equal();
    return c;
}
