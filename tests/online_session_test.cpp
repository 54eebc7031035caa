// The online session over links in memory: who may join (the version, the
// password, the free seats, the join rate), the shared select screen (a
// character unlocked on the picker's own machine, never one another ready
// knight has), the start on two and four machines (the host's seed and
// options), a machine that goes quiet or says goodbye.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/headless_game.h"
#include "app/online_door.h"
#include "app/online_lobby.h"
#include "app/online_session.h"
#include "core/session_wire.h"
#include "debug/online_recording.h"
#include "debug/online_trace.h"
#include "debug/partner_bots.h"
#include "debug/trace.h"
#include "player/knights.h"
#include "player/player.h"
#include "run_game.h"
#include "support/memory_link.h"

namespace {

constexpr uint16_t kPort = 5000;

// One machine: a game and its session, its links from the machine of its
// player's name on the memory net (the host's is "host").
struct Machine {
    MemoryNet& net;
    std::string name;
    HeadlessGame game;
    std::unique_ptr<OnlineSession> session;

    Machine(MemoryNet& n, OnlineSession::Config c) : net(n), name(c.name) {
        std::string error;
        EXPECT_TRUE(game.Prepare(c.seed, error)) << error;
        session = std::make_unique<OnlineSession>(net.Machine(name), c);
        Unlock({0, 1, 2, 3, 4, 5, 6, 7});  // what each machine has unlocked travels in its Hello
    }
    Runtime& rt() { return game.rt; }
    OnlineState& on() { return game.rt.online; }
    void Host() {
        on().ask.host = true;
        on().ask.port = kPort;
    }
    void Join() { on().ask.join = "host:" + std::to_string(kPort); }
    void Unlock(std::initializer_list<int> skins) {
        rt().g.skinunlocked.fill(0);
        for (int s : skins) rt().g.skinunlocked[size_t(s)] = 1;
    }
    void Pick(int local, int skin, bool ready = true) {
        on().ask.pick[size_t(local - 1)] = skin;
        on().ask.ready[size_t(local - 1)] = ready;
    }
    // The machine stops answering, as a game that hangs: it polls no more
    // (its links would time out only long after the session's 2 s).
    void Silence() { frozen = true; }
    bool frozen = false;
};

OnlineSession::Config Named(const std::string& name, int locals = 1) {
    OnlineSession::Config c;
    c.name = name;
    c.localPlayers = locals;
    return c;
}

// The machines poll together, as the run's loops do, 60 times a second.
void PollAll(MemoryNet& net, const std::vector<Machine*>& ms, int polls = 1) {
    for (int i = 0; i < polls; ++i) {
        for (Machine* m : ms)
            if (!m->frozen) m->session->Poll(m->rt());
        net.Tick();
    }
}

// A raw machine that speaks the wire itself, for what a game never sends.
struct RawJoiner {
    std::unique_ptr<NetLink> link;
    NetEvent ev;
    RawJoiner(MemoryNet& net, const std::string& name) {
        std::string error;
        link = net.Machine(name).Join("host", kPort, error);
        net.Tick();
        while (link->Poll(ev)) {}
    }
    void Send(const SessionMessage& m, int version = kSessionWireVersion) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(EncodeSessionMessage(m, bytes));
        bytes[2] = uint8_t(version);
        link->Send(0, NetChannel::Control, bytes.data(), bytes.size());
        link->Flush();
    }
    // The next message from the host (a Refuse or Welcome), if any.
    std::optional<SessionMessage> Answer() {
        while (link->Poll(ev))
            if (ev.kind == NetEvent::Kind::Received) {
                SessionMessage m;
                if (DecodeSessionMessage(ev.data.data(), ev.data.size(), m) == WireFault::None) return m;
            }
        return std::nullopt;
    }
};

Hello HelloWith(const std::string& password, int locals = 1) {
    Hello h;
    h.name = "raw";
    h.password = password;
    h.localPlayers = locals;
    return h;
}

TEST(OnlineDoor, RefusesByTheFirstRuleBroken) {
    struct Case {
        const char* what;
        Hello hello;
        WireFault fault;
        DoorRules rules;
        bool rate;
        std::optional<RefuseReason> refused;
    };
    DoorRules open{"", 3, 3, false};
    DoorRules locked{"sesame", 3, 3, false};
    DoorRules twoFree{"", 2, 1, false};
    DoorRules noMachines{"", 3, 0, false};
    DoorRules playing{"", 3, 3, true};
    Hello v2 = HelloWith("");
    v2.version = kSessionWireVersion + 1;
    const Case cases[] = {
        {"a plain join", HelloWith(""), WireFault::None, open, true, std::nullopt},
        {"the password given", HelloWith("sesame"), WireFault::None, locked, true, std::nullopt},
        {"another version", v2, WireFault::OtherVersion, open, true, RefuseReason::OtherVersion},
        {"another version, however soon", v2, WireFault::OtherVersion, open, false, RefuseReason::OtherVersion},
        {"too soon after others", HelloWith(""), WireFault::None, open, false, RefuseReason::TooSoon},
        {"too soon outranks the password", HelloWith("guess"), WireFault::None, locked, false, RefuseReason::TooSoon},
        {"a malformed hello", HelloWith(""), WireFault::BadString, open, true, RefuseReason::BadHello},
        {"no local player", HelloWith("", 0), WireFault::None, open, true, RefuseReason::BadHello},
        {"no password", HelloWith(""), WireFault::None, locked, true, RefuseReason::WrongPassword},
        {"a wrong password", HelloWith("sesam"), WireFault::None, locked, true, RefuseReason::WrongPassword},
        {"a password not asked for", HelloWith("x"), WireFault::None, open, true, RefuseReason::WrongPassword},
        {"more players than seats", HelloWith("", 3), WireFault::None, twoFree, true, RefuseReason::Full},
        {"as many as the seats", HelloWith("", 2), WireFault::None, twoFree, true, std::nullopt},
        {"no machine free", HelloWith(""), WireFault::None, noMachines, true, RefuseReason::Full},
        {"the joust under way", HelloWith(""), WireFault::None, playing, true, RefuseReason::InMatch},
    };
    for (const Case& c : cases) {
        std::optional<Refuse> r = CheckHello(c.hello, c.fault, c.rules, c.rate);
        ASSERT_EQ(r.has_value(), c.refused.has_value()) << c.what;
        if (!r) continue;
        EXPECT_EQ(r->reason, *c.refused) << c.what;
        EXPECT_FALSE(r->text.empty()) << c.what;
        EXPECT_LE(r->text.size(), kMaxReasonBytes) << c.what;
    }
}

