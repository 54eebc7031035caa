// Hosts found on the local network: a search's broadcast (kept on this
// machine's loopback) reaches a host's answerer, and the answer lists the
// host as it announced itself.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "enet_rig.h"
#include "platform/lan_search.h"

namespace {
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The loopback's broadcast address: a broadcast that never leaves the machine.
constexpr const char* kLoopbackBroadcast = "127.255.255.255";

// Whether this machine lets a program broadcast on the loopback (a sandbox may not).
bool LoopbackBroadcastWorks(std::string& why) {
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) {
        why = "no UDP socket";
        return false;
    }
    int on = 1;
    setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);  // discard: nobody listens, nothing answers
    inet_pton(AF_INET, kLoopbackBroadcast, &to.sin_addr);
    const bool ok = sendto(s, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 1;
    if (!ok) why = std::string("a broadcast to ") + kLoopbackBroadcast + " is refused here";
    close(s);
    return ok;
}

// Polls the host (which answers) and the search until the search lists a host.
std::vector<FoundHost> Search(NetLink& host, LanSearch& search, std::chrono::milliseconds limit = 3000ms) {
    const auto end = Clock::now() + limit;
    NetEvent e;
    while (Clock::now() < end) {
        while (host.Poll(e)) {
        }
        if (!search.Poll().empty()) return search.Poll();
        std::this_thread::sleep_for(2ms);
    }
    return {};
}
}  // namespace

TEST(LanSearch, ABroadcastFindsTheHostAsItAnnouncedItself) {
    std::string why;
    if (!LoopbackBroadcastWorks(why)) GTEST_SKIP() << why;
    EnetFactory f;
    f.searchTargets = {kLoopbackBroadcast};
    uint16_t port = 0;
    auto host = HostSomewhere(f, 3, port);
    ASSERT_TRUE(host);
    host->Announce("Ada's joust", 3, true);
    std::string error;
    auto search = f.Search(port, error);
    ASSERT_TRUE(search) << error;
    const std::vector<FoundHost> found = Search(*host, *search);
    const std::vector<FoundHost> expected = {{"127.0.0.1:" + std::to_string(port), "Ada's joust", 3, true}};
    EXPECT_EQ(found, expected);
    // A search on another port finds nobody (in the time two queries take).
    auto elsewhere = f.Search(uint16_t(port + 10), error);
    ASSERT_TRUE(elsewhere);
    EXPECT_TRUE(Search(*host, *elsewhere, 1200ms).empty());
}

TEST(LanSearch, UntoldAHostAnswersWithItsMachineAndFreeConnections) {
    EnetFactory f;
    f.searchTargets = {EnetLanSearch::kThisMachine};
    uint16_t port = 0;
    auto host = HostSomewhere(f, 3, port);
    ASSERT_TRUE(host);
    std::string error;
    auto search = f.Search(port, error);
    ASSERT_TRUE(search) << error;
    const std::vector<FoundHost> found = Search(*host, *search);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].address, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(found[0].freeSeats, 3);
    EXPECT_FALSE(found[0].password);
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    EXPECT_EQ(found[0].name, LanName(name));
    EXPECT_FALSE(f.Search(65535, error));  // no port after the last
    EXPECT_FALSE(error.empty());
}

TEST(LanSearch, TheBroadcastReachesEachNetworksOwnAddress) {
    // What this machine's networks are is its own affair; each one listed is a
    // broadcast address (all ones in the host part), never the loopback's.
    for (uint32_t b : InterfaceBroadcasts()) {
        const uint32_t host = ntohl(b);
        EXPECT_NE(host >> 24, 127u);
        EXPECT_EQ(host & 1u, 1u);
    }
}

TEST(LanSearch, AHostAnswersQueriesOnlyAsOftenAsSearchesAsk) {
    EnetFactory f;
    uint16_t port = 0;
    auto host = HostSomewhere(f, 3, port);
    ASSERT_TRUE(host);
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port + kDiscoveryPortOffset));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto q = LanQuery();
    // A flood of queries (as a forged source would send), and one cut short.
    for (int i = 0; i < 100; ++i) sendto(s, q.data(), q.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    sendto(s, q.data(), 4, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    NetEvent e;
    const auto end = Clock::now() + 300ms;
    while (Clock::now() < end) {
        while (host->Poll(e)) {
        }
        std::this_thread::sleep_for(2ms);
    }
    int answers = 0;
    uint8_t buf[kMaxLanAnswerBytes + 1];
    LanAnswer a;
    for (ssize_t n; (n = recv(s, buf, sizeof buf, MSG_DONTWAIT)) > 0;) {
        EXPECT_LE(size_t(n), q.size());  // never more than it was sent
        answers += DecodeLanAnswer(buf, size_t(n), a);
    }
    close(s);
    EXPECT_EQ(answers, 20);
}
