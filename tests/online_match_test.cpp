// The rolled-back online joust: machines in one process over links in
// memory, each flying its knights by the bot through its local input; every
// machine's world must stay the same as the others' whatever the delay and
// the loss, a difference must stop the match by name, and a machine gone must
// leave the others playing on alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/heard_plays.h"
#include "app/headless_game.h"
#include "app/online_match.h"
#include "app/rooms.h"
#include "audio/ledger_audio.h"
#include "core/globals.h"
#include "core/input_packet.h"
#include "core/vk.h"
#include "debug/online_trace.h"
#include "debug/partner_bots.h"
#include "debug/trace.h"
#include "match/game.h"
#include "player/knights.h"
#include "player/player.h"
#include "roster/save.h"
#include "support/memory_link.h"

namespace {
constexpr uint16_t kPort = kDefaultNetPort;

// A link whose peers go by the session's numbers: the host 0, the machines
// that joined 1 .. 3 (the memory link's host numbers its connections from 0:
// each is given the peer number the test expects next).
class PeerLink final : public NetLink {
public:
    PeerLink(std::unique_ptr<NetLink> l, bool host) : l_(std::move(l)), host_(host) {}
    // The host: the next connection is this machine's.
    void Expect(int peer) { expect_.push_back(peer); }
    bool Poll(NetEvent& e) override {
        if (!l_->Poll(e)) return false;
        if (!host_) {
            e.peer = 0;
            return true;
        }
        if (e.kind == NetEvent::Kind::Connected && !expect_.empty()) {
            slots_[e.peer] = expect_.front();
            expect_.erase(expect_.begin());
        }
        auto it = slots_.find(e.peer);
        e.peer = it == slots_.end() ? -1 : it->second;
        return true;
    }
    void Send(int peer, NetChannel ch, const uint8_t* data, size_t size) override {
        l_->Send(Slot(peer), ch, data, size);
    }
    void Flush() override { l_->Flush(); }
    void Drop(int peer) override { l_->Drop(Slot(peer)); }
    double RoundTripMs(int peer) const override { return l_->RoundTripMs(Slot(peer)); }
    std::string Address(int peer) const override { return l_->Address(Slot(peer)); }

private:
    int Slot(int peer) const {
        if (!host_) return 0;
        int slot = -1;
        for (const auto& [s, p] : slots_)
            if (p == peer) slot = s;  // the newest connection of that machine
        return slot;
    }
    std::unique_ptr<NetLink> l_;
    bool host_;
    std::vector<int> expect_;
    std::map<int, int> slots_;
};

// An audio that keeps what a rollback told it to silence, and what was heard (not played again).
class HearingAudio final : public LedgerAudio {
public:
    void Corrected(const std::vector<SoundHandle>& gone,
                   const std::vector<std::pair<SoundHandle, SoundHandle>>& renamed) override {
        for (SoundHandle h : gone) silenced.push_back(heard.count(h) ? heard[h] : "?");
        for (const auto& [from, to] : renamed) {
            const std::string name = heard.count(from) ? heard[from] : "?";
            heard.erase(from);
            heard[to] = name;
        }
        this->renamed += long(renamed.size());
    }
    std::vector<std::string> silenced;  // the names of the plays silenced
    std::map<SoundHandle, std::string> heard;
    std::vector<std::string> started;   // heard, since the test last looked
    long renamed = 0;

protected:
    SoundHandle DoPlay(const std::string& name, int priority, bool loop, double gain, double pitch,
                       double pan) override {
        const SoundHandle h = LedgerAudio::DoPlay(name, priority, loop, gain, pitch, pan);
        if (!Resimulating() && h != kNoSound) {
            heard[h] = name;
            started.push_back(name);
        }
        return h;
    }
};

struct Machine {
    HeadlessGame game;
    HearingAudio audio;
    std::unique_ptr<NetLink> link;
    std::unique_ptr<OnlineMatch> match;
    PartnerBots bots;
    std::vector<std::string> lines;
    FrameReport report;
    bool dead = false;
};

// Two to four machines, each with one knight flown by the bot, the first the host.
struct Online {
    MemoryNet net{7};
    std::vector<std::unique_ptr<Machine>> m;
    Start start;