TEST(OnlineDoor, JoinRateCountsEveryHelloWithinTheWindow) {
    JoinRate rate;
    for (int i = 0; i < kHellosPerWindow; ++i) EXPECT_TRUE(rate.Allow(10)) << i;
    EXPECT_FALSE(rate.Allow(10));
    EXPECT_FALSE(rate.Allow(10 + kHelloWindowPolls - 1));
    EXPECT_TRUE(rate.Allow(10 + kHelloWindowPolls));
}

TEST(OnlineDoor, OtherVersionNamesBothVersionsOnBothSides) {
    Refuse r;
    r.reason = RefuseReason::OtherVersion;
    r.hostVersion = 7;
    const std::string joiner = RefusedLine(r);
    EXPECT_NE(joiner.find("version 7"), std::string::npos) << joiner;
    EXPECT_NE(joiner.find("version " + std::to_string(kSessionWireVersion)), std::string::npos) << joiner;
    Hello h;
    h.version = 9;
    const std::string host = HostRefusedLine(r, h, "10.0.0.2:4000");
    EXPECT_NE(host.find("version 9"), std::string::npos) << host;
    EXPECT_NE(host.find("version " + std::to_string(kSessionWireVersion)), std::string::npos) << host;
    EXPECT_NE(host.find("10.0.0.2:4000"), std::string::npos) << host;
    EXPECT_EQ(joiner.find('\n'), std::string::npos);
    EXPECT_EQ(host.find('\n'), std::string::npos);
}

TEST(OnlineLobby, ALockedCharacterOnlyOnceEveryUnlockedOneIsTaken) {
    LobbySeats lobby;
    ASSERT_TRUE(lobby.Add(0, 2));
    ASSERT_TRUE(lobby.Add(1, 1));
    EXPECT_FALSE(lobby.Add(2, 2)) << "three seats taken, one free";
    using O = LobbySeats::PickOutcome;
    const uint16_t firstTwo = 0b11;  // what a new save has
    EXPECT_EQ(lobby.Apply(0, Pick{1, 0, true}, firstTwo), O::Chosen);
    EXPECT_EQ(lobby.Apply(1, Pick{1, 2, true}, firstTwo), O::Locked) << "1 is still free for it";
    EXPECT_EQ(lobby.Apply(1, Pick{1, 0, true}, firstTwo), O::Taken);
    EXPECT_EQ(lobby.Apply(1, Pick{1, 0, false}, firstTwo), O::Chosen) << "looking at a taken one is not taking it";
    EXPECT_EQ(lobby.Apply(0, Pick{2, 1, true}, firstTwo), O::Chosen);
    EXPECT_EQ(lobby.Apply(1, Pick{1, 2, true}, firstTwo), O::Chosen) << "every character it has is taken";
    EXPECT_EQ(lobby.Apply(1, Pick{3, 3, true}, firstTwo), O::NoSeat);
    EXPECT_EQ(lobby.Apply(1, Pick{1, 16, true}, 0xffff), O::Locked);
    EXPECT_TRUE(lobby.AllReady());
    // A machine that leaves the select screen frees its seats; the players after it move up.
    lobby.Remove(0);
    ASSERT_EQ(lobby.Seats().size(), 1u);
    EXPECT_EQ(lobby.Seats()[0].player, 1);
    EXPECT_EQ(lobby.Seats()[0].peer, 1);
}

TEST(OnlineSession, JoinsAndSharesTheSelectScreen) {
    MemoryNet net;
    Machine host(net, Named("host")), guest(net, Named("bo"));
    host.Host();
    PollAll(net, {&host});
    EXPECT_EQ(host.on().role, OnlineRole::Host);
    EXPECT_EQ(host.on().phase, OnlinePhase::Connecting);
    guest.Join();
    PollAll(net, {&host, &guest}, 4);
    ASSERT_EQ(guest.on().phase, OnlinePhase::Lobby) << guest.on().status;
    EXPECT_EQ(host.on().phase, OnlinePhase::Lobby);
    EXPECT_EQ(guest.on().self, 1);
    ASSERT_EQ(guest.on().seatCount, 2);
    EXPECT_EQ(guest.on().seats[1].peer, 1);
    EXPECT_EQ(guest.on().seats[1].player, 2);
    ASSERT_EQ(guest.on().peers.size(), 2u);
    EXPECT_EQ(guest.on().peers[0].name, "host");
    EXPECT_EQ(host.on().peers[1].name, "bo");
    // A pick reaches every machine's screen through the host.
    guest.Pick(1, 0, false);
    PollAll(net, {&host, &guest}, 4);
    EXPECT_EQ(host.on().seats[1].skin, 0);
    EXPECT_EQ(guest.on().seats[1].skin, 0);
    EXPECT_FALSE(guest.on().seats[1].ready);
}

