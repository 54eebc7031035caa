/*
 * Makes the game's ENet links and LAN searches, and gives a share of one ENet runtime to whatever
 * it makes; without that runtime its calls return null. Hosting binds the given port and pairs the
 * link with a search answerer. Joining opens a socket for a single peer and connects at once to a
 * numeric address. A name goes to a detached thread instead, and the link collects the answer from
 * the shared NameLookup while it is polled.
 */
#include "platform/enet_factory.h"

#include <enet/enet.h>

#include <thread>

#include "platform/enet_link.h"
#include "platform/lan_search.h"

EnetFactory::EnetFactory()
    : searchTargets{EnetLanSearch::kBroadcast, EnetLanSearch::kThisMachine},
      lookUp([](const std::string& name, uint32_t& host) {
          ENetAddress a{};
          if (enet_address_set_host(&a, name.c_str()) != 0) return false;
          host = a.host;
          return true;
      }),
      rt_(EnetRuntime::Open(error_)) {}

std::unique_ptr<NetLink> EnetFactory::Host(uint16_t port, int peers, std::string& error) {
    if (!rt_) {
        error = error_;
        return nullptr;
    }
    // ENet refuses a larger peer count too, but its null would then be reported below as a port
    // already in use.
    if (peers < 1 || peers > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
        error = "a host needs room for 1 to " + std::to_string(ENET_PROTOCOL_MAXIMUM_PEER_ID) + " machines";
        return nullptr;
    }
    const ENetAddress any{ENET_HOST_ANY, port};
    ENetHost* host = enet_host_create(&any, size_t(peers), kNetChannels, 0, 0);
    if (!host) {
        error = "cannot listen on UDP port " + std::to_string(port) + " (is another program using it?)";
        return nullptr;
    }
    return std::make_unique<EnetLink>(rt_, host, LanAnswerer::Open(rt_, port));
}

std::unique_ptr<NetLink> EnetFactory::Join(const std::string& hostName, uint16_t port, std::string& error) {
    if (!rt_) {
        error = error_;
        return nullptr;
    }
    if (hostName.empty()) {
        error = "no host to join";
        return nullptr;
    }
    ENetHost* host = enet_host_create(nullptr, 1, kNetChannels, 0, 0);
    if (!host) {
        error = "cannot open a UDP port to join from";
        return nullptr;
    }
    // From here the link owns the ENet host, so the early return below destroys it along with the
    // link.
    auto link = std::make_unique<EnetLink>(rt_, host, nullptr);
    ENetAddress to{};
    to.port = port;
    if (enet_address_set_host_ip(&to, hostName.c_str()) == 0) {
        ENetPeer* peer = enet_host_connect(host, &to, kNetChannels, 0);
        if (!peer) {
            error = "cannot start connecting to " + hostName;
            return nullptr;
        }
        link->Connecting(peer, hostName + ":" + std::to_string(port));
        return link;
    }
    // The lookup owns what it shares with the link: a link closed before the
    // answer leaves the thread to end on its own.
    auto lookup = std::make_shared<NameLookup>();
    lookup->name = hostName;
    // The thread works on copies of the shared pointer and of lookUp, so it needs neither the link
    // nor this factory to stay alive. The slow call runs before the lock is taken: the link takes
    // the same lock when polled and must not wait. Setting done under the lock, together with the
    // result, keeps a half-written answer from being read.
    std::thread([lookup, look = lookUp] {
        uint32_t found = 0;
        const bool ok = look(lookup->name, found);
        std::lock_guard<std::mutex> held(lookup->lock);
        lookup->found = ok;
        lookup->host = found;
        lookup->done = true;
    }).detach();
    link->Resolving(lookup, port);
    return link;
}

std::unique_ptr<LanSearch> EnetFactory::Search(uint16_t port, std::string& error) {
    if (!rt_) {
        error = error_;
        return nullptr;
    }
    return EnetLanSearch::Open(rt_, port, searchTargets, error);
}
