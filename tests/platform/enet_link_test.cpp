// The game's ENet links on this machine's loopback: a host and two joins
// carry both channels, a dropped or silent peer is seen leaving, a datagram
// too long is refused, stray datagrams come to nothing, and neither polling
// nor joining by a host's name ever waits.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "enet_rig.h"
#include "platform/enet_link.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The bytes go out without a terminating zero, so the size that arrives equals text.size(). An
// empty text would count as a refused send.
void Send(NetLink& l, int peer, NetChannel ch, const std::string& text) {
    l.Send(peer, ch, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}
std::string Text(const NetEvent& e) { return std::string(e.data.begin(), e.data.end()); }
}  // namespace

TEST(EnetLink, AHostAndTwoJoinsCarryBothChannels) {
    EnetFactory f;
    ASSERT_TRUE(f.Error().empty()) << f.Error();
    uint16_t port = 0;
    // The port comes back through this argument, and every join below uses it.
    auto host = HostSomewhere(f, 3, port);
    ASSERT_TRUE(host);
    std::string error;
    // The first host still holds the port, so a second one on it must fail, with an error that
    // names the port.
    EXPECT_FALSE(f.Host(port, 3, error));
    EXPECT_NE(error.find(std::to_string(port)), std::string::npos) << error;
    auto a = f.Join("127.0.0.1", port, error);
    auto b = f.Join("localhost", port, error);
    ASSERT_TRUE(a && b) << error;
    // Each Polled pairs a borrowed link with the events gathered from it. Events pile up until
    // cleared, so a Count covers everything since the last clear.
    Polled hh{host.get(), {}}, ha{a.get(), {}}, hb{b.get(), {}};
    const std::vector<Polled*> all = {&hh, &ha, &hb};
    // All three links are polled together because an ENet handshake moves on only while both of
    // its ends are serviced.
    ASSERT_TRUE(PollUntil(all, [&] {
        return hh.Count(NetEvent::Kind::Connected) == 2 && ha.Count(NetEvent::Kind::Connected) == 1 &&
               hb.Count(NetEvent::Kind::Connected) == 1;
    }, 3000ms));
    // A join knows its host as peer 0, which is why the joins below send to 0.
    EXPECT_EQ(ha.events[0].peer, 0);
    EXPECT_EQ(a->Address(0), "127.0.0.1:" + std::to_string(port));
    const int pa = hh.events[0].peer, pb = hh.events[1].peer;
    EXPECT_NE(pa, pb);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // alone: the join's own port is picked by the system.
    EXPECT_EQ(host->Address(pa).rfind("127.0.0.1:", 0), 0u) << host->Address(pa);

    // Control arrives whole and in order, Input arrives (nothing is lost on the loopback).
    constexpr int kEach = 50;
    // Each round puts three messages on the way to the host and two to b, one on each channel.
    // Over 50 rounds the host is due 150 and b 100.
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
    // Drops the Connected events so that the size alone can be held against 150. Nothing is polled
    // between the sends and here, so no message is lost with them. b's list is not cleared, hence
    // its counts by kind and channel.
    hh.events.clear();
    ASSERT_TRUE(PollUntil(all, [&] {
        return hh.events.size() >= 3 * kEach && hb.Count(NetEvent::Kind::Received, 0, NetChannel::Control) == kEach &&
               hb.Count(NetEvent::Kind::Received, 0, NetChannel::Input) == kEach;
    }, 3000ms));
    std::vector<std::string> fromA, fromB, toB;
    // Order is kept only within one sender's Control messages. The two joins' messages may
    // interleave, so they are split by peer before their order is checked.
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
    // No peer has the number 7 on a host made for three; asking for it gives zero.
    EXPECT_EQ(host->RoundTripMs(7), 0.0);

    // The longest datagram goes; one byte more, or none, is refused and never arrives.
    NetLink& link = *a;
    const std::vector<uint8_t> longest(kMaxNetPacketBytes, 'x'), tooLong(kMaxNetPacketBytes + 1, 'y');
    a->Send(0, NetChannel::Control, tooLong.data(), tooLong.size());
    a->Send(0, NetChannel::Input, tooLong.data(), tooLong.size());
    a->Send(0, NetChannel::Input, longest.data(), 0);
    // Two sends were too long, one on each channel, and one was empty: three refusals, and none
    // from the 250 sends before.
    EXPECT_EQ(link.Refused(), 3);
    a->Send(0, NetChannel::Control, longest.data(), longest.size());
    // Control keeps its order, so once this marker arrives, any Control message sent before it
    // would have arrived too.
    Send(*a, 0, NetChannel::Control, "end");
    hh.events.clear();
    ASSERT_TRUE(PollUntil(all, [&] {
        return !hh.events.empty() && hh.events.back().kind == NetEvent::Kind::Received && Text(hh.events.back()) == "end";
    }, 3000ms));
    // Just the longest datagram and the marker: a refused one that slipped through would make it
    // three.
    ASSERT_EQ(hh.Count(NetEvent::Kind::Received), 2);
    EXPECT_EQ(hh.events[0].data, longest);

    // Dropped by the host: that join sees it; the other stays.
    host->Drop(pa);
    ASSERT_TRUE(PollUntil(all, [&] { return ha.Count(NetEvent::Kind::Disconnected) == 1; }, 3000ms));
    EXPECT_EQ(hb.Count(NetEvent::Kind::Disconnected), 0);
    EXPECT_EQ(hh.Count(NetEvent::Kind::Disconnected), 0);  // the host dropped it: no news for the host
    // Once the link is gone, its peer has no address left.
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
    Polled hh{host.get(), {}}, hq{quiet.get(), {}}, hl{live.get(), {}};
    ASSERT_TRUE(PollUntil({&hh, &hq, &hl}, [&] {
        return hh.Count(NetEvent::Kind::Connected) == 2 && hl.Count(NetEvent::Kind::Connected) == 1 &&
               hq.Count(NetEvent::Kind::Connected) == 1;
    }, 3000ms));
    // Idle for longer than the silence allows while polled: heartbeats keep them, unseen.
    ASSERT_FALSE(PollUntil({&hh, &hq, &hl}, [&] { return hh.Count(NetEvent::Kind::Disconnected) > 0; },
                           std::chrono::milliseconds(EnetLink::kSilentMs + 500)));
    // What keeps idle links alive must stay inside the link and never reach the game as Input.
    EXPECT_EQ(hh.Count(NetEvent::Kind::Received, -1, NetChannel::Input), 0);
    EXPECT_EQ(hq.Count(NetEvent::Kind::Received, -1, NetChannel::Input), 0);
    // Both joins come from the same IP address, so the quiet one is found among the host's peers
    // by its local port. The number stays -1 if none matches.
    int quietPeer = -1;
    for (int p = 0; p < 2; ++p)
        if (host->Address(p) == "127.0.0.1:" + std::to_string(static_cast<EnetLink&>(*quiet).Port())) quietPeer = p;
    ASSERT_GE(quietPeer, 0);
    // One machine stops (never polled again): the host sees it go, the other stays.
    const auto stopped = Clock::now();
    // The quiet link is left out of the list but not destroyed, so it sends no goodbye and the
    // host has only its silence to go by.
    ASSERT_TRUE(PollUntil({&hh, &hl}, [&] { return hh.Count(NetEvent::Kind::Disconnected) == 1; }, 4000ms));
    const double seconds = std::chrono::duration<double>(Clock::now() - stopped).count();
    // The lower bound keeps a short pause from counting as leaving; the upper one allows a little
    // over the two seconds.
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
    // A poll that waited would take a millisecond or more each time; one that is
    // merely interrupted by the machine now and then does not move the median.
    std::vector<double> each;
    NetEvent e;
    const auto start = Clock::now();
    for (int i = 0; i < 2000; ++i) {
        const auto t = Clock::now();
        // One sample covers emptying both links, each polled until it has no more events.
        while (host->Poll(e)) {
        }
        while (join->Poll(e)) {
        }
        each.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    const double total = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // Puts the median at index 1000 without sorting the rest. The samples lose their order, which
    // nothing below needs.
    std::nth_element(each.begin(), each.begin() + long(each.size() / 2), each.end());
    EXPECT_LT(each[each.size() / 2], 0.5);
    // A wait of only 1 ms per round would add up to 2000 ms here, four times the limit.
    EXPECT_LT(total, 500.0);
}

TEST(EnetLink, DatagramsThatAreNotEnetsComeToNothing) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 2, port);
    ASSERT_TRUE(host);
    // A plain UDP socket gets past ENet, so the host receives bytes no ENet peer would send.
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The fixed seed gives the same datagrams on every run.
    std::mt19937 bytes{7};
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 1599 bytes, so empty datagrams can occur as well as ones longer
        // than a usual Ethernet frame.
        std::vector<uint8_t> d(size_t(bytes() % 1600));
        for (uint8_t& b : d) b = uint8_t(bytes());
        sendto(s, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(s);
    Polled h{host.get(), {}};
    // The condition is never met, so this polls for the full 100 ms; its result says nothing and
    // is ignored.
    PollUntil({&h}, [] { return false; }, 100ms);
    EXPECT_TRUE(h.events.empty());
    // The host still takes a real machine.
    std::string error;
    auto join = f.Join("127.0.0.1", port, error);
    Polled j{join.get(), {}};
    EXPECT_TRUE(PollUntil({&h, &j}, [&] { return h.Count(NetEvent::Kind::Connected) == 1; }, 3000ms));
}