TEST(OnlineSession, AJoinTriesAgainUntilTheHostAnswersOrTenSecondsPass) {
    MemoryNet net;
    net.delayTicks = 2;
    Machine host(net, Named("host")), guest(net, Named("bo"));
    guest.Join();
    PollAll(net, {&guest}, 60);  // the host does not listen yet: attempts fail and are made again
    EXPECT_EQ(guest.on().phase, OnlinePhase::Connecting) << guest.on().status;
    host.Host();
    PollAll(net, {&host, &guest}, 30);
    EXPECT_EQ(guest.on().phase, OnlinePhase::Lobby) << guest.on().status;

    MemoryNet empty;
    empty.Machine("host");  // a machine that never hosts
    Machine alone(empty, Named("cy"));
    alone.Join();
    PollAll(empty, {&alone}, 599);
    EXPECT_EQ(alone.on().phase, OnlinePhase::Connecting);
    PollAll(empty, {&alone}, 10);
    EXPECT_EQ(alone.on().phase, OnlinePhase::Ended);
    EXPECT_NE(alone.on().status.find("host:5000"), std::string::npos) << alone.on().status;
}

TEST(OnlineSession, RefusalsReachTheJoinerAsOneLine) {
    struct Case {
        const char* what;
        std::string hostPassword, given;
        int hostLocals, guestLocals;
        const char* words;  // in the joiner's line
    };
    const Case cases[] = {
        {"wrong password", "sesame", "open", 1, 1, "password is wrong"},
        {"no password", "sesame", "", 1, 1, "asks for a password"},
        {"full", "", "", 3, 2, "full"},
    };
    for (const Case& c : cases) {
        MemoryNet net;
        OnlineSession::Config hc = Named("host", c.hostLocals);
        hc.password = c.hostPassword;
        OnlineSession::Config gc = Named("bo", c.guestLocals);
        gc.password = c.given;
        Machine host(net, hc), guest(net, gc);
        host.Host();
        PollAll(net, {&host});
        guest.Join();
        PollAll(net, {&host, &guest}, 4);
        EXPECT_EQ(guest.on().phase, OnlinePhase::Ended) << c.what;
        EXPECT_EQ(guest.on().status.rfind("refused: ", 0), 0u) << c.what << ": " << guest.on().status;
        EXPECT_NE(guest.on().status.find(c.words), std::string::npos) << c.what << ": " << guest.on().status;
        EXPECT_EQ(guest.on().status.find('\n'), std::string::npos);
        EXPECT_NE(host.on().status.find("refused"), std::string::npos) << c.what << ": " << host.on().status;
        EXPECT_EQ(host.on().seatCount, c.hostLocals) << c.what;
        EXPECT_EQ(host.on().phase, OnlinePhase::Connecting) << c.what;
    }
}

TEST(OnlineSession, AnotherVersionIsRefusedByNameOnBothSides) {
    MemoryNet net;
    Machine host(net, Named("host"));
    host.Host();
    PollAll(net, {&host});
    RawJoiner raw(net, "raw");
    raw.Send(HelloWith(""), kSessionWireVersion + 1);
    PollAll(net, {&host});
    std::optional<SessionMessage> answer = raw.Answer();
    ASSERT_TRUE(answer && std::holds_alternative<Refuse>(*answer));
    EXPECT_EQ(std::get<Refuse>(*answer).reason, RefuseReason::OtherVersion);
    EXPECT_EQ(std::get<Refuse>(*answer).hostVersion, kSessionWireVersion);
    const std::string& line = host.on().status;
    EXPECT_NE(line.find("version " + std::to_string(kSessionWireVersion + 1)), std::string::npos) << line;
    EXPECT_NE(line.find("version " + std::to_string(kSessionWireVersion)), std::string::npos) << line;

    // And a host of another version, seen from a joiner: its refusal is
    // written in its own version, which the joiner names.
    MemoryNet net2;
    std::string error;
    std::unique_ptr<NetLink> other = net2.Machine("host").Host(kPort, 3, error);
    Machine guest(net2, Named("bo"));
    guest.Join();
    PollAll(net2, {&guest}, 2);
    NetEvent ev;
    int joiner = -1;
    while (other->Poll(ev))
        if (ev.kind == NetEvent::Kind::Connected) joiner = ev.peer;
    ASSERT_GE(joiner, 0);
    Refuse r;
    r.reason = RefuseReason::OtherVersion;
    r.hostVersion = kSessionWireVersion + 1;
    r.text = "another version";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(EncodeSessionMessage(r, bytes));
    bytes[2] = uint8_t(kSessionWireVersion + 1);
    other->Send(joiner, NetChannel::Control, bytes.data(), bytes.size());
    PollAll(net2, {&guest}, 2);
    EXPECT_EQ(guest.on().phase, OnlinePhase::Ended);
    EXPECT_NE(guest.on().status.find("version " + std::to_string(kSessionWireVersion + 1)), std::string::npos)
        << guest.on().status;
    EXPECT_NE(guest.on().status.find("version " + std::to_string(kSessionWireVersion)), std::string::npos)
        << guest.on().status;
}

