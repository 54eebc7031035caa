// The game's ENet links through the tests' UDP relay (40 ± 10 ms each way,
// 5 % lost): Control still arrives whole and in order, most Input arrives,
// the round trip is measured, and a machine the relay kills is seen leaving
// within two seconds while the other stays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/enet_factory.h"
#include "platform/enet_link.h"
#include "process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {
struct Peer {
    NetLink* link;
    std::vector<NetEvent> events;
    int Count(NetEvent::Kind k, NetChannel ch = NetChannel::Control) const {
        int n = 0;
        for (const NetEvent& e : events) n += e.kind == k && (k != NetEvent::Kind::Received || e.channel == ch);
        return n;
    }
};

bool PollUntil(std::vector<Peer*> peers, const std::function<bool()>& done, std::chrono::milliseconds limit,
               const std::function<void()>& each = [] {}) {
    const auto end = Clock::now() + limit;
    for (;;) {
        for (Peer* p : peers) {
            NetEvent e;
            while (p->link->Poll(e)) p->events.push_back(e);
        }
        if (done()) return true;
        if (Clock::now() > end) return false;
        each();
        std::this_thread::sleep_for(2ms);
    }
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(EnetRelay, ThroughDelayAndLossAKilledMachineLeavesInTime) {
    EnetFactory f;
    std::mt19937 pick{std::random_device{}()};
    std::unique_ptr<NetLink> host;
    uint16_t port = 0;
    std::string error;
    for (int attempt = 0; attempt < 20 && !host; ++attempt) host = f.Host(port = uint16_t(40000 + pick() % 20000), 2, error);
    ASSERT_TRUE(host) << error;
    const fs::path dir = fs::temp_directory_path() / ("tf_enet_relay_" + std::to_string(getpid()));
    fs::create_directories(dir);
    Child relay({TF_NET_RELAY_BINARY, "--upstream", "127.0.0.1:" + std::to_string(port), "--listen", "0", "--delay",
                 "40", "--jitter", "10", "--loss", "5", "--seed", "3", "--kill-client", "2"},
                {}, (dir / "out").string(), (dir / "err").string());
    int relayPort = 0;
    ASSERT_TRUE(relay.WaitFor(
        [&] { return std::sscanf(ReadAll(dir / "out").c_str(), "listening on %d", &relayPort) == 1; }, 5));

    // The first to join is the relay's first client; the second is the one it will kill.
    Peer h{host.get(), {}};
    auto a = f.Join("127.0.0.1", uint16_t(relayPort), error);
    Peer pa{a.get(), {}};
    ASSERT_TRUE(PollUntil({&h, &pa}, [&] { return pa.Count(NetEvent::Kind::Connected) == 1; }, 3000ms));
    auto b = f.Join("127.0.0.1", uint16_t(relayPort), error);
    Peer pb{b.get(), {}};
    ASSERT_TRUE(PollUntil({&h, &pa, &pb}, [&] { return h.Count(NetEvent::Kind::Connected) == 2; }, 3000ms));
    const int peerA = h.events[0].peer, peerB = h.events[1].peer;

    constexpr int kControl = 100, kInput = 150;
    for (int i = 0; i < kControl; ++i) {
        const uint8_t v = uint8_t(i);
        a->Send(0, NetChannel::Control, &v, 1);
        host->Send(peerA, NetChannel::Control, &v, 1);
    }
    int sentInput = 0;
    ASSERT_TRUE(PollUntil(
        {&h, &pa, &pb},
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
    PollUntil({&h, &pa, &pb}, [] { return false; }, 200ms);  // the last Input on its way
    EXPECT_GT(h.Count(NetEvent::Kind::Received, NetChannel::Input), kInput * 80 / 100);
    EXPECT_LE(h.Count(NetEvent::Kind::Received, NetChannel::Input), kInput);
    const double rtt = host->RoundTripMs(peerA);
    EXPECT_GT(rtt, 50.0);
    EXPECT_LT(rtt, 250.0);
    std::printf("round trip through the relay: %.0f ms (80 ms of delay)\n", rtt);

    // The relay kills the second machine: the host sees it go in time; the first stays.
    relay.Signal(SIGUSR1);
    const auto killed = Clock::now();
    ASSERT_TRUE(PollUntil({&h, &pa, &pb}, [&] { return h.Count(NetEvent::Kind::Disconnected) == 1; }, 4000ms));
    const double seconds = std::chrono::duration<double>(Clock::now() - killed).count();
    std::printf("a killed machine seen leaving after %.2f s\n", seconds);
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(h.events.back().peer, peerB);
    PollUntil({&h, &pa, &pb}, [] { return false; }, 300ms);
    EXPECT_EQ(h.Count(NetEvent::Kind::Disconnected), 1);
    EXPECT_EQ(pa.Count(NetEvent::Kind::Disconnected), 0);
    relay.Signal(SIGTERM);
    EXPECT_EQ(relay.Wait(5), 0);
    fs::remove_all(dir);
}
