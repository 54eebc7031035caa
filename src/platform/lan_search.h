#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lan_wire.h"
#include "core/net_link.h"
#include "core/players.h"
#include "platform/enet_runtime.h"

// Searching the local network for hosts, and a host's answers, over plain
// UDP datagrams on the port after the game's (ENet's socket calls): a search
// sends a query now and then to the broadcast address (and to this machine),
// a host answers each query with its name, free seats and whether it asks a
// password. Neither side ever waits: sockets are non-blocking and polled.

// The host's side: answers the queries waiting on the search port.
class LanAnswerer {
public:
    // Null when the search port cannot be had (another host on this machine
    // answers there): the host still works, it is only not found by searches.
    static std::unique_ptr<LanAnswerer> Open(std::shared_ptr<EnetRuntime> rt, uint16_t gamePort);
    ~LanAnswerer();
    LanAnswerer(const LanAnswerer&) = delete;
    LanAnswerer& operator=(const LanAnswerer&) = delete;

    void Announce(const std::string& name, int freeSeats, bool password);
    // Answers every query waiting; `freeConnections` stands for the free
    // seats until the session announces its own.
    void Poll(int freeConnections);

private:
    LanAnswerer() = default;
    std::shared_ptr<EnetRuntime> rt_;
    int socket_ = -1;
    LanAnswer answer_;
    bool announced_ = false;
    std::vector<uint8_t> bytes_;
    std::chrono::steady_clock::time_point second_{};  // the answers of this second
    int answered_ = 0;
};

// The broadcast address of each network interface that is up and has one
// (IPv4, network byte order; the loopback has none).
std::vector<uint32_t> InterfaceBroadcasts();

class EnetLanSearch final : public LanSearch {
public:
    // Where the queries go, each as "IPv4" (the search port is added). The
    // broadcast goes to every network the machine is on: to each interface's
    // own broadcast address too (a network without a route out of the machine,
    // or a second one, hears no 255.255.255.255).
    static constexpr const char* kBroadcast = "255.255.255.255";
    static constexpr const char* kThisMachine = "127.0.0.1";
    static std::unique_ptr<EnetLanSearch> Open(std::shared_ptr<EnetRuntime> rt, uint16_t gamePort,
                                               std::vector<std::string> targets, std::string& error);
    ~EnetLanSearch() override;

    const std::vector<FoundHost>& Poll() override;
    long Refused() const { return refused_; }  // datagrams that were not answers

private:
    using Clock = std::chrono::steady_clock;
    struct Heard {
        uint32_t instance = 0;
        FoundHost host;
        bool loopback = false;
        Clock::time_point last;
    };
    EnetLanSearch() = default;
    void Ask();
    void AskAt(uint32_t host);

    std::shared_ptr<EnetRuntime> rt_;
    int socket_ = -1;
    uint16_t searchPort_ = 0;
    std::vector<uint32_t> targets_;  // network byte order, as ENet keeps them
    bool everyNetwork_ = false;      // kBroadcast was among them
    Clock::time_point lastAsked_{};
    bool asked_ = false;
    std::vector<Heard> heard_;
    std::vector<FoundHost> found_;
    long refused_ = 0;
};
