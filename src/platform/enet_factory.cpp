#include "platform/enet_factory.h"

#include <enet/enet.h>

#include "platform/enet_link.h"
#include "platform/lan_search.h"

EnetFactory::EnetFactory()
    : searchTargets{EnetLanSearch::kBroadcast, EnetLanSearch::kThisMachine}, rt_(EnetRuntime::Open(error_)) {}

std::unique_ptr<NetLink> EnetFactory::Host(uint16_t port, int peers, std::string& error) {
    if (!rt_) {
        error = error_;
        return nullptr;
    }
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
    ENetAddress to{};
    to.port = port;
    if (enet_address_set_host_ip(&to, hostName.c_str()) != 0 && enet_address_set_host(&to, hostName.c_str()) != 0) {
        error = "cannot find the host " + hostName;
        return nullptr;
    }
    ENetHost* host = enet_host_create(nullptr, 1, kNetChannels, 0, 0);
    if (!host) {
        error = "cannot open a UDP port to join from";
        return nullptr;
    }
    auto link = std::make_unique<EnetLink>(rt_, host, nullptr);
    ENetPeer* peer = enet_host_connect(host, &to, kNetChannels, 0);
    if (!peer) {
        error = "cannot start connecting to " + hostName;
        return nullptr;
    }
    link->Connecting(peer);
    return link;
}

std::unique_ptr<LanSearch> EnetFactory::Search(uint16_t port, std::string& error) {
    if (!rt_) {
        error = error_;
        return nullptr;
    }
    return EnetLanSearch::Open(rt_, port, searchTargets, error);
}
