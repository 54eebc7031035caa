#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/net_link.h"
#include "platform/enet_runtime.h"
#include "platform/lan_search.h"

struct _ENetHost;
struct _ENetPeer;

// A host's name being looked up on a thread of its own (a lookup may ask the
// network and take seconds; no frame waits for it). The thread fills it.
struct NameLookup {
    std::mutex lock;
    std::string name;
    bool done = false, found = false;
    uint32_t host = 0;  // IPv4, network byte order, as ENet keeps it
};

// A NetLink over ENet: channel Input unreliable and unsequenced, Control
// reliable and in order. Peers are numbered by their place in the ENet host
// (a joining link's host is peer 0). Poll and Flush never wait.
//
// A peer is reported Disconnected once nothing at all has come from it for
// kSilentMs: an idle link sends an empty Input datagram every kHeartbeatMs
// so that silence means a peer gone, not a quiet one (ENet's own timeouts,
// a little longer, are the backstop). Datagrams longer than
// kMaxNetPacketBytes are refused on sending and dropped unread on receipt.
class EnetLink final : public NetLink {
public:
    static constexpr int kSilentMs = 1500;
    static constexpr int kHeartbeatMs = 100;

    // Takes the host; `answerer` (hosting, may be null) answers LAN searches.
    EnetLink(std::shared_ptr<EnetRuntime> rt, _ENetHost* host, std::unique_ptr<LanAnswerer> answerer);
    ~EnetLink() override;
    EnetLink(const EnetLink&) = delete;
    EnetLink& operator=(const EnetLink&) = delete;
    // A joining link: peer 0 is the connection under way to `target` ("HOST:PORT").
    void Connecting(_ENetPeer* peer, const std::string& target);
    // A joining link whose host's name is still being looked up; it connects once found.
    void Resolving(std::shared_ptr<NameLookup> lookup, uint16_t port);

    bool Poll(NetEvent& e) override;
    void Send(int peer, NetChannel ch, const uint8_t* data, size_t size) override;
    void Flush() override;
    void Drop(int peer) override;
    double RoundTripMs(int peer) const override;
    std::string Address(int peer) const override;
    void Announce(const std::string& name, int freeSeats, bool password) override;
    std::string Problem() const override { return problem_; }

    long Refused() const override { return refused_; }
    uint16_t Port() const;                     // the local port (hosting: the one listened on)

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Free, Connecting, Open };
    struct Peer {
        State state = State::Free;
        bool measured = false;  // ENet has timed a round trip
        Clock::time_point heard{}, sent{};
    };
    _ENetPeer* PeerAt(int peer) const;
    bool Watch(NetEvent& e);
    bool Looked(NetEvent& e);
    void Heartbeat();
    int FreeConnections() const;

    std::shared_ptr<EnetRuntime> rt_;
    _ENetHost* host_ = nullptr;
    std::unique_ptr<LanAnswerer> answerer_;
    std::vector<Peer> peers_;
    std::shared_ptr<NameLookup> lookup_;
    uint16_t lookupPort_ = 0;
    std::string target_, problem_;
    long refused_ = 0;
};
