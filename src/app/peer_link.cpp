/*
 * Keeps one table from machine number to the connection id underneath, so a call for a machine out
 * of range or not bound sends and drops nothing, and reads as 0 or an empty address.
 */
#include "app/peer_link.h"

namespace {
bool InRange(int peer) { return peer >= 0 && peer < kMaxPlayers; }
}  // namespace

void PeerLink::Bind(int peer, int linkId) {
    if (InRange(peer)) byPeer_[size_t(peer)] = linkId;
}

int PeerLink::PeerOf(int linkId) const {
    // Unbound entries hold kNone too, so without the second test a lookup of kNone would name the
    // first unbound machine.
    for (int p = 0; p < kMaxPlayers; ++p)
        if (byPeer_[size_t(p)] == linkId && linkId != kNone) return p;
    return kNone;
}

int PeerLink::LinkIdOf(int peer) const { return InRange(peer) ? byPeer_[size_t(peer)] : kNone; }

void PeerLink::Send(int peer, NetChannel ch, const uint8_t* data, size_t size) {
    if (int id = LinkIdOf(peer); id != kNone) link_.Send(id, ch, data, size);
}

void PeerLink::Drop(int peer) {
    if (int id = LinkIdOf(peer); id != kNone) link_.Drop(id);
}

double PeerLink::RoundTripMs(int peer) const {
    int id = LinkIdOf(peer);
    return id == kNone ? 0 : link_.RoundTripMs(id);
}

std::string PeerLink::Address(int peer) const {
    int id = LinkIdOf(peer);
    return id == kNone ? std::string() : link_.Address(id);
}