    explicit Online(int machines, int delayTicks = 0, int lossPercent = 0, int inputDelay = 2,
                    std::array<bool, kMaxPlayers> keys = {}, bool pauseStopsEveryone = false) {
        onKeys = keys;
        anyMayPause = pauseStopsEveryone;
        net.delayTicks = delayTicks;
        net.lossPercent = lossPercent;
        this->inputDelay = inputDelay;
        for (int i = 0; i < machines; ++i) {
            m.push_back(nullptr);
            Connect(i);
            // One at a time, so that the host numbers them in order.
            for (int t = 0; t < 2 * delayTicks + 2; ++t) {
                net.Tick();
                NetEvent e;
                for (auto& y : m) while (y->link->Poll(e)) {}
            }
        }
        start.seed = 4242;
        start.inputDelay = inputDelay;
        for (int i = 0; i < machines; ++i) start.seats.push_back(WireSeat{i + 1, i, 1, i, true, false});
        for (int i = 0; i < machines; ++i) Begin(i, false);
    }
    static std::string Name(int i) { return "m" + std::to_string(i); }
    PeerLink& HostLink() { return static_cast<PeerLink&>(*m[0]->link); }

    // Machine i, a new game, linked to the host.
    void Connect(int i) {
        std::string error;
        auto x = std::make_unique<Machine>();
        EXPECT_TRUE(x->game.Prepare(uint64_t(100 + i), error)) << error;
        x->game.rt.audio = &x->audio;
        SaveGame(x->game.rt);
        NetFactory& f = net.Machine(Name(i));
        auto raw = i == 0 ? f.Host(kPort, 3, error) : f.Join(Name(0), kPort, error);
        EXPECT_TRUE(raw) << error;
        if (i > 0) HostLink().Expect(i);
        x->link = std::make_unique<PeerLink>(std::move(raw), i == 0);
        m[size_t(i)] = std::move(x);
    }
    // Its match begins (or, come back, takes up the one under way).
    void Begin(int i, bool rejoining) {
        OnlineMatch::Config c;
        c.self = i;
        c.start = start;
        c.inputDelay = inputDelay;
        c.traceLines = true;
        c.traceLine = [](Runtime& rt, const FrameReport& r) { return TraceLine(rt, r); };
        c.sharedHashes = onlinetrace::SharedHashes;
        c.localDevices[0] = onKeys[size_t(i)] ? Device::Keyboard1 : Device::Bot;
        c.rejoining = rejoining;
        c.anyMayPause = anyMayPause;
        m[size_t(i)]->match = std::make_unique<OnlineMatch>(m[size_t(i)]->game.rt, *m[size_t(i)]->link, c);
    }
    int inputDelay = 2;
    bool anyMayPause = false;  // the host's setting: a pause stops every machine
    std::array<bool, kMaxPlayers> onKeys{};  // by machine: its player plays on the keyboard, not by bot