TEST(OnlineSession, JoinRateHoldsBackAFloodOfHellos) {
    MemoryNet net;
    OnlineSession::Config hc = Named("host");
    hc.password = "sesame";
    Machine host(net, hc);
    host.Host();
    PollAll(net, {&host});
    std::vector<std::unique_ptr<RawJoiner>> guessers;
    for (int i = 0; i < kHellosPerWindow; ++i) {
        guessers.push_back(std::make_unique<RawJoiner>(net, "guesser" + std::to_string(i)));
        guessers.back()->Send(HelloWith("guess" + std::to_string(i)));
    }
    PollAll(net, {&host});
    for (auto& g : guessers) {
        auto a = g->Answer();
        ASSERT_TRUE(a && std::holds_alternative<Refuse>(*a));
        EXPECT_EQ(std::get<Refuse>(*a).reason, RefuseReason::WrongPassword);
    }
    // The guessers' links are closed soon after; a game with the right
    // password, still within the second, is asked to wait and asks again.
    PollAll(net, {&host}, 31);
    OnlineSession::Config gc = Named("bo");
    gc.password = "sesame";
    Machine guest(net, gc);
    guest.Join();
    PollAll(net, {&host, &guest}, 3);
    EXPECT_EQ(guest.on().phase, OnlinePhase::Connecting);
    EXPECT_NE(guest.on().status.find("asking again"), std::string::npos) << guest.on().status;
    PollAll(net, {&host, &guest}, int(kHelloWindowPolls));
    EXPECT_EQ(guest.on().phase, OnlinePhase::Lobby) << guest.on().status;
    EXPECT_EQ(host.on().seatCount, 2);
}

TEST(OnlineSession, TheHostRefusesACharacterTakenOrLocked) {
    MemoryNet net;
    Machine host(net, Named("host")), guest(net, Named("bo"));
    host.Unlock({0, 1, 2});
    guest.Unlock({0, 1, 5});
    host.Host();
    PollAll(net, {&host});
    guest.Join();
    PollAll(net, {&host, &guest}, 4);
    ASSERT_EQ(guest.on().phase, OnlinePhase::Lobby);
    host.Pick(1, 1);
    PollAll(net, {&host, &guest}, 3);
    // The host's player has 1: the guest's ready pick of 1 is refused.
    guest.Pick(1, 1);
    PollAll(net, {&host, &guest}, 3);
    EXPECT_EQ(host.on().seats[1].skin, -1);
    EXPECT_FALSE(host.on().seats[1].ready);
    EXPECT_NE(guest.on().status.find("another knight has that character"), std::string::npos) << guest.on().status;
    // 2 is the host's, not the guest's: refused; 5 is the guest's own: taken.
    guest.Pick(1, 2);
    PollAll(net, {&host, &guest}, 3);
    EXPECT_FALSE(host.on().seats[1].ready);
    guest.Pick(1, 5);
    PollAll(net, {&host, &guest}, 3);
    EXPECT_EQ(host.on().seats[1].skin, 5);
    EXPECT_TRUE(host.on().seats[1].ready);
    EXPECT_TRUE(guest.on().seats[1].ready);
    // Two ready knights never share one: the host's own second choice of 5 is refused.
    host.Pick(1, 5);
    PollAll(net, {&host, &guest}, 3);
    EXPECT_EQ(host.on().seats[0].skin, 1);
}

TEST(OnlineSession, LobbyToStartOnTwoAndFourMachines) {
    for (int machines : {2, 4}) {
        MemoryNet net;
        std::vector<std::unique_ptr<Machine>> ms;
        for (int i = 0; i < machines; ++i) {
            OnlineSession::Config c = Named(i == 0 ? "host" : "m" + std::to_string(i));
            c.seed = 100 + uint64_t(i);  // only the host's counts
            if (i == 0) c.sets = {{"easymode", "1"}};
            ms.push_back(std::make_unique<Machine>(net, c));
        }
        // Starting before every knight chose does nothing.
        ms[0]->Host();
        PollAll(net, {ms[0].get()});
        std::vector<Machine*> all;
        for (auto& m : ms) all.push_back(m.get());
        for (size_t i = 1; i < ms.size(); ++i) {
            ms[i]->Join();
            PollAll(net, all, 3);
        }
        ms[0]->on().ask.start = true;
        PollAll(net, all, 3);
        EXPECT_EQ(ms[0]->session->Match(), nullptr) << machines;
        EXPECT_NE(ms[0]->on().status.find("must choose"), std::string::npos) << ms[0]->on().status;
        for (int i = 0; i < machines; ++i) ms[size_t(i)]->Pick(1, i);
        PollAll(net, all, 4);
        ms[0]->on().ask.start = true;
        PollAll(net, all, 4);
        for (int i = 0; i < machines; ++i) {
            Machine& m = *ms[size_t(i)];
            ASSERT_NE(m.session->Match(), nullptr) << machines << " machines, machine " << i << ": " << m.on().status;
            EXPECT_EQ(m.on().phase, OnlinePhase::Playing);
            EXPECT_EQ(m.on().self, i);
            ASSERT_EQ(m.on().seatCount, machines);
            for (int s = 0; s < machines; ++s) {
                EXPECT_EQ(m.on().seats[size_t(s)].player, s + 1);
                EXPECT_EQ(m.on().seats[size_t(s)].peer, s);
                EXPECT_EQ(m.on().seats[size_t(s)].skin, s);
            }
        }
    }
}

