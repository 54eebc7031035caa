/*
 * Lets games on a local network be found over UDP, beside the game's own connections. The hosting
 * side listens at a fixed offset above its game port and sends each query it accepts an answer
 * with its name, port and free seats; the searching side sends queries out about once a second and
 * gathers the answers into a list. Neither has a thread or blocks: everything happens inside the
 * two Poll methods, so answers go out and hosts appear or drop out only as long as the caller
 * keeps polling.
 */
#include "platform/lan_search.h"

#include <enet/enet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <algorithm>
#include <random>

namespace {
using namespace std::chrono_literals;
constexpr auto kAskEvery = 1000ms;    // a query this often while searching
constexpr auto kForgetAfter = 3500ms;  // a host that missed three queries' answers drops out
constexpr int kMaxDatagramsPerPoll = 64;  // a flood of datagrams waits for the next poll
constexpr int kMaxAnswersPerSecond = 20;  // more queries than a network's searches send go unanswered

ENetSocket SocketOf(int s) { return ENetSocket(s); }

// A UDP socket that never blocks, bound to `port` (0: any) on every address.
int OpenSocket(uint16_t port, bool broadcast) {
    ENetSocket s = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (s == ENET_SOCKET_NULL) return -1;
    ENetAddress any{ENET_HOST_ANY, port};
    // The poll loops read until nothing is waiting, so without the non-blocking option the last
    // read would stall the game. Sending to a broadcast address is refused by the system unless
    // the broadcast option is set.
    if (enet_socket_set_option(s, ENET_SOCKOPT_NONBLOCK, 1) != 0 ||
        (broadcast && enet_socket_set_option(s, ENET_SOCKOPT_BROADCAST, 1) != 0) || enet_socket_bind(s, &any) != 0) {
        enet_socket_destroy(s);
        return -1;
    }
    return int(s);
}

// One datagram waiting, into `buf` (a longer one is dropped by the socket
// layer as truncated): its length, 0 when none is waiting, -1 for a datagram
// that could not be read whole.
int Receive(int socket, ENetAddress& from, uint8_t* buf, size_t size) {
    ENetBuffer b;
    b.data = buf;
    b.dataLength = size;
    return enet_socket_receive(SocketOf(socket), &from, &b, 1);
}

std::string MachineName() {
    // One byte is held back because gethostname may leave a cut name without its ending zero.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return LanName(name);
}

}  // namespace

std::vector<uint32_t> InterfaceBroadcasts() {
    std::vector<uint32_t> out;
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) return out;
    for (const ifaddrs* i = all; i; i = i->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before its family
        // is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP) ||
            !(i->ifa_flags & IFF_BROADCAST) || !i->ifa_broadaddr)
            continue;
        // Kept in network byte order, as ENet keeps a host, so the values can be compared with
        // targets and sent to unchanged.
        const uint32_t b = reinterpret_cast<const sockaddr_in*>(i->ifa_broadaddr)->sin_addr.s_addr;
        if (b != 0 && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
    }
    freeifaddrs(all);
    return out;
}

namespace {

std::string Ip(const ENetAddress& a) {
    char ip[64] = {};
    if (enet_address_get_host_ip(&a, ip, sizeof ip) != 0) return "";
    return ip;
}
}  // namespace

std::unique_ptr<LanAnswerer> LanAnswerer::Open(std::shared_ptr<EnetRuntime> rt, uint16_t gamePort) {
    // Without this check the sum below would wrap round to a low port.
    if (gamePort > UINT16_MAX - kDiscoveryPortOffset) return nullptr;
    const int s = OpenSocket(uint16_t(gamePort + kDiscoveryPortOffset), false);
    if (s < 0) return nullptr;
    std::unique_ptr<LanAnswerer> a(new LanAnswerer());
    a->rt_ = std::move(rt);
    a->socket_ = s;
    a->answer_.port = gamePort;
    a->answer_.name = MachineName();
    // Drawn anew for each answerer; a search uses it to see that answers from two addresses come
    // from one host.
    a->answer_.instance = uint32_t(std::random_device{}());
    return a;
}

LanAnswerer::~LanAnswerer() { enet_socket_destroy(SocketOf(socket_)); }

// From the first call on, Poll stops overwriting the free seats with the count of free
// connections.
void LanAnswerer::Announce(const std::string& name, int freeSeats, bool password) {
    announced_ = true;
    answer_.name = LanName(name);
    answer_.freeSeats = std::clamp(freeSeats, 0, kMaxPlayers);
    answer_.password = password;
}

