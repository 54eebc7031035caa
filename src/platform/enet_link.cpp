#include "platform/enet_link.h"

#include <enet/enet.h>

namespace {
// What ENet waits before it gives up on a peer by itself. A connection that
// never opens ends soon. An open one is watched by our silence rule (nothing
// at all heard for kSilentMs, though inputs and heartbeats come every few
// frames); ENet's own limit counts from a reliable message's first send, and
// its resends back off doubling, so at a 180 ms round trip and 5 % loss a
// limit of a few seconds dropped a peer that was still answering, about once
// in a long match. It is only a far backstop.
constexpr enet_uint32 kConnectMinimumMs = 2000, kConnectMaximumMs = 3000;
constexpr enet_uint32 kOpenMinimumMs = 30000, kOpenMaximumMs = 30000;
constexpr enet_uint32 kPingIntervalMs = 250;
// ENet starts every peer's round trip at this until the first is timed.
constexpr enet_uint32 kUntimedRoundTripMs = ENET_PEER_DEFAULT_ROUND_TRIP_TIME;
}  // namespace

EnetLink::EnetLink(std::shared_ptr<EnetRuntime> rt, ENetHost* host, std::unique_ptr<LanAnswerer> answerer)
    : rt_(std::move(rt)), host_(host), answerer_(std::move(answerer)), peers_(host->peerCount) {
    // ENet itself refuses longer packets, on sending and on reassembly.
    host_->maximumPacketSize = kMaxNetPacketBytes;
}

EnetLink::~EnetLink() {
    enet_host_flush(host_);  // what was queued (a goodbye) leaves first
    for (size_t i = 0; i < peers_.size(); ++i)
        if (peers_[i].state != State::Free) enet_peer_disconnect_now(&host_->peers[i], 0);
    enet_host_flush(host_);
    enet_host_destroy(host_);
}

void EnetLink::Connecting(ENetPeer* peer, const std::string& target) {
    const size_t i = size_t(peer - host_->peers);
    peers_[i] = {State::Connecting, false, Clock::now(), Clock::now()};
    target_ = target;
    enet_peer_timeout(peer, 0, kConnectMinimumMs, kConnectMaximumMs);
}

void EnetLink::Resolving(std::shared_ptr<NameLookup> lookup, uint16_t port) {
    peers_[0].state = State::Connecting;
    lookup_ = std::move(lookup);
    lookupPort_ = port;
}

// The name looked up: connecting begins, or the link ends with the reason.
bool EnetLink::Looked(NetEvent& e) {
    if (!lookup_) return false;
    std::string name;
    bool found = false;
    ENetAddress to{};
    {
        std::lock_guard<std::mutex> held(lookup_->lock);
        if (!lookup_->done) return false;
        name = lookup_->name;
        found = lookup_->found;
        to.host = lookup_->host;
    }
    lookup_.reset();
    to.port = lookupPort_;
    const std::string target = name + ":" + std::to_string(lookupPort_);
    if (found) {
        if (ENetPeer* peer = enet_host_connect(host_, &to, kNetChannels, 0)) {
            Connecting(peer, target);
            return false;
        }
        problem_ = "cannot start connecting to " + target;
    } else {
        problem_ = "cannot find the host " + name;
    }
    peers_[0].state = State::Free;
    e.kind = NetEvent::Kind::Disconnected;
    e.peer = 0;
    e.data.clear();
    return true;
}

ENetPeer* EnetLink::PeerAt(int peer) const {
    if (peer < 0 || size_t(peer) >= peers_.size() || peers_[size_t(peer)].state != State::Open) return nullptr;
    return &host_->peers[peer];
}

int EnetLink::FreeConnections() const {
    int n = 0;
    for (const Peer& p : peers_) n += p.state == State::Free;
    return n;
}