// A session that starts with the bot once every seat is ready and enough machines are in.
TEST(OnlineSession, TheBotStartsOnceEnoughMachinesAreReady) {
    MemoryNet net;
    OnlineSession::Config hc = Named("host");
    hc.botStarts = true;
    hc.startMachines = 3;
    std::vector<std::unique_ptr<Machine>> ms;
    ms.push_back(std::make_unique<Machine>(net, hc));
    ms.push_back(std::make_unique<Machine>(net, Named("bo")));
    ms.push_back(std::make_unique<Machine>(net, Named("cy")));
    std::vector<Machine*> all{ms[0].get(), ms[1].get(), ms[2].get()};
    ms[0]->Host();
    ms[0]->Pick(1, 0);
    PollAll(net, all);
    ms[1]->Join();
    PollAll(net, all, 3);
    ms[1]->Pick(1, 1);
    PollAll(net, all, 4);
    EXPECT_EQ(ms[0]->session->Match(), nullptr) << "two machines of three";
    ms[2]->Join();
    PollAll(net, all, 3);
    ms[2]->Pick(1, 2);
    PollAll(net, all, 4);
    for (auto& m : ms) EXPECT_NE(m->session->Match(), nullptr) << m->on().status;
}

TEST(OnlineSession, AQuietMachineIsShownLeavingWithinTwoSeconds) {
    for (bool playing : {false, true}) {
        MemoryNet net;
        std::vector<std::unique_ptr<Machine>> ms;
        for (int i = 0; i < 3; ++i) ms.push_back(std::make_unique<Machine>(net, Named(i == 0 ? "host" : "m" + std::to_string(i))));
        std::vector<Machine*> all{ms[0].get(), ms[1].get(), ms[2].get()};
        ms[0]->Host();
        PollAll(net, all);
        ms[1]->Join();
        PollAll(net, all, 3);
        ms[2]->Join();
        PollAll(net, all, 3);
        if (playing) {
            for (int i = 0; i < 3; ++i) ms[size_t(i)]->Pick(1, i);
            PollAll(net, all, 4);
            ms[0]->on().ask.start = true;
            PollAll(net, all, 4);
            ASSERT_NE(ms[0]->session->Match(), nullptr);
        }
        ms[1]->Silence();
        std::vector<Machine*> others{ms[0].get(), ms[2].get()};
        PollAll(net, others, 100);  // well within the 2 s: nothing yet

        ASSERT_EQ(ms[0]->on().peers.size(), 3u);
        EXPECT_FALSE(ms[0]->on().peers[1].leaving);
        PollAll(net, others, 25);
        if (playing) {
            EXPECT_TRUE(ms[0]->on().peers[1].leaving);
            EXPECT_TRUE(ms[0]->on().seats[1].bot);
            EXPECT_NE(ms[0]->on().status.find("stopped answering"), std::string::npos) << ms[0]->on().status;
            EXPECT_EQ(ms[0]->on().phase, OnlinePhase::Playing);
        } else {
            // In the select screen its seat goes and the players after it move up.
            EXPECT_EQ(ms[0]->on().seatCount, 2);
            EXPECT_EQ(ms[2]->on().seatCount, 2);
            EXPECT_EQ(ms[2]->on().seats[1].peer, 2);
            EXPECT_EQ(ms[2]->on().seats[1].player, 2);
        }
        // The third machine heard from the host all along and stays.
        EXPECT_NE(ms[2]->on().phase, OnlinePhase::Ended) << ms[2]->on().status;
    }
}

TEST(OnlineSession, TheHostLeavingEndsTheSessionForTheOthers) {
    for (bool bye : {true, false}) {
        MemoryNet net;
        Machine host(net, Named("host")), guest(net, Named("bo"));
        host.Host();
        PollAll(net, {&host});
        guest.Join();
        PollAll(net, {&host, &guest}, 3);
        host.Pick(1, 0);
        guest.Pick(1, 1);
        PollAll(net, {&host, &guest}, 4);
        host.on().ask.start = true;
        PollAll(net, {&host, &guest}, 4);
        ASSERT_NE(guest.session->Match(), nullptr);
        if (bye) host.on().ask.leave = true;
        else host.Silence();
        PollAll(net, {&host, &guest}, bye ? 2 : 121);
        if (!bye) {
            // A host gone quiet may come back: the guest asks for as long as a join waits.
            EXPECT_EQ(guest.on().phase, OnlinePhase::Connecting);
            EXPECT_NE(guest.on().status.find("trying to come back"), std::string::npos) << guest.on().status;
            PollAll(net, {&host, &guest}, 620);
        }
        EXPECT_EQ(guest.on().phase, OnlinePhase::Ended);
        EXPECT_NE(guest.on().status.find("the host"), std::string::npos) << guest.on().status;
        EXPECT_NE(guest.on().status.find("match is over"), std::string::npos) << guest.on().status;
        EXPECT_EQ(guest.session->Match(), nullptr);
        if (bye) {
            EXPECT_EQ(host.on().phase, OnlinePhase::Idle);
            EXPECT_EQ(host.on().role, OnlineRole::Offline);
        }
    }
}

