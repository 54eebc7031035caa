#pragma once
#include <array>
#include <string>

#include "core/net_link.h"
#include "core/players.h"

// The session's link as the match sees it: its peer ids are the machines'
// numbers in the session (0 the host, 1 .. 3 those that joined), whatever
// numbers the link underneath gave their connections. The session polls the
// link itself and hands the match what belongs to it, so Poll here has
// nothing.
class PeerLink : public NetLink {
public:
    static constexpr int kNone = -1;
    explicit PeerLink(NetLink& link) : link_(link) { byPeer_.fill(kNone); }

    // The connection `linkId` of the link underneath is machine `peer` (kNone: forgets it).
    void Bind(int peer, int linkId);
    void Unbind(int peer) { Bind(peer, kNone); }
    // The machine of a connection, or kNone.
    int PeerOf(int linkId) const;
    int LinkIdOf(int peer) const;

    bool Poll(NetEvent&) override { return false; }
    void Send(int peer, NetChannel ch, const uint8_t* data, size_t size) override;
    void Flush() override { link_.Flush(); }
    void Drop(int peer) override;
    double RoundTripMs(int peer) const override;
    std::string Address(int peer) const override;

private:
    NetLink& link_;
    std::array<int, kMaxPlayers> byPeer_{};
};