bool EnetLink::Poll(NetEvent& e) {
    if (answerer_) answerer_->Poll(FreeConnections());
    if (Looked(e) || Watch(e)) return true;
    ENetEvent ev;
    while (enet_host_service(host_, &ev, 0) > 0) {
        const int i = int(ev.peer - host_->peers);
        Peer& p = peers_[size_t(i)];
        switch (ev.type) {
            case ENET_EVENT_TYPE_CONNECT:
                p = {State::Open, false, Clock::now(), Clock::now()};
                enet_peer_timeout(ev.peer, 0, kOpenMinimumMs, kOpenMaximumMs);
                enet_peer_ping_interval(ev.peer, kPingIntervalMs);
                e.kind = NetEvent::Kind::Connected;
                e.peer = i;
                e.data.clear();
                return true;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (p.state == State::Free) continue;  // one we dropped ourselves
                if (p.state == State::Connecting) problem_ = "no answer from " + target_;
                p.state = State::Free;
                e.kind = NetEvent::Kind::Disconnected;
                e.peer = i;
                e.data.clear();
                return true;
            case ENET_EVENT_TYPE_RECEIVE: {
                ENetPacket* packet = ev.packet;
                const bool ok = p.state == State::Open && ev.channelID < kNetChannels &&
                                packet->dataLength <= kMaxNetPacketBytes;
                if (ok) p.heard = Clock::now();
                if (!ok) ++refused_;
                // An empty Input datagram is a heartbeat: heard, nothing to read.
                if (!ok || packet->dataLength == 0) {
                    enet_packet_destroy(packet);
                    continue;
                }
                e.kind = NetEvent::Kind::Received;
                e.peer = i;
                e.channel = NetChannel(ev.channelID);
                e.data.assign(packet->data, packet->data + packet->dataLength);
                enet_packet_destroy(packet);
                return true;
            }
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    Heartbeat();
    return false;
}

// A peer silent for too long is gone; ENet is told to forget it at once.
bool EnetLink::Watch(NetEvent& e) {
    const Clock::time_point now = Clock::now();
    for (size_t i = 0; i < peers_.size(); ++i) {
        Peer& p = peers_[i];
        if (p.state != State::Open) continue;
        ENetPeer* peer = &host_->peers[i];
        if (!p.measured && (peer->roundTripTime != kUntimedRoundTripMs || peer->roundTripTimeVariance != 0))
            p.measured = true;
        if (now - p.heard < std::chrono::milliseconds(kSilentMs)) continue;
        enet_peer_disconnect_now(peer, 0);
        p.state = State::Free;
        e.kind = NetEvent::Kind::Disconnected;
        e.peer = int(i);
        e.data.clear();
        return true;
    }
    return false;
}

void EnetLink::Heartbeat() {
    const Clock::time_point now = Clock::now();
    bool any = false;
    for (size_t i = 0; i < peers_.size(); ++i) {
        Peer& p = peers_[i];
        if (p.state != State::Open || now - p.sent < std::chrono::milliseconds(kHeartbeatMs)) continue;
        ENetPacket* packet = enet_packet_create(nullptr, 0, ENET_PACKET_FLAG_UNSEQUENCED);
        if (enet_peer_send(&host_->peers[i], uint8_t(NetChannel::Input), packet) != 0) enet_packet_destroy(packet);
        p.sent = now;
        any = true;
    }
    if (any) enet_host_flush(host_);
}

void EnetLink::Send(int peer, NetChannel ch, const uint8_t* data, size_t size) {
    ENetPeer* p = PeerAt(peer);
    if (!p || size == 0 || size > kMaxNetPacketBytes || uint8_t(ch) >= kNetChannels) {
        ++refused_;
        return;
    }
    const enet_uint32 flags = ch == NetChannel::Control ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
    ENetPacket* packet = enet_packet_create(data, size, flags);
    if (!packet) return;
    if (enet_peer_send(p, uint8_t(ch), packet) != 0) {
        enet_packet_destroy(packet);
        ++refused_;
        return;
    }
    peers_[size_t(peer)].sent = Clock::now();
}

void EnetLink::Flush() { enet_host_flush(host_); }

void EnetLink::Drop(int peer) {
    ENetPeer* p = PeerAt(peer);
    if (!p) return;
    enet_peer_disconnect_later(p, 0);  // what was sent before still goes
    peers_[size_t(peer)].state = State::Free;
}

double EnetLink::RoundTripMs(int peer) const {
    const ENetPeer* p = PeerAt(peer);
    return p && peers_[size_t(peer)].measured ? double(p->roundTripTime) : 0.0;
}

std::string EnetLink::Address(int peer) const {
    const ENetPeer* p = PeerAt(peer);
    if (!p) return "";
    char ip[64] = {};
    if (enet_address_get_host_ip(&p->address, ip, sizeof ip) != 0) return "";
    return std::string(ip) + ":" + std::to_string(p->address.port);
}

void EnetLink::Announce(const std::string& name, int freeSeats, bool password) {
    if (answerer_) answerer_->Announce(name, freeSeats, password);
}

uint16_t EnetLink::Port() const {
    ENetAddress a{};
    if (enet_socket_get_address(host_->socket, &a) != 0) return 0;
    return a.port;
}