    // What came in, to the match.
    void Deliver(int i) {
        Machine& x = *m[size_t(i)];
        NetEvent e;
        while (x.link->Poll(e)) {
            if (!x.match) continue;
            if (e.kind == NetEvent::Kind::Disconnected) {
                x.match->OnPeerGone(e.peer);
            } else if (e.kind == NetEvent::Kind::Received) {
                if (e.channel == NetChannel::Input) {
                    x.match->OnInputPacket(e.peer, e.data.data(), e.data.size());
                } else {
                    SessionMessage msg;
                    if (DecodeSessionMessage(e.data.data(), e.data.size(), msg) == WireFault::None)
                        x.match->OnMessage(e.peer, msg);
                }
            }
        }
    }
    // One frame of the run's loop on machine i: false when it waited.
    bool Frame(int i) {
        Machine& x = *m[size_t(i)];
        Deliver(i);
        if (!x.match) return false;
        Runtime& rt = x.game.rt;
        x.bots.Step(rt, x.match->LocalInput(), x.match->BotFlown());
        const bool ran = x.match->BeforeFrame(rt);
        if (ran) {
            RunFrame(rt, x.report);
            x.match->AfterFrame(rt, x.report);
        }
        for (std::string& l : x.match->TakeConfirmedLines()) x.lines.push_back(std::move(l));
        return ran;
    }
    void Run(int ticks) {
        for (int t = 0; t < ticks; ++t) {
            for (size_t i = 0; i < m.size(); ++i)
                if (!m[i]->dead) Frame(int(i));
            net.Tick();
        }
    }
    Runtime& Rt(int i) { return m[size_t(i)]->game.rt; }
    OnlineMatch& Match(int i) { return *m[size_t(i)]->match; }
};

// The shared sections of each confirmed line of machine a equal to machine b's, line for line.
void ExpectSameLines(Online& o, int a, int b, size_t atLeast) {
    const auto& la = o.m[size_t(a)]->lines;
    const auto& lb = o.m[size_t(b)]->lines;
    const size_t n = std::min(la.size(), lb.size());
    EXPECT_GE(n, atLeast);
    for (size_t i = 0; i < n; ++i) {
        const nlohmann::json sa = onlinetrace::Shared(nlohmann::json::parse(la[i]));
        const nlohmann::json sb = onlinetrace::Shared(nlohmann::json::parse(lb[i]));
        if (sa != sb) {
            ADD_FAILURE() << "machines " << a << " and " << b << " differ at confirmed line " << i << "\n"
                          << sa.dump() << "\n" << sb.dump();
            return;
        }
    }
}

size_t CharactersPlayed(const Runtime& rt) {
    size_t n = 0;
    for (const auto& [name, rec] : rt.records.characters) n += rec.played > 0;
    return n;
}

void ExpectPlayedAlike(int machines) {
    Online o(machines, 4, 5);
    o.Run(900);
    long rollbacks = 0;
    for (int i = 0; i < machines; ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        const OnlineMatch::Counts c = o.Match(i).GetCounts();
        EXPECT_EQ(o.Match(i).Stopped(), "");
        EXPECT_GT(c.frame, 700u) << "the machines keep playing at a delay of 4 frames each way";
        EXPECT_GE(c.checkpoints, 10) << "every checkpoint compared is equal";
        EXPECT_EQ(c.droppedPackets, 0);
        rollbacks += c.rollbacks;
        EXPECT_GT(c.rolledBack, c.rollbacks - 1);
        // The match is on: every knight in the arena, the joust begun.
        const oGame* g = Game(o.Rt(i));
        ASSERT_TRUE(g);
        EXPECT_TRUE(g->started);
        EXPECT_EQ(o.Rt(i).world.Count<oPlayer>(), machines);
        if (i > 0) ExpectSameLines(o, 0, i, 700);
    }
    EXPECT_GT(rollbacks, 0);
}

TEST(OnlineMatch, MachinesAtADelayWithLossPlayTheSameMatch) {
    ExpectPlayedAlike(2);
    ExpectPlayedAlike(4);
}

TEST(OnlineMatch, EveryKnightFliesTheCharacterOfItsSeatOnEveryMachine) {
    Online o(3);
    o.Run(5);
    for (int i = 0; i < 3; ++i)
        for (int p = 1; p <= 3; ++p) {
            const oPlayer* k = PlayerKnight(o.Rt(i).world, p);
            ASSERT_TRUE(k);
            EXPECT_EQ(k->skin, p - 1) << "machine " << i << ", player " << p;
            EXPECT_EQ(o.Rt(i).players.Of(p)->device, Device::Bot);
            EXPECT_EQ(o.Rt(i).players.Ours(p), p - 1 == i);
        }
}

TEST(OnlineMatch, ALocalPlayersKeysReachEveryMachineAsItsKnightsButtons) {
    Online o(2, 2, 0, 2, {true, false});
    o.Run(30);
    Runtime& host = o.Rt(0);
    const KeySlot keys = host.g.slots[0];
    Input& local = o.Match(0).LocalInput();
    local.KeyDown(keys.right);
    for (int t = 0; t < 40; ++t) {
        if (t % 10 == 0) local.KeyDown(keys.up);
        if (t % 10 == 1) local.KeyUp(keys.up);
        o.Run(1);
        EXPECT_FALSE(host.input.Held(keys.right)) << "the keys never reach the world";
    }
    for (int i = 0; i < 2; ++i) {
        const oPlayer* k = PlayerKnight(o.Rt(i).world, 1);
        ASSERT_TRUE(k);
        EXPECT_EQ(k->dir, 1) << "machine " << i;
        EXPECT_GT(k->xx, 0) << "machine " << i;
        EXPECT_LT(k->y, kFloorTop - 60) << "flapped up, machine " << i;
    }
    local.KeyUp(keys.right);
    o.Run(30);
    EXPECT_EQ(o.Match(0).Stopped(), "");
    ExpectSameLines(o, 0, 1, 90);
}

// The confirmed frames (counted from the match's first) at which the world's
// pause went on or off on machine i.
std::vector<size_t> PauseChanges(Online& o, int i) {
    std::vector<size_t> at;
    int was = 0;
    const auto& lines = o.m[size_t(i)]->lines;
    for (size_t f = 0; f < lines.size(); ++f) {
        const int now = nlohmann::json::parse(lines[f])["globals"]["pause"].get<int>();
        if (now != was) at.push_back(f);
        was = now;
    }
    return at;
}

// A pause pressed on machine `who` (its pause key, once), then `ticks` ticks run.
void PressPause(Online& o, int who, int key, int ticks) {
    o.Match(who).LocalInput().KeyDown(key);
    o.Run(1);
    o.Match(who).LocalInput().KeyUp(key);
    o.Run(ticks - 1);
}

TEST(OnlineMatch, WithTheHostsSettingAPauseAnywhereStopsEveryWorldAtTheSameFrame) {
    Online o(2, 3, 5, 2, {}, true);
    o.Run(240);
    // The joining machine's player pauses: both worlds stand still, from the same frame.
    const long rollbacksBefore = o.Match(0).GetCounts().rollbacks;
    PressPause(o, 1, vk::Escape, 60);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Globals::Set(o.Rt(i).g.pause)) << "machine " << i;
    EXPECT_GT(o.Match(0).GetCounts().rollbacks, rollbacksBefore) << "the host ran on before the pause came in";
    const oPlayer* k = PlayerKnight(o.Rt(0).world, 1);
    ASSERT_TRUE(k);
    const double x = k->x, y = k->y;
    o.Run(120);
    EXPECT_EQ(k->x, x);
    EXPECT_EQ(k->y, y) << "the paused world stands still while the match's frames go on";
    // The host's pad Start resumes it everywhere, again at one frame.
    o.Match(0).LocalInput().PadAdd(1);
    o.Run(1);
    o.Match(0).LocalInput().PadButtonDown(PadButton::Start, 1);
    o.Run(1);
    o.Match(0).LocalInput().PadButtonUp(PadButton::Start, 1);
    o.Run(120);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Globals::Set(o.Rt(i).g.pause)) << "machine " << i;
    const std::vector<size_t> atHost = PauseChanges(o, 0), atJoin = PauseChanges(o, 1);
    ASSERT_EQ(atHost.size(), 2u) << "paused once, resumed once";
    EXPECT_EQ(atHost, atJoin) << "paused and resumed at the same frames on both";
    EXPECT_GT(atHost[0], 240u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(o.Match(i).Stopped(), "") << "machine " << i;
        EXPECT_GE(o.Match(i).GetCounts().checkpoints, 6) << "every checkpoint compared is equal, machine " << i;
    }
    ExpectSameLines(o, 0, 1, 500);
}

