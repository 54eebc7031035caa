// The UDP relay the online tests put between their machines: each datagram
// waits the delay asked (never less), about the share asked is lost, each
// client reaches the host from a socket of its own, and a killed client's
// datagrams stop.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/relay_process.h"

using Clock = std::chrono::steady_clock;

namespace {
struct Udp {
    int fd = -1;
    sockaddr_in address{};
    Udp() {
        fd = socket(AF_INET, SOCK_DGRAM, 0);
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t len = sizeof address;
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &len);
    }
    ~Udp() { close(fd); }
    int Port() const { return ntohs(address.sin_port); }
    void SendTo(int port, const void* data, size_t size) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(port));
        sendto(fd, data, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
};

// What a datagram carries: who sent it, its number, when it left.
struct Stamp {
    int client = 0, number = 0;
    int64_t sentNs = 0;
};
int64_t NowNs() { return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count(); }

}  // namespace

TEST(NetRelay, DelaysLosesAndKillsAsAsked) {
    Udp host, a, b;
    RelayProcess relay(TF_NET_RELAY_BINARY, host.Port(),
                       {"--delay", "40", "--jitter", "10", "--loss", "20", "--seed", "5", "--kill-client", "2",
                        "--kill-after-packets", "5"});
    const int port = relay.Port();
    ASSERT_NE(port, 0) << relay.Errors();

    constexpr int kBurst = 200;
    for (int i = 0; i < kBurst; ++i) {
        const Stamp s{1, i, NowNs()};
        a.SendTo(port, &s, sizeof s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (int i = 0; i < 10; ++i) {  // the relay's second client: killed after its fifth
        const Stamp s{2, i, NowNs()};
        b.SendTo(port, &s, sizeof s);
    }
    // The host answers each datagram it gets, through the relay back to its client.
    std::vector<double> upMs, roundMs;
    std::vector<int> fromB;
    int fromAPort = 0, fromBPort = 0;
    const auto end = Clock::now() + std::chrono::milliseconds(400);
    while (Clock::now() < end) {
        Stamp s;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        while (recvfrom(host.fd, &s, sizeof s, 0, reinterpret_cast<sockaddr*>(&from), &len) == sizeof s) {
            if (s.client == 1) {
                upMs.push_back(double(NowNs() - s.sentNs) / 1e6);
                fromAPort = ntohs(from.sin_port);
            } else {
                fromB.push_back(s.number);
                fromBPort = ntohs(from.sin_port);
            }
            sendto(host.fd, &s, sizeof s, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
        while (recv(a.fd, &s, sizeof s, 0) == sizeof s) roundMs.push_back(double(NowNs() - s.sentNs) / 1e6);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(relay.Stop(), 0);

    // Never sooner than the delay less the jitter; about a fifth lost each way.
    ASSERT_FALSE(upMs.empty());
    std::sort(upMs.begin(), upMs.end());
    EXPECT_GE(upMs.front(), 30.0 - 0.5);
    EXPECT_LT(upMs[upMs.size() / 2], 70.0);  // the median: a busy machine adds a little
    EXPECT_NEAR(double(upMs.size()), kBurst * 0.8, kBurst * 0.1);
    ASSERT_FALSE(roundMs.empty());
    EXPECT_GE(*std::min_element(roundMs.begin(), roundMs.end()), 60.0 - 1.0);
    EXPECT_NEAR(double(roundMs.size()), kBurst * 0.64, kBurst * 0.12);
    // Each client from its own socket; the killed one's datagrams stop after its fifth.
    EXPECT_NE(fromAPort, fromBPort);
    for (int n : fromB) EXPECT_LT(n, 5);
    const std::string out = relay.Output();
    EXPECT_NE(out.find("relay: 2 clients; up "), std::string::npos) << out;
    EXPECT_NE(out.find(" lost, 5 killed; down "), std::string::npos) << out;
}