void LanAnswerer::Poll(int freeConnections) {
    if (!announced_) answer_.freeSeats = std::clamp(freeConnections, 0, kMaxPlayers);
    for (int i = 0; i < kMaxDatagramsPerPoll; ++i) {
        // The spare byte lets a datagram one byte too long show its real length instead of passing
        // for a query.
        uint8_t buf[kLanQueryBytes + 1];
        ENetAddress from{};
        const int n = Receive(socket_, from, buf, sizeof buf);
        if (n == 0) return;
        if (n < 0 || !IsLanQuery(buf, size_t(n))) continue;
        const auto now = std::chrono::steady_clock::now();
        // A new count starts with the first query at least a second after the last count began. Of
        // 25 queries within one count, 20 are answered and 5 are read and dropped, so they do not
        // stay queued in the socket.
        if (now - second_ >= 1s) {
            second_ = now;
            answered_ = 0;
        }
        if (answered_ >= kMaxAnswersPerSecond) continue;
        ++answered_;
        if (!EncodeLanAnswer(answer_, bytes_)) return;
        ENetBuffer b;
        b.data = bytes_.data();
        b.dataLength = bytes_.size();
        enet_socket_send(SocketOf(socket_), &from, &b, 1);
    }
}

std::unique_ptr<EnetLanSearch> EnetLanSearch::Open(std::shared_ptr<EnetRuntime> rt, uint16_t gamePort,
                                                   std::vector<std::string> targets, std::string& error) {
    if (gamePort > UINT16_MAX - kDiscoveryPortOffset) {
        error = "no search port after port " + std::to_string(gamePort);
        return nullptr;
    }
    std::unique_ptr<EnetLanSearch> s(new EnetLanSearch());
    for (const std::string& t : targets) {
        ENetAddress a{};
        if (enet_address_set_host_ip(&a, t.c_str()) != 0) {
            error = "not an address to search: " + t;
            return nullptr;
        }
        s->targets_.push_back(a.host);
        // The general broadcast address among the targets also turns on asking each interface's
        // own broadcast address.
        s->everyNetwork_ |= a.host == ENET_HOST_BROADCAST;
    }
    s->socket_ = OpenSocket(0, true);
    if (s->socket_ < 0) {
        error = "cannot open a socket to search the local network";
        return nullptr;
    }
    s->rt_ = std::move(rt);
    s->searchPort_ = uint16_t(gamePort + kDiscoveryPortOffset);
    return s;
}

EnetLanSearch::~EnetLanSearch() {
    // Open also destroys a search whose socket could not be opened, which leaves -1 here and
    // nothing to close.
    if (socket_ >= 0) enet_socket_destroy(SocketOf(socket_));
}

void EnetLanSearch::AskAt(uint32_t host) {
    const auto q = LanQuery();
    ENetAddress to{host, searchPort_};
    ENetBuffer b;
    b.data = const_cast<uint8_t*>(q.data());
    b.dataLength = q.size();
    enet_socket_send(SocketOf(socket_), &to, &b, 1);  // a network that refuses a broadcast: the others still go
}

void EnetLanSearch::Ask() {
    for (uint32_t host : targets_) AskAt(host);
    // Looked at again each time: a network may come or go while searching.
    if (everyNetwork_)
        for (uint32_t host : InterfaceBroadcasts())
            if (std::find(targets_.begin(), targets_.end(), host) == targets_.end()) AskAt(host);
}

// The list returned is the search's own and is rebuilt by later polls, so a caller that needs it
// longer must copy it.
const std::vector<FoundHost>& EnetLanSearch::Poll() {
    const Clock::time_point now = Clock::now();
    if (!asked_ || now - lastAsked_ >= kAskEvery) {
        Ask();
        asked_ = true;
        lastAsked_ = now;
    }
    bool changed = false;
    for (int i = 0; i < kMaxDatagramsPerPoll; ++i) {
        uint8_t buf[kMaxLanAnswerBytes + 1];
        ENetAddress from{};
        const int n = Receive(socket_, from, buf, sizeof buf);
        if (n == 0) break;
        LanAnswer a;
        if (n < 0 || !DecodeLanAnswer(buf, size_t(n), a)) {
            ++refused_;
            continue;
        }
        const bool loopback = (ENET_NET_TO_HOST_32(from.host) >> 24) == 127;
        // The address is the sender's, but the port comes from the answer: the datagram itself was
        // sent from the search port, not the game's.
        FoundHost h{Ip(from) + ":" + std::to_string(a.port), a.name, a.freeSeats, a.password};
        auto it = std::find_if(heard_.begin(), heard_.end(), [&](const Heard& x) { return x.instance == a.instance; });
        if (it == heard_.end()) {
            heard_.push_back({a.instance, h, loopback, now});
        } else {
            // The same host heard on this machine's own address and the network's: the network's is kept.
            if (!loopback || it->loopback) {
                it->host = h;
                it->loopback = loopback;
            }
            // An answer over either address keeps the host listed, even when its address was not
            // taken.
            it->last = now;
        }
        changed = true;
    }
    const size_t before = heard_.size();
    // A host last heard at 0 ms is still listed at 3500 ms and goes at the first poll after that.
    std::erase_if(heard_, [&](const Heard& x) { return now - x.last > kForgetAfter; });
    if (changed || heard_.size() != before) {
        found_.clear();
        for (const Heard& x : heard_) found_.push_back(x.host);
    }
    return found_;
}