TEST(OnlineMatch, WithoutTheHostsSettingAPauseStaysOnItsMachine) {
    Online o(2, 3, 5);
    o.Run(120);
    PressPause(o, 1, vk::Escape, 30);
    PressPause(o, 0, vk::Backspace, 30);
    o.Run(120);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(Globals::Set(o.Rt(i).g.pause)) << "machine " << i;
        EXPECT_TRUE(PauseChanges(o, i).empty()) << "no world ever paused, machine " << i;
        EXPECT_EQ(o.Match(i).Stopped(), "");
    }
    ExpectSameLines(o, 0, 1, 250);
}

TEST(OnlineMatch, AWorldThatGoesAnotherWayStopsEveryMachineNamingTheSection) {
    Online o(2, 2, 0);
    o.Run(200);
    // The joining machine's knight slides aside, there alone.
    for (int t = 0; t < 200; ++t) {
        if (oPlayer* k = PlayerKnight(o.Rt(1).world, 1)) k->x += 0.25;
        o.Run(1);
    }
    const std::string atHost = o.Match(0).Stopped(), atJoin = o.Match(1).Stopped();
    EXPECT_NE(atHost.find("differs from peer 1, first in player"), std::string::npos) << atHost;
    EXPECT_NE(atJoin.find("differs from peer 0, first in player"), std::string::npos) << atJoin;
    EXPECT_EQ(atHost.rfind("frame ", 0), 0u) << atHost;
    EXPECT_EQ(atHost.substr(0, atHost.find(" differs")), atJoin.substr(0, atJoin.find(" differs")))
        << "the same frame named on both";
    const uint32_t frame = o.Match(0).GetCounts().frame;
    o.Run(30);
    EXPECT_EQ(o.Match(0).GetCounts().frame, frame) << "a stopped match runs no more frames";
}

