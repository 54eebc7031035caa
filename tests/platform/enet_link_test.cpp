// The game's ENet links on this machine's loopback: a host and two joins
// carry both channels, a dropped or silent peer is seen leaving, a datagram
// too long is refused, and polling never waits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/enet_factory.h"
#include "platform/enet_link.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Heard {
    std::vector<NetEvent> events;
    int Count(NetEvent::Kind k, int peer = -1) const {
        int n = 0;
        for (const NetEvent& e : events) n += e.kind == k && (peer < 0 || e.peer == peer);
        return n;
    }
};

// Polls every link (a null one is not polled: a machine that has stopped)
// until `done` or the time is up; false when the time ran out.
bool PollUntil(std::vector<std::pair<NetLink*, Heard*>> links, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 3000ms) {
    const auto end = Clock::now() + limit;
    for (;;) {
        for (auto& [link, heard] : links) {
            NetEvent e;
            while (link->Poll(e)) heard->events.push_back(e);
        }
        if (done()) return true;
        if (Clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
}

// A host on a random high port of this machine (another, if that one is taken).
std::unique_ptr<NetLink> HostSomewhere(EnetFactory& f, int peers, uint16_t& port) {
    std::mt19937 pick{std::random_device{}()};
    std::string error;
    for (int attempt = 0; attempt < 20; ++attempt) {
        port = uint16_t(40000 + pick() % 20000);
        if (auto link = f.Host(port, peers, error)) return link;
    }
    ADD_FAILURE() << error;
    return nullptr;
}

void Send(NetLink& l, int peer, NetChannel ch, const std::string& text) {
    l.Send(peer, ch, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
std::string Text(const NetEvent& e) { return std::string(e.data.begin(), e.data.end()); }
}  // namespace

TEST(EnetLink, AHostAndTwoJoinsCarryBothChannels) {
    EnetFactory f;
    ASSERT_TRUE(f.Error().empty()) << f.Error();
    uint16_t port = 0;
    auto host = HostSomewhere(f, 3, port);
    ASSERT_TRUE(host);
    std::string error;
    EXPECT_FALSE(f.Host(port, 3, error));
    EXPECT_NE(error.find(std::to_string(port)), std::string::npos) << error;
    auto a = f.Join("127.0.0.1", port, error);
    auto b = f.Join("localhost", port, error);
    ASSERT_TRUE(a && b) << error;
    Heard hh, ha, hb;
    auto all = [&] { return std::vector<std::pair<NetLink*, Heard*>>{{host.get(), &hh}, {a.get(), &ha}, {b.get(), &hb}}; };
    ASSERT_TRUE(PollUntil(all(), [&] {
        return hh.Count(NetEvent::Kind::Connected) == 2 && ha.Count(NetEvent::Kind::Connected) == 1 &&
               hb.Count(NetEvent::Kind::Connected) == 1;
    }));
    EXPECT_EQ(ha.events[0].peer, 0);
    EXPECT_EQ(a->Address(0), "127.0.0.1:" + std::to_string(port));
    const int pa = hh.events[0].peer, pb = hh.events[1].peer;
    EXPECT_NE(pa, pb);
    EXPECT_EQ(host->Address(pa).rfind("127.0.0.1:", 0), 0u) << host->Address(pa);

    // Control arrives whole and in order, Input arrives (nothing is lost on the loopback).
    constexpr int kEach = 50;
    for (int i = 0; i < kEach; ++i) {
        Send(*a, 0, NetChannel::Control, "a" + std::to_string(i));
        Send(*b, 0, NetChannel::Control, "b" + std::to_string(i));
        Send(*a, 0, NetChannel::Input, "input a");
        Send(*host, pb, NetChannel::Input, "to b");
        Send(*host, pb, NetChannel::Control, "c" + std::to_string(i));
    }
    a->Flush();
    b->Flush();
    host->Flush();
    hh.events.clear();
    ASSERT_TRUE(PollUntil(all(), [&] {
        return hh.Count(NetEvent::Kind::Received) >= 3 * kEach && hb.Count(NetEvent::Kind::Received) >= 2 * kEach;
    }));
    std::vector<std::string> fromA, fromB, toB;
    for (const NetEvent& e : hh.events) {
        if (e.channel == NetChannel::Control) (e.peer == pa ? fromA : fromB).push_back(Text(e));
        else EXPECT_EQ(Text(e), "input a");
    }
    for (const NetEvent& e : hb.events)
        if (e.kind == NetEvent::Kind::Received && e.channel == NetChannel::Control) toB.push_back(Text(e));
    ASSERT_EQ(fromA.size(), size_t(kEach));
    ASSERT_EQ(toB.size(), size_t(kEach));
    for (int i = 0; i < kEach; ++i) {
        EXPECT_EQ(fromA[size_t(i)], "a" + std::to_string(i));
        EXPECT_EQ(fromB[size_t(i)], "b" + std::to_string(i));
        EXPECT_EQ(toB[size_t(i)], "c" + std::to_string(i));
    }
    EXPECT_GT(host->RoundTripMs(pa), 0.0);
    EXPECT_LT(host->RoundTripMs(pa), 200.0);
    EXPECT_EQ(host->RoundTripMs(7), 0.0);

    // The longest datagram goes; one byte more is refused and never arrives.
    auto& link = static_cast<EnetLink&>(*a);
    const std::vector<uint8_t> longest(kMaxNetPacketBytes, 'x'), tooLong(kMaxNetPacketBytes + 1, 'y');
    a->Send(0, NetChannel::Control, tooLong.data(), tooLong.size());
    a->Send(0, NetChannel::Input, tooLong.data(), tooLong.size());
    EXPECT_EQ(link.Refused(), 2);
    a->Send(0, NetChannel::Control, longest.data(), longest.size());
    a->Send(0, NetChannel::Control, reinterpret_cast<const uint8_t*>("end"), 3);
    hh.events.clear();
    ASSERT_TRUE(PollUntil(all(), [&] {
        return !hh.events.empty() && hh.events.back().kind == NetEvent::Kind::Received && Text(hh.events.back()) == "end";
    }));
    ASSERT_EQ(hh.Count(NetEvent::Kind::Received), 2);
    EXPECT_EQ(hh.events[0].data, longest);

    // Dropped by the host: that join sees it; the other stays.
    host->Drop(pa);
    ASSERT_TRUE(PollUntil(all(), [&] { return ha.Count(NetEvent::Kind::Disconnected) == 1; }));
    EXPECT_EQ(hb.Count(NetEvent::Kind::Disconnected), 0);
    EXPECT_EQ(hh.Count(NetEvent::Kind::Disconnected), 0);  // the host dropped it: no news for the host
    EXPECT_EQ(a->Address(0), "");
}

TEST(EnetLink, ASilentPeerIsSeenLeavingWithinTwoSeconds) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 2, port);
    ASSERT_TRUE(host);
    std::string error;
    auto quiet = f.Join("127.0.0.1", port, error);
    auto live = f.Join("127.0.0.1", port, error);
    ASSERT_TRUE(quiet && live) << error;
    Heard hh, hq, hl;
    ASSERT_TRUE(PollUntil({{host.get(), &hh}, {quiet.get(), &hq}, {live.get(), &hl}},
                          [&] { return hh.Count(NetEvent::Kind::Connected) == 2 && hl.Count(NetEvent::Kind::Connected) == 1 &&
                                       hq.Count(NetEvent::Kind::Connected) == 1; }));
    // Idle for longer than the silence allows while polled: heartbeats keep them.
    ASSERT_FALSE(PollUntil({{host.get(), &hh}, {quiet.get(), &hq}, {live.get(), &hl}},
                           [&] { return hh.Count(NetEvent::Kind::Disconnected) > 0; },
                           std::chrono::milliseconds(EnetLink::kSilentMs + 500)));
    int quietPeer = -1;
    for (int p = 0; p < 2; ++p)
        if (host->Address(p) == "127.0.0.1:" + std::to_string(static_cast<EnetLink&>(*quiet).Port())) quietPeer = p;
    ASSERT_GE(quietPeer, 0);
    // One machine stops (never polled again): the host sees it go, the other stays.
    const auto stopped = Clock::now();
    ASSERT_TRUE(PollUntil({{host.get(), &hh}, {live.get(), &hl}},
                          [&] { return hh.Count(NetEvent::Kind::Disconnected) == 1; }, 4000ms));
    const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
    EXPECT_GT(seconds, 1.0);
    EXPECT_LT(seconds, 2.2);
    EXPECT_EQ(hh.events.back().peer, quietPeer);
    EXPECT_EQ(hl.Count(NetEvent::Kind::Disconnected), 0);
}

TEST(EnetLink, PollingNeverWaits) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 1, port);
    ASSERT_TRUE(host);
    std::string error;
    auto join = f.Join("127.0.0.1", port, error);  // connecting, and a host with nothing to say
    double worst = 0;
    NetEvent e;
    const auto start = Clock::now();
    for (int i = 0; i < 2000; ++i) {
        const auto t = Clock::now();
        while (host->Poll(e)) {
        }
        while (join->Poll(e)) {
        }
        worst = std::max(worst, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    EXPECT_LT(worst, 5.0);
    EXPECT_LT(total, 500.0);
}