TEST(EnetLink, AHostsNameIsLookedUpWithoutWaiting) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 2, port);
    ASSERT_TRUE(host);
    // A lookup that takes a while, as one asking the network may.
    f.lookUp = [](const std::string& name, uint32_t& ip) {
        // The sleep comes before the name is checked, so the failing lookup is as slow as the one
        // that succeeds.
        std::this_thread::sleep_for(300ms);
        if (name != "slow-box") return false;
        ip = htonl(INADDR_LOOPBACK);
        return true;
    };
    std::string error;
    const auto asked = Clock::now();
    auto msSinceAsked = [&] { return std::chrono::duration<double, std::milli>(Clock::now() - asked).count(); };
    auto slow = f.Join("slow-box", port, error);
    auto lost = f.Join("no-such-box", port, error);
    // Lookups made inside Join would have taken 600 ms for the two.
    EXPECT_LT(msSinceAsked(), 100.0);
    ASSERT_TRUE(slow && lost) << error;
    Polled hh{host.get(), {}}, hs{slow.get(), {}}, hl{lost.get(), {}};
    // A name that cannot be found ends as a Disconnected event with no Connected before it, the
    // same way a lost link is reported.
    ASSERT_TRUE(PollUntil({&hh, &hs, &hl}, [&] {
        return hs.Count(NetEvent::Kind::Connected) == 1 && hl.Count(NetEvent::Kind::Disconnected) == 1;
    }, 3000ms));
    // No connection can come before the 300 ms lookup ends, so a shorter time would mean the
    // replacement was not used.
    EXPECT_GE(msSinceAsked(), 300.0);
    EXPECT_EQ(hl.events[0].peer, 0);
    EXPECT_EQ(lost->Problem(), "cannot find the host no-such-box");
    EXPECT_EQ(slow->Problem(), "");
    // The address shows the IP the lookup gave, not the name that was asked for.
    EXPECT_EQ(slow->Address(0), "127.0.0.1:" + std::to_string(port));
    // An empty name fails at once, with no link and the reason in error. An unknown name gives a
    // link first and its reason later, through Problem().
    EXPECT_FALSE(f.Join("", port, error));
    EXPECT_EQ(error, "no host to join");
}

TEST(EnetLink, AJoinNobodyAnswersEndsWithItsReason) {
    EnetFactory f;
    uint16_t port = 0;
    auto nobody = HostSomewhere(f, 1, port);  // a port that was free, then closed again
    ASSERT_TRUE(nobody);
    nobody.reset();
    std::string error;
    auto join = f.Join("127.0.0.1", port, error);
    // Join succeeds even with nobody there, since the answer is awaited while polling.
    ASSERT_TRUE(join) << error;
    Polled j{join.get(), {}};
    const auto asked = Clock::now();
    // The wait is longer than the 4.5 seconds allowed below, so an ending that is slightly late
    // still gets measured.
    ASSERT_TRUE(PollUntil({&j}, [&] { return j.Count(NetEvent::Kind::Disconnected) == 1; }, 6000ms));
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    EXPECT_LT(seconds, 4.5);
    EXPECT_EQ(j.Count(NetEvent::Kind::Connected), 0);
    // With no Connected event before it, the first event is the Disconnected one, and it names
    // peer 0 like any other event of a join.
    EXPECT_EQ(j.events[0].peer, 0);
    EXPECT_EQ(join->Problem(), "no answer from 127.0.0.1:" + std::to_string(port));
}
