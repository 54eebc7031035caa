// The game's ENet links through the tests' UDP relay (40 ± 10 ms each way,
// 5 % lost): Control still arrives whole and in order, most Input arrives,
// the round trip is measured, and a machine the relay kills is seen leaving
// within two seconds while the other stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "enet_rig.h"
#include "support/relay_process.h"

using namespace std::chrono_literals;

TEST(EnetRelay, ThroughDelayAndLossAKilledMachineLeavesInTime) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 2, port);
    ASSERT_TRUE(host);
    RelayProcess relay(TF_NET_RELAY_BINARY, port,
                       {"--delay", "40", "--jitter", "10", "--loss", "5", "--seed", "3", "--kill-client", "2"});
    ASSERT_NE(relay.Port(), 0) << relay.Errors();

    // The first to join is the relay's first client; the second is the one it will kill.
    std::string error;
    Polled h{host.get(), {}};
    auto a = f.Join("127.0.0.1", uint16_t(relay.Port()), error);
    Polled pa{a.get(), {}};
    ASSERT_TRUE(PollUntil({&h, &pa}, [&] { return pa.Count(NetEvent::Kind::Connected) == 1; }, 3000ms));
    auto b = f.Join("127.0.0.1", uint16_t(relay.Port()), error);
    Polled pb{b.get(), {}};
    const std::vector<Polled*> all = {&h, &pa, &pb};
    ASSERT_TRUE(PollUntil(all, [&] { return h.Count(NetEvent::Kind::Connected) == 2; }, 3000ms));
    const int peerA = h.events[0].peer, peerB = h.events[1].peer;

    constexpr int kControl = 100, kInput = 150;
    for (int i = 0; i < kControl; ++i) {
        const uint8_t v = uint8_t(i);
        a->Send(0, NetChannel::Control, &v, 1);
        host->Send(peerA, NetChannel::Control, &v, 1);
    }
    int sentInput = 0;
    ASSERT_TRUE(PollUntil(
        all,
        [&] {
            return h.Count(NetEvent::Kind::Received) == kControl && pa.Count(NetEvent::Kind::Received) == kControl &&
                   sentInput == kInput;
        },
        5000ms, [&] {
            if (sentInput < kInput) {
                const uint8_t v = 0xaa;
                a->Send(0, NetChannel::Input, &v, 1);
                ++sentInput;
            }
        }));
    std::vector<int> order;
    for (const NetEvent& e : h.events)
        if (e.kind == NetEvent::Kind::Received && e.channel == NetChannel::Control) order.push_back(e.data[0]);
    for (int i = 0; i < kControl; ++i) EXPECT_EQ(order[size_t(i)], i);
    PollUntil(all, [] { return false; }, 200ms);  // the last Input on its way
    const int input = h.Count(NetEvent::Kind::Received, peerA, NetChannel::Input);
    EXPECT_GT(input, kInput * 80 / 100);
    EXPECT_LE(input, kInput);
    const double rtt = host->RoundTripMs(peerA);
    EXPECT_GT(rtt, 50.0);
    EXPECT_LT(rtt, 250.0);
    std::printf("round trip through the relay: %.0f ms (80 ms of delay)\n", rtt);

    // The relay kills the second machine: the host sees it go in time; the first stays.
    relay.Signal(SIGUSR1);
    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(PollUntil(all, [&] { return h.Count(NetEvent::Kind::Disconnected) == 1; }, 4000ms));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - killed).count();
    std::printf("a killed machine seen leaving after %.2f s\n", seconds);
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(h.events.back().peer, peerB);
    PollUntil(all, [] { return false; }, 300ms);
    EXPECT_EQ(h.Count(NetEvent::Kind::Disconnected), 1);
    EXPECT_EQ(pa.Count(NetEvent::Kind::Disconnected), 0);
    EXPECT_EQ(relay.Stop(), 0);
}