TEST(OnlineMatch, AMachineGoneHasItsKnightFlownByTheHostsBot) {
    Online o(3, 3, 5);
    o.Run(400);
    o.net.Kill(Online::Name(2), 60);
    o.m[2]->dead = true;
    const long checksBefore = o.Match(1).GetCounts().checkpoints;
    o.Run(700);
    const Players& flown = o.Match(0).BotFlown();
    ASSERT_TRUE(flown.Of(3)) << "the host's bot flies player 3";
    EXPECT_EQ(flown.Of(3)->device, Device::Bot);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        EXPECT_EQ(o.Match(i).Stopped(), "");
        EXPECT_GT(o.Match(i).GetCounts().frame, 900u);
        EXPECT_TRUE(PlayerKnight(o.Rt(i).world, 3)) << "the knight flies on";
    }
    EXPECT_GE(o.Match(1).GetCounts().checkpoints, checksBefore + 8) << "checkpoints after the drop, equal";
    ExpectSameLines(o, 0, 1, 900);
    // The knight moves after the drop: the bot flies it.
    const oPlayer* k = PlayerKnight(o.Rt(0).world, 3);
    ASSERT_TRUE(k);
    const double x = k->x, y = k->y;
    o.Run(120);
    EXPECT_TRUE(k->x != x || k->y != y);
}

TEST(OnlineMatch, AMachineComeBackCatchesUpAndFliesItsKnightAgain) {
    Online o(3, 2, 5);
    o.Run(300);
    o.net.Kill(Online::Name(2), 30);
    o.m[2]->dead = true;
    o.Run(300);
    ASSERT_TRUE(o.Match(0).BotFlown().Of(3));
    // It comes back, a new game on the same machine, and takes up the match under way.
    o.net.Revive(Online::Name(2));
    o.m[2]->dead = false;
    o.m[2]->match.reset();
    o.Connect(2);
    o.Run(6);
    o.Begin(2, true);
    o.Match(0).OnPeerBack(2);
    o.Run(600);
    EXPECT_FALSE(o.Match(0).BotFlown().Of(3)) << "the host's bot has let it go";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("machine " + std::to_string(i));
        EXPECT_EQ(o.Match(i).Stopped(), "");
    }
    const OnlineMatch::Counts back = o.Match(2).GetCounts(), host = o.Match(0).GetCounts();
    EXPECT_GT(back.caughtUp, 500) << "the frames it missed, played through unseen";
    EXPECT_LT(double(host.frame) - double(back.frame), 12) << "it runs level with the others again";
    EXPECT_GE(back.checkpoints, 5);
    ExpectSameLines(o, 0, 2, 1000);
    ExpectSameLines(o, 1, 2, 1000);
    // Its knight is its own again: its bot's buttons reach every machine.
    EXPECT_TRUE(o.Match(2).BotFlown().Of(3));
}

TEST(OnlineMatch, AMachineTooFarAheadWaitsForTheOthers) {
    Online o(2, 0, 0, 2);
    // The joining machine runs no frame: the host has nothing of its knight.
    for (int t = 0; t < 20; ++t) {
        o.Frame(0);
        o.net.Tick();
    }
    const OnlineMatch::Counts c = o.Match(0).GetCounts();
    EXPECT_EQ(c.frame, 8u) << "no further ahead than a correction can reach back";
    EXPECT_EQ(c.waits, 12);
    EXPECT_EQ(c.confirmed, 0u);
    // Once it plays, both go on.
    o.Run(60);
    EXPECT_GT(o.Match(0).GetCounts().frame, 40u);
    EXPECT_GT(o.Match(0).GetCounts().rollbacks, 0);
}

