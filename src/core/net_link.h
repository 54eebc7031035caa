#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A link to the other machines of an online match, as the game sees it: a
// set of connected peers, datagrams sent to one of them on a channel, and
// what arrived, polled between frames (no call waits for the network).
// ENet carries it in the game (platform/); the tests use links in memory.
enum class NetChannel : uint8_t {
    Input = 0,    // unreliable and unsequenced: each packet repeats the last frames
    Control = 1,  // reliable and in order: joining, the select screen, start, leave, checkpoints
};
constexpr int kNetChannels = 2;

// The port a host listens on unless told another (UDP); LAN hosts answer
// searches on the next one.
constexpr uint16_t kDefaultNetPort = 27960;
constexpr uint16_t kDiscoveryPortOffset = 1;
// The largest datagram either side accepts; anything longer is dropped unread.
constexpr size_t kMaxNetPacketBytes = 1200;

struct NetEvent {
    enum class Kind { Connected, Disconnected, Received };
    Kind kind = Kind::Received;
    int peer = 0;  // the link's own number for the other side, stable while connected
    NetChannel channel = NetChannel::Input;
    std::vector<uint8_t> data;  // kept by the caller from poll to poll, so its room is reused
};

class NetLink {
public:
    virtual ~NetLink() = default;
    // The next thing that happened, if any; false when nothing is waiting.
    virtual bool Poll(NetEvent& e) = 0;
    // Queues a datagram (sent at the next Flush or Poll); an empty one, one
    // longer than kMaxNetPacketBytes or one to a peer that is gone is dropped.
    virtual void Send(int peer, NetChannel ch, const uint8_t* data, size_t size) = 0;
    virtual void Flush() = 0;
    // Ends the connection with a peer (it sees Disconnected).
    virtual void Drop(int peer) = 0;
    // The measured round trip to a peer in milliseconds (0 before any is measured).
    virtual double RoundTripMs(int peer) const = 0;
    // The other side's address, for messages ("192.168.1.7:27960").
    virtual std::string Address(int peer) const = 0;
    // Hosting: what machines searching the local network are told (the
    // session's name, its free seats, whether it asks a password); until
    // told, the machine's name and the free connections. Joining: ignored.
    virtual void Announce(const std::string& name, int freeSeats, bool password) {
        (void)name, (void)freeSeats, (void)password;
    }
    // Joining: why the connection ended before it opened, when the link knows
    // (a host name that could not be found); empty otherwise.
    virtual std::string Problem() const { return ""; }
    // Datagrams this link refused to send or dropped unread (empty, too long,
    // on no channel, to or from no peer), for the counts of dropped packets.
    virtual long Refused() const { return 0; }
};

// A host found on the local network by a search.
struct FoundHost {
    std::string address;  // "IP:PORT" to join
    std::string name;     // the host's player name or machine name
    int freeSeats = 0;
    bool password = false;
    bool operator==(const FoundHost&) const = default;
};

// Looks for hosts on the local network: a broadcast now and then, the answers
// polled (never waited for).
class LanSearch {
public:
    virtual ~LanSearch() = default;
    // The hosts that answered so far (a host not heard from for a while drops out).
    virtual const std::vector<FoundHost>& Poll() = 0;
};

// Opens links: the platform's (ENet) in the game, links in memory in tests.
class NetFactory {
public:
    virtual ~NetFactory() = default;
    // Listens on `port` for up to `peers` machines, and answers searches on
    // the port after it; null with a one-line `error` (the port in use...).
    virtual std::unique_ptr<NetLink> Host(uint16_t port, int peers, std::string& error) = 0;
    // Connects to a host ("name-or-IP", port); the link reports Connected or
    // Disconnected (peer 0) later. Null with `error` when the host cannot be
    // looked for at all; a name looked up without waiting that is not found
    // ends in Disconnected, with the link's Problem() saying so.
    virtual std::unique_ptr<NetLink> Join(const std::string& host, uint16_t port, std::string& error) = 0;
    virtual std::unique_ptr<LanSearch> Search(uint16_t port, std::string& error) = 0;
};

// "HOST", "HOST:PORT", "[v6]:PORT": the host and the port (kDefaultNetPort
// when none); false for anything else (an empty host, a port out of range).
bool ParseNetAddress(const std::string& text, std::string& host, uint16_t& port);
