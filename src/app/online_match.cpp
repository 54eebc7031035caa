#include "app/online_match.h"

#include <algorithm>
#include <deque>

#include "app/checkpoint_book.h"
#include "app/heard_plays.h"
#include "app/online_inputs.h"
#include "app/online_start.h"
#include "core/actions.h"
#include "core/checkpoint_due.h"
#include "core/input_packet.h"
#include "core/runtime.h"
#include "core/snapshot.h"
#include "core/vk.h"
#include "match/game.h"

namespace {
constexpr Action kButtons[] = {Action::Left, Action::Right, Action::Flap, Action::Ability};
constexpr int kMaxInputDelay = 8;         // frames
constexpr int kUsedFrames = 64;           // frames of the buttons fed kept: more than a correction reaches back
constexpr uint32_t kPacketReach = 64;     // frames a packet's frames may lie behind or ahead of this machine's
constexpr double kSyncSlack = 1.0;        // frames ahead of a machine behind before this one waits for it
constexpr int kSyncEvery = 10;            // frames run between two waits for time, at least
constexpr double kSyncSmoothing = 0.125;  // the weight of each new measure of the advantage
constexpr double kFramesPerMs = 60.0 / 1000.0;
constexpr uint32_t kHandBackFrames = 60;  // frames a machine come back has, beyond catching up, to fly again
constexpr int kCatchUpPerCall = 240;      // frames played through unseen per frame of the run's loop
constexpr int kNobody = -1;
constexpr int kPauseKey = vk::Backspace;  // the world's pause key that pauses and nothing else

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
            origin[size_t(s.player)] = seatPeer[size_t(s.player)] = s.peer;
            if (s.peer != cfg.self) playing[size_t(s.peer)] = true;
        }
        inputs.Reset(seated);
        // This machine's knights: nothing can be pressed for the frames
        // before its input delay. Come back, it has the host's buttons of
        // them until the host hands them back.
        catchingUp = cfg.rejoining && !host;
        for (int p = 1; p <= kMaxPlayers; ++p) {
            if (origin[size_t(p)] != cfg.self) continue;
            if (catchingUp) origin[size_t(p)] = 0;
            else
                for (int f = 0; f < cfg.inputDelay; ++f) inputs.Set(p, uint32_t(f), 0);
        }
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
    void StopFlyingByBot(int player) {
        int j = 0;
        for (int i = 0; i < botFlown.count; ++i)
            if (botFlown.seats[size_t(i)].player != player) botFlown.seats[size_t(j++)] = botFlown.seats[size_t(i)];
        botFlown.count = j;
    }
    // Whether this machine flies the knight now: one of its own, whose
    // frames (on a machine come back: the host's until it handed the knight
    // back) are in up to the frame it flies it from.
    bool Flies(int player) const {
        return origin[size_t(player)] == cfg.self && inputs.KnownUntil(player) >= flyFrom[size_t(player)];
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
        bool pause = false;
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
            pause = pause || Has(b, Action::Pause);
        }
        // Any player's pause, where the host lets it stop everyone: the
        // world's own pause key, pressed and let go in this frame on every
        // machine (two pauses of one frame are one press).
        if (pause && cfg.anyMayPause) {
            rt.input.KeyDown(kPauseKey);
            rt.input.KeyUp(kPauseKey);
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
        // This machine's pause goes with the first knight it flies.
        bool pause = cfg.anyMayPause && (KeysPressed(LocalIn(), Action::Pause) || PadPausePressed(LocalIn(), localPlayers));
        for (int p = 1; p <= kMaxPlayers; ++p) {
            if (origin[size_t(p)] != cfg.self) continue;
            // A knight handed back to the machine come back: its buttons are that machine's from then on.
            if (handAt[size_t(p)] && at >= handAt[size_t(p)]) {
                GuessOn(p, handAt[size_t(p)]);
                origin[size_t(p)] = seatPeer[size_t(p)];
                handAt[size_t(p)] = 0;
                StopFlyingByBot(p);
                continue;
            }
            if (at < flyFrom[size_t(p)] || !Flies(p)) continue;
            GuessOn(p, at);
            inputs.Set(p, at, KnightButtons(Sample(rt, p) | (pause ? ButtonBit(Action::Pause) : 0)));
            pause = false;
        }
    }

    // The knight's frames up to `until` not in yet keep the buttons they are
    // guessed with (those the frames run had): a knight taken over from a
    // machine gone, handed back, or flown again by the machine come back.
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

    // The first frame this machine lacks of the knights of machine `of`
    // (whoever flies them now), or (kNobody) of every knight it does not fly itself.
    uint32_t Lacks(int of) const {
        uint32_t n = UINT32_MAX;
        for (int p = 1; p <= kMaxPlayers; ++p)
            if (inputs.Seated(p) && (of == kNobody ? !Flies(p) : seatPeer[size_t(p)] == of))
                n = std::min(n, inputs.KnownUntil(p));
        return n == UINT32_MAX ? 0 : n;
    }
    // The host, of a machine come back: its own knights' buttons of the
    // frames before it flies them again are the host's, still to be sent.
    bool HandingBack(int to) const { return handBackAt[size_t(to)] && theyLack[size_t(to)] < handBackAt[size_t(to)]; }

    void Send() {
        for (int to = 0; to < kMaxPlayers; ++to) {
            if (!Talks(to)) continue;
            // A joining machine sends its own knights; the host sends the
            // others every knight but theirs, a packet for each machine the
            // buttons come from.
            const uint32_t ack = host ? Lacks(to) : Lacks(kNobody);
            for (int from = 0; from < kMaxPlayers; ++from) {
                if ((from == to && !HandingBack(to)) || (!host && from != cfg.self)) continue;
                std::array<int, kMaxPlayers> players{};
                int n = 0;
                for (int p = 1; p <= kMaxPlayers; ++p)
                    if (inputs.Seated(p) && origin[size_t(p)] == from && (host || Flies(p))) players[size_t(n++)] = p;
                // A machine come back that flies none of its knights yet
                // still tells the host how far it got.
                if (!host && n == 0)
                    for (int p = 1; p <= kMaxPlayers; ++p)
                        if (inputs.Seated(p) && seatPeer[size_t(p)] == cfg.self) players[size_t(n++)] = p;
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
        if (cfg.keepFinalFrames) {
            if (again) fed[frame - finalUntil] = rt.input.FrameEvents();
            else fed.push_back(rt.input.FrameEvents());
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
            if (cfg.keepFinalFrames && !fed.empty()) {
                finals.push_back({finalUntil, std::move(fed.front()), {}});
                fed.pop_front();
                if (!hashes.empty() && hashes.front().first == finalUntil) finals.back().hashes = hashes.front().second;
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

    // The host, to a machine come back: every final frame's buttons, from the start.
    void SendCatchUp(int to) {
        const int knights = int(cfg.start.seats.size());
        CatchUp c;
        c.knights = knights;
        for (uint32_t first = 0; first < finalUntil; first += uint32_t(kMaxCatchUpFrames)) {
            const uint32_t frames = std::min<uint32_t>(uint32_t(kMaxCatchUpFrames), finalUntil - first);
            c.firstFrame = first;
            c.buttons.assign(size_t(frames) * size_t(knights), 0);
            for (uint32_t f = 0; f < frames; ++f)
                for (int k = 0; k < knights; ++k)
                    c.buttons[f * size_t(knights) + size_t(k)] = inputs.At(k + 1, first + f);
            SendMessage(to, c);
        }
    }

    // Come back: the frames every knight's buttons are in for, played
    // through unseen and unheard, a good many a frame of the loop, until
    // this machine is as far as the others.
    void CatchUpFrames(Runtime& rt) {
        rt.resimulating = true;
        for (int n = 0; n < kCatchUpPerCall && stopped.empty() &&
                        uint64_t(cur) + uint64_t(cfg.rollbackWindow) < inputs.AllKnownUntil();
             ++n) {
            ring.Save(rt);
            Feed(rt, cur);
            RunFrame(rt, again);
            Ran(rt, cur, again, false);
            cur += 1;
            counts.caughtUp += 1;
            Finalize();
        }
        rt.resimulating = false;
        // Caught up once the host has handed the knights back.
        bool handed = true;
        for (int p = 1; p <= kMaxPlayers; ++p)
            handed = handed && !(seatPeer[size_t(p)] == cfg.self && origin[size_t(p)] != cfg.self);
        if (handed && uint64_t(cur) + uint64_t(cfg.rollbackWindow) >= inputs.AllKnownUntil()) catchingUp = false;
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
    bool catchingUp = false;  // come back: the match is played through unseen up to the others
    uint64_t base = 0;        // the world's frame number of the match's first frame
    uint32_t cur = 0;         // the match's next frame to run
    uint32_t finalUntil = 0;  // the first frame not final yet
    uint32_t rollbackFrom = UINT32_MAX;
    int sinceSync = 0;
    std::array<int, kMaxPlayers + 1> origin{};  // by player: the machine its buttons come from
    std::array<int, kMaxPlayers + 1> seatPeer{};  // by player: the machine whose knight it is
    std::array<uint32_t, kMaxPlayers + 1> flyFrom{};  // by player: the first frame this machine flies it
    std::array<uint32_t, kMaxPlayers + 1> handAt{};   // the host, by player: the frame it is handed back at
    std::array<uint32_t, kMaxPlayers> handBackAt{};   // the host, by peer: the frame its knights are handed back at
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
    std::deque<std::vector<InputEvent>> fed;  // the events of frames finalUntil .. cur - 1 (keepFinalFrames)
    std::vector<FinalFrame> finals;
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
        m.counts.droppedBy[size_t(PacketFault::None)] += 1;
        return;
    }
    PacketRules rules;
    rules.sender = fromPeer;
    // The host takes from each machine its own knights' buttons; a joining
    // machine takes every knight's from the host.
    // (A machine come back sends its own knights' before it flies them
    // again, as the host gave them: known already, they change nothing.)
    for (int p = 1; p <= kMaxPlayers; ++p)
        rules.owned[size_t(p)] = m.inputs.Seated(p) && (m.host ? m.seatPeer[size_t(p)] == fromPeer : !m.Flies(p));
    rules.Around(m.cur, kPacketReach, kPacketReach);
    InputPacket pk;
    if (const PacketFault f = DecodeInputPacket(data, size, rules, pk); f != PacketFault::None) {
        m.counts.droppedPackets += 1;
        m.counts.droppedBy[size_t(f)] += 1;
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
    } else if (const auto* c = std::get_if<CatchUp>(&msg)) {
        // Every knight's buttons of final frames, in player order.
        if (m.host || c->knights != int(m.cfg.start.seats.size()) ||
            c->buttons.size() % size_t(std::max(1, c->knights)) != 0)
            return;
        const size_t frames = c->buttons.size() / size_t(c->knights);
        for (size_t f = 0; f < frames; ++f)
            for (int k = 0; k < c->knights; ++k)
                m.inputs.Set(k + 1, c->firstFrame + uint32_t(f), c->buttons[f * size_t(c->knights) + size_t(k)]);
    } else if (const auto* back = std::get_if<PeerBack>(&msg)) {
        // This machine flies its knights again from the frame named.
        if (m.host || back->peer != m.cfg.self) return;
        for (int p = 1; p <= kMaxPlayers; ++p)
            if (m.seatPeer[size_t(p)] == m.cfg.self) {
                m.origin[size_t(p)] = m.cfg.self;
                m.flyFrom[size_t(p)] = back->frame;
            }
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

void OnlineMatch::OnPeerBack(int peer) {
    Impl& m = *impl_;
    if (!m.host || peer <= 0 || peer >= kMaxPlayers || m.playing[size_t(peer)] || !m.stopped.empty()) return;
    bool seated = false;
    for (int p = 1; p <= kMaxPlayers; ++p) seated = seated || (m.inputs.Seated(p) && m.seatPeer[size_t(p)] == peer);
    if (!seated) return;
    m.playing[size_t(peer)] = true;
    // What it lacks comes in the CatchUp; the input packets go on from there.
    m.theyLack[size_t(peer)] = m.finalUntil;
    m.measured[size_t(peer)] = false;
    // The bot goes on flying its knights a while: the frames the machine
    // needs to catch up (it plays the match through many frames to one of
    // the others'), and a second more.
    const uint32_t catchingUp = m.cur / uint32_t(kCatchUpPerCall - 1) + 1;
    const uint32_t at = m.cur + uint32_t(m.cfg.inputDelay) + catchingUp + kHandBackFrames;
    m.handBackAt[size_t(peer)] = at;
    for (int p = 1; p <= kMaxPlayers; ++p)
        if (m.inputs.Seated(p) && m.seatPeer[size_t(p)] == peer) m.handAt[size_t(p)] = at;
    m.SendCatchUp(peer);
    for (int to = 1; to < kMaxPlayers; ++to)
        if (m.Talks(to)) m.SendMessage(to, PeerBack{peer, at});
    m.link.Flush();
}

bool OnlineMatch::BeforeFrame(Runtime& rt) {
    Impl& m = *impl_;
    if (!m.stopped.empty()) return false;
    if (m.catchingUp) m.CatchUpFrames(rt);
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

std::vector<OnlineMatch::FinalFrame> OnlineMatch::TakeFinalFrames() {
    std::vector<FinalFrame> out;
    out.swap(impl_->finals);
    return out;
}

const Start& OnlineMatch::MatchStart() const { return impl_->cfg.start; }

OnlineMatch::Counts OnlineMatch::GetCounts() const {
    Counts c = impl_->counts;
    c.frame = impl_->cur;
    c.confirmed = impl_->finalUntil;
    c.checkpoints = impl_->checks.Equal();
    return c;
}