TEST(OnlineMatch, MachinesApartInTimeKeepTimeInsteadOfWaitingInTurns) {
    // A round trip of 100 ms, the joining machine starting 20 frames late.
    Online o(2, 3, 0);
    for (int t = 0; t < 20; ++t) {
        o.Frame(0);
        o.net.Tick();
    }
    o.Run(600);
    const OnlineMatch::Counts host = o.Match(0).GetCounts(), join = o.Match(1).GetCounts();
    EXPECT_GT(host.paced, 0) << "the host, ahead, gave up frames for time";
    EXPECT_LT(double(host.frame) - double(join.frame), 4) << "and runs about level with the other";
    // Settled: the host no longer waits at the window's edge.
    const long waits = host.waits;
    o.Run(300);
    EXPECT_LT(o.Match(0).GetCounts().waits - waits, 10);
}

TEST(OnlineMatch, OnlyThisMachinesKnightsCountForItsProgress) {
    Online o(2);
    o.Run(30);
    // A victory credits the characters of the knights flown here alone.
    for (int i = 0; i < 2; ++i) {
        Runtime& rt = o.Rt(i);
        rt.g.charbeat.fill(0);
        Win(*Game(rt));
        EXPECT_EQ(rt.g.charbeat[0], i == 0 ? 1 : 0) << "machine " << i;
        EXPECT_EQ(rt.g.charbeat[1], i == 1 ? 1 : 0) << "machine " << i;
        EXPECT_EQ(CharactersPlayed(rt), 1u) << "records of one character on machine " << i;
    }
}

TEST(OnlineMatch, TheSharedStateLeavesOutWhatEachMachineHasOfItsOwn) {
    // Each knight's device, and the victory's closing words (they count the
    // characters this machine's save has beaten), differ by machine.
    Online o(2);
    o.Run(3);
    for (int i = 0; i < 2; ++i) {
        Runtime& rt = o.Rt(i);
        rt.g.charactersbeaten = 3 + 5 * i;
        Game(rt)->textwin = "You completed the game with " + std::to_string(rt.g.charactersbeaten) + " characters";
    }
    FrameReport none;
    EXPECT_EQ(onlinetrace::SharedHashes(o.Rt(0), none), onlinetrace::SharedHashes(o.Rt(1), none));
    const nlohmann::json shared = onlinetrace::Shared(TraceState(o.Rt(0), none));
    EXPECT_FALSE(shared["player"][0].contains("device"));
    EXPECT_FALSE(shared["game"].contains("textwin"));
    EXPECT_FALSE(shared.contains("globals"));
}

TEST(OnlineMatch, AMatchsEndThatACorrectionUndoesIsNotInTheRecords) {
    Online o(2, 4, 0, 0);
    o.Run(120);
    // The host's knight flaps; two frames on, before that is in on the
    // joining machine, the match ends there (forced here: the frames run
    // again do not end it). The flap comes in and the frames since run again.
    Input& hostKeys = o.Match(0).LocalInput();
    hostKeys.BotDown(1, Action::Flap);
    hostKeys.BotUp(1, Action::Flap);
    o.Run(2);
    Runtime& rt = o.Rt(1);
    const long rollbacks = o.Match(1).GetCounts().rollbacks;
    Win(*Game(rt));
    ASSERT_EQ(CharactersPlayed(rt), 1u);
    o.Run(8);
    ASSERT_GT(o.Match(1).GetCounts().rollbacks, rollbacks);
    EXPECT_FALSE(Game(rt)->win) << "the correction went back before the end";
    EXPECT_EQ(CharactersPlayed(rt), 0u) << "the records follow the world the correction left";
}