TEST(OnlineSession, AGuestsByeFreesItsSeatInTheSelectScreen) {
    MemoryNet net;
    Machine host(net, Named("host")), guest(net, Named("bo", 2));
    host.Host();
    PollAll(net, {&host});
    guest.Join();
    PollAll(net, {&host, &guest}, 3);
    ASSERT_EQ(host.on().seatCount, 3);
    guest.on().ask.leave = true;
    PollAll(net, {&host, &guest}, 2);
    EXPECT_EQ(host.on().seatCount, 1);
    EXPECT_EQ(host.on().phase, OnlinePhase::Connecting);
    EXPECT_NE(host.on().status.find("bo left"), std::string::npos) << host.on().status;
    // Its seats are free again for another.
    Machine third(net, Named("cy", 3));
    third.Join();
    PollAll(net, {&host, &third}, 3);
    EXPECT_EQ(third.on().phase, OnlinePhase::Lobby) << third.on().status;
    EXPECT_EQ(host.on().seatCount, 4);
}

}  // namespace

// The run's loop, as the headless harness and the window run it: the
// session polled, the bots' buttons into the match's input, a frame when the
// match lets it, one tick of the memory net a pass.
struct Looped {
    explicit Looped(Machine& machine) : m(&machine) {}
    Machine* m;
    PartnerBots bots;
    FrameReport report;
    std::vector<std::string> lines;
    OnlineRecording recording{ReplayFile{}};  // of the final frames, with Config.keepFinalFrames
};

void Loop(MemoryNet& net, std::vector<std::unique_ptr<Looped>>& ms, int passes) {
    for (int i = 0; i < passes; ++i) {
        for (auto& l : ms) {
            if (l->m->frozen) continue;
            OnlineSession& s = *l->m->session;
            Runtime& rt = l->m->rt();
            s.Poll(rt);
            l->recording.Take(s.Match(), rt.online.self);
            Input& in = s.InputFor(rt);
            if (OnlineMatch* match = s.Match()) l->bots.Step(rt, in, match->BotFlown());
            if (s.BeforeFrame(rt)) {
                RunFrame(rt, l->report);
                s.AfterFrame(rt, l->report);
            }
            for (std::string& line : s.TakeConfirmedLines()) l->lines.push_back(std::move(line));
            l->recording.Take(s.Match(), rt.online.self);
        }
        net.Tick();
    }
}

OnlineSession::Config Flown(const std::string& name) {
    OnlineSession::Config c = Named(name);
    c.localDevices[0] = Device::Bot;
    c.traceLines = true;
    c.traceLine = [](Runtime& rt, const FrameReport& f) { return TraceLine(rt, f); };
    c.sharedHashes = onlinetrace::SharedHashes;
    c.seed = 5;
    return c;
}

// The host hosts and the guest joins, each driven by its own loop.
std::vector<std::unique_ptr<Looped>> Joined(MemoryNet& net, Machine& host, Machine& guest) {
    std::vector<std::unique_ptr<Looped>> ms;
    ms.push_back(std::make_unique<Looped>(host));
    ms.push_back(std::make_unique<Looped>(guest));
    host.Host();
    Loop(net, ms, 2);
    guest.Join();
    Loop(net, ms, 12);
    return ms;
}

// A host and a guest, each flying its one knight by the bot, through the
// select screen into the joust, run for `passes` of the loop from its start.
std::vector<std::unique_ptr<Looped>> PlayTogether(MemoryNet& net, Machine& host, Machine& guest, int passes) {
    std::vector<std::unique_ptr<Looped>> ms = Joined(net, host, guest);
    host.Pick(1, 0);
    guest.Pick(1, 1);
    Loop(net, ms, 12);
    host.on().ask.start = true;
    Loop(net, ms, passes);
    return ms;
}

TEST(OnlineSession, DrivesAJoustThatEveryMachineSeesAlikeAndOutlivesADrop) {
    MemoryNet net(3);
    net.delayTicks = 3;
    net.jitterTicks = 2;
    net.lossPercent = 5;
    Machine host(net, Flown("host")), guest(net, Flown("bo"));
    std::vector<std::unique_ptr<Looped>> ms = PlayTogether(net, host, guest, 900);
    ASSERT_NE(guest.session->Match(), nullptr) << guest.on().status;
    ASSERT_NE(host.session->Match(), nullptr) << host.on().status;
    EXPECT_GT(host.on().confirmed, 700u);
    EXPECT_GT(host.session->Match()->GetCounts().checkpoints, 5);
    EXPECT_GT(guest.on().rolledBack + host.on().rolledBack, 0);
    EXPECT_EQ(host.on().roundTripMs, 2 * 3 * net.msPerTick);
    const size_t n = std::min(ms[0]->lines.size(), ms[1]->lines.size());
    ASSERT_GT(n, 700u);
    for (size_t i = 0; i < n; ++i)
        ASSERT_EQ(onlinetrace::Shared(nlohmann::json::parse(ms[0]->lines[i])),
                  onlinetrace::Shared(nlohmann::json::parse(ms[1]->lines[i])))
            << "confirmed frame " << i;
    // The guest's machine hangs: within 2 s the host shows it leaving, the
    // bot takes its knight and the joust goes on.
    guest.Silence();
    const uint32_t before = host.on().confirmed;
    Loop(net, ms, 125);
    ASSERT_GE(host.on().peers.size(), 2u);
    EXPECT_TRUE(host.on().peers[1].leaving);
    EXPECT_TRUE(host.on().seats[1].bot);
    EXPECT_EQ(host.on().phase, OnlinePhase::Playing);
    Loop(net, ms, 120);
    EXPECT_GT(host.on().confirmed, before + 100);
}