TEST(OnlineMatch, ASoundACorrectionNoLongerStartsIsStopped) {
    HeardPlays heard;
    HearingAudio audio;
    FrameReport first, again;
    first.sounds = {"snFly1", "snBump"};
    first.plays = {7, 8};
    heard.FirstRun(30, first);
    // The corrected frame flaps no more; its bump comes one play earlier.
    again.sounds = {"snBump"};
    again.plays = {7};
    heard.RunAgain(30, again);
    heard.Correct(audio);
    EXPECT_EQ(audio.silenced, std::vector<std::string>{"?"}) << "one play silenced (this audio never played it)";
    EXPECT_EQ(audio.renamed, 1);
    EXPECT_EQ(heard.Heard(30), std::vector<std::string>{"snBump"});
    // A frame run again as it was changes nothing heard.
    heard.RunAgain(30, again);
    heard.Correct(audio);
    EXPECT_EQ(audio.silenced.size(), 1u);
    EXPECT_EQ(audio.renamed, 1);
}

// The frame (of the match) of the host's knight's first landing after it
// flaps at frame 30, and, when `flapAgain`, flaps again the frame before it
// lands: the sounds silenced on the joining machine.
struct Hop {
    uint32_t landing = 0;
    std::vector<std::string> silenced;
};
Hop HopOnTheHost(uint32_t flapAgain) {
    Online o(2, 4, 0, 0, {true, false});
    Input& keys = o.Match(0).LocalInput();
    const int up = o.Rt(0).g.slots[0].up;
    Hop hop;
    HearingAudio& heard = o.m[0]->audio;
    while (o.Match(0).GetCounts().frame < 200) {
        const uint32_t next = o.Match(0).GetCounts().frame;
        const bool flap = next == 30 || (flapAgain && next == flapAgain);
        if (flap) keys.KeyDown(up);
        heard.started.clear();
        o.Run(1);
        if (flap) keys.KeyUp(up);
        if (next > 30 && !hop.landing && o.Match(0).GetCounts().frame == next + 1)
            for (const std::string& name : heard.started)
                if (name == "snLand") hop.landing = next;
    }
    hop.silenced = o.m[1]->audio.silenced;
    return hop;
}

TEST(OnlineMatch, ALandingAFlapInComingLateUndoesIsSilenced) {
    // The host's knight hops and lands.
    const Hop once = HopOnTheHost(0);
    ASSERT_GT(once.landing, 31u);
    EXPECT_TRUE(std::find(once.silenced.begin(), once.silenced.end(), "snLand") == once.silenced.end());
    // It flaps again the frame before it would land: the joining machine,
    // a few frames behind the host's buttons, heard the landing it guessed;
    // the flap coming in takes it back.
    const Hop twice = HopOnTheHost(once.landing - 1);
    EXPECT_TRUE(std::find(twice.silenced.begin(), twice.silenced.end(), "snLand") != twice.silenced.end());
}

TEST(OnlineMatch, PacketsFromAMachineThatMayNotSendAreDropped) {
    Online o(3);
    o.Run(10);
    // A joining machine hears only the host; the host takes from each only its own knights.
    std::array<uint8_t, kMaxInputPacketBytes> bytes{};
    InputPacket pk;
    pk.sender = 2;
    pk.knights = 1;
    pk.player[0] = 1;
    pk.frames = 1;
    pk.firstFrame = 5;
    const size_t n = EncodeInputPacket(pk, bytes);
    ASSERT_GT(n, 0u);
    o.Match(1).OnInputPacket(2, bytes.data(), n);
    o.Match(0).OnInputPacket(2, bytes.data(), n);
    EXPECT_EQ(o.Match(1).GetCounts().droppedPackets, 1);
    EXPECT_EQ(o.Match(1).GetCounts().droppedBy[size_t(PacketFault::None)], 1) << "not from the host";
    EXPECT_EQ(o.Match(0).GetCounts().droppedBy[size_t(PacketFault::NotOwned)], 1) << "player 1 is the host's";
    const uint8_t junk[] = {'T', 'F', 9};
    o.Match(0).OnInputPacket(1, junk, sizeof junk);
    EXPECT_EQ(o.Match(0).GetCounts().droppedPackets, 2);
    EXPECT_EQ(o.Match(0).GetCounts().droppedBy[size_t(PacketFault::TooShort)], 1);
    o.Run(200);
    EXPECT_EQ(o.Match(0).Stopped(), "");
    ExpectSameLines(o, 0, 2, 150);
}
}  // namespace