TEST(OnlineSession, AMachineThatComesBackWithItsTokenFliesItsKnightAgain) {
    MemoryNet net(4);
    net.delayTicks = 2;
    Machine host(net, Flown("host")), guest(net, Flown("bo"));
    std::vector<std::unique_ptr<Looped>> ms = PlayTogether(net, host, guest, 300);
    ASSERT_NE(guest.session->Match(), nullptr);
    // Its network goes for a while: each side sees the other gone.
    net.Kill("bo", 0);
    Loop(net, ms, 40);
    EXPECT_TRUE(host.on().seats[1].bot);
    EXPECT_EQ(guest.on().phase, OnlinePhase::Connecting) << guest.on().status;
    EXPECT_EQ(guest.session->Match(), nullptr);
    net.Revive("bo");
    Loop(net, ms, 400);
    ASSERT_EQ(guest.on().phase, OnlinePhase::Playing) << guest.on().status;
    ASSERT_NE(guest.session->Match(), nullptr);
    EXPECT_EQ(guest.on().self, 1);
    EXPECT_FALSE(host.on().seats[1].bot);
    EXPECT_FALSE(host.on().peers[1].leaving);
    EXPECT_NE(host.on().status.find("is back"), std::string::npos) << host.on().status;
    EXPECT_TRUE(host.session->Match()->Stopped().empty());
    EXPECT_TRUE(guest.session->Match()->Stopped().empty()) << guest.session->Match()->Stopped();
    // Caught up: it confirms frames as the host does.
    EXPECT_GT(guest.on().confirmed + 30, host.on().confirmed);
}

// Something moves one machine's world that the others never see: its
// first knight slides aside a pixel a frame, then the loop runs on.
void SlideAside(MemoryNet& net, std::vector<std::unique_ptr<Looped>>& ms, Machine& m) {
    for (int i = 0; i < 200; ++i) {
        oPlayer* knight = PlayerKnight(m.rt().world, 1);
        ASSERT_NE(knight, nullptr);
        knight->x += 1;
        Loop(net, ms, 1);
    }
    Loop(net, ms, 200);
}

TEST(OnlineSession, ADesyncEndsTheSessionOnEveryMachineWithItsLine) {
    MemoryNet net(6);  // no delay: the input delay covers it, so nothing is run again
    Machine host(net, Flown("host")), guest(net, Flown("bo"));
    std::vector<std::unique_ptr<Looped>> ms = PlayTogether(net, host, guest, 200);
    ASSERT_NE(guest.session->Match(), nullptr);
    SlideAside(net, ms, guest);
    for (Machine* m : {&host, &guest}) {
        EXPECT_EQ(m->on().phase, OnlinePhase::Ended) << m->name;
        EXPECT_EQ(m->session->Match(), nullptr) << m->name;
        EXPECT_FALSE(m->session->StoppedBy().empty()) << m->name;
        EXPECT_EQ(m->on().status, m->session->StoppedBy()) << m->name;
        EXPECT_NE(m->on().status.find("differs"), std::string::npos) << m->on().status;
        EXPECT_NE(m->on().status.find("player"), std::string::npos) << m->on().status;
    }
}

// A player who joins on a machine's select screen asks the host for a seat:
// given while one is free, refused once the match is full, given back on leaving.
TEST(OnlineSession, AFurtherLocalPlayerGetsASeatWhileOneIsFree) {
    MemoryNet net;
    Machine host(net, Named("host")), guest(net, Named("bo"));
    std::vector<Machine*> all{&host, &guest};
    host.Host();
    PollAll(net, all, 2);
    guest.Join();
    PollAll(net, all, 6);
    ASSERT_EQ(host.on().seatCount, 2);
    auto seatsOf = [](const OnlineState& o) {
        std::vector<std::pair<int, int>> s;  // peer, local, in player order
        for (int i = 0; i < o.seatCount; ++i) s.push_back({o.seats[size_t(i)].peer, o.seats[size_t(i)].local});
        return s;
    };
    using Seats = std::vector<std::pair<int, int>>;
    // The host's second player sits beside its first; the guest's after the guest's.
    host.on().ask.localPlayers = 2;
    PollAll(net, all, 6);
    guest.on().ask.localPlayers = 2;
    guest.Pick(2, 3, false);
    PollAll(net, all, 6);
    for (Machine* m : all) EXPECT_EQ(seatsOf(m->on()), (Seats{{0, 1}, {0, 2}, {1, 1}, {1, 2}})) << m->name;
    EXPECT_EQ(host.on().seats[3].skin, 3) << "the new seat's choice reaches the host";
    // Full: a third player on either machine is refused, and each says so.
    guest.on().ask.localPlayers = 3;
    host.on().ask.localPlayers = 3;
    PollAll(net, all, 6);
    for (Machine* m : all) {
        EXPECT_EQ(m->on().seatCount, 4) << m->name;
        EXPECT_EQ(m->on().ask.localPlayers, 2) << m->name;
        EXPECT_NE(m->on().status.find("full"), std::string::npos) << m->name << ": " << m->on().status;
    }
    // The host's second player leaves: the guest's players move up, and the
    // guest's third may now come in (asked again).
    host.on().ask.localPlayers = 1;
    PollAll(net, all, 6);
    for (Machine* m : all) EXPECT_EQ(seatsOf(m->on()), (Seats{{0, 1}, {1, 1}, {1, 2}})) << m->name;
    EXPECT_EQ(host.on().seats[1].player, 2);
    guest.on().ask.localPlayers = 3;
    PollAll(net, all, 6);
    for (Machine* m : all) EXPECT_EQ(seatsOf(m->on()), (Seats{{0, 1}, {1, 1}, {1, 2}, {1, 3}})) << m->name;
    // Leaving the session forgets them.
    guest.on().ask.leave = true;
    PollAll(net, all, 6);
    EXPECT_EQ(guest.on().ask.localPlayers, 1);
    EXPECT_EQ(seatsOf(host.on()), (Seats{{0, 1}}));
}

// Each local player's knight is flown by the device it joined with: keyboard
// slot 2's keys move the host's second knight and nothing else.
TEST(OnlineSession, AFurtherLocalPlayersDeviceFliesItsOwnKnight) {
    MemoryNet net;
    OnlineSession::Config hc = Flown("host");
    hc.localDevices[0] = Device::Keyboard1;
    hc.localDevices[1] = Device::Keyboard4;  // what the select screen seats counts, not this
    Machine host(net, hc), guest(net, Flown("bo"));
    std::vector<std::unique_ptr<Looped>> ms = Joined(net, host, guest);
    host.on().ask.localPlayers = 2;
    host.on().ask.devices[1] = Device::Keyboard2;
    host.Pick(1, 0);
    host.Pick(2, 2);
    guest.Pick(1, 1);
    Loop(net, ms, 12);
    host.on().ask.start = true;
    Loop(net, ms, 90);
    ASSERT_NE(host.session->Match(), nullptr) << host.on().status;
    ASSERT_EQ(host.on().seatCount, 3);
    EXPECT_EQ(host.on().seats[1].peer, 0);
    EXPECT_EQ(host.on().seats[1].local, 2);
    auto xs = [&](Machine& m) {
        std::array<double, 3> x{};
        for (int p = 1; p <= 3; ++p)
            if (const oPlayer* k = PlayerKnight(m.rt().world, p)) x[size_t(p - 1)] = k->x;
        return x;
    };
    const auto before = xs(host);
    const int right = host.rt().g.slots[1].right;
    host.session->InputFor(host.rt()).KeyDown(right);
    Loop(net, ms, 30);
    const auto after = xs(host);
    EXPECT_GT(after[1] - before[1], 10) << "slot 2's right key moves the second knight";
    EXPECT_EQ(after[0], before[0]) << "and not player 1's, whose arrows are slot 2's now";
    // The guest sees the same: the host's second knight went right.
    Loop(net, ms, 30);
    EXPECT_GT(xs(guest)[1] - before[1], 10);
}

TEST(OnlineSession, ADesyncLeavesEachMachineAReplayOfItsFinalFrames) {
    MemoryNet net(6);
    net.delayTicks = 4;  // frames are run again: their first run is not what the replay keeps
    OnlineSession::Config hc = Flown("host"), gc = Flown("bo");
    hc.keepFinalFrames = gc.keepFinalFrames = true;
    Machine host(net, hc), guest(net, gc);
    std::vector<std::unique_ptr<Looped>> ms = PlayTogether(net, host, guest, 200);
    ASSERT_NE(guest.session->Match(), nullptr);
    EXPECT_GT(guest.session->Match()->GetCounts().rollbacks, 0);
    SlideAside(net, ms, guest);
    ASSERT_FALSE(host.session->StoppedBy().empty());
    // "frame F differs from peer N, first in player"
    const std::string line = host.session->StoppedBy();
    const std::string frame = line.substr(0, line.find(" differs"));
    const rungame::fs::path dir = rungame::TempDir("online_desync_replays");
    for (auto& l : ms) {
        ASSERT_TRUE(l->recording.Any()) << l->m->name;
        ReplayFile r;
        std::string error;
        ASSERT_TRUE(ParseReplay(l->recording.Text(), r, error)) << error;
        EXPECT_TRUE(r.online);
        EXPECT_EQ(r.onlineSelf, l->m->on().self);
        EXPECT_GT(r.frames, std::stol(frame.substr(6))) << "the replay reaches the frame that differed";
        std::ofstream(dir / (l->m->name + ".replay")) << l->recording.Text();
    }
    // The host's world went as the rules went: its replay verifies. The
    // guest's knight was moved by no input: its replay goes another way at
    // the very frame the machines found differing.
    const rungame::Outcome h = rungame::Game("--headless --replay " + (dir / "host.replay").string() + " --verify", dir);
    EXPECT_EQ(h.code, 0) << h.err;
    EXPECT_NE(h.out.find("every checkpoint as recorded"), std::string::npos) << h.out;
    const rungame::Outcome g = rungame::Game("--headless --replay " + (dir / "bo.replay").string() + " --verify", dir);
    EXPECT_EQ(g.code, 1);
    EXPECT_NE(g.err.find(frame + " differs from the recording, first in player"), std::string::npos) << g.err << line;
    rungame::fs::remove_all(dir);
}
