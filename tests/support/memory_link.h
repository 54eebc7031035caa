#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/net_link.h"

// Several machines of an online match in one process, for tests: links that
// carry datagrams in memory, with a delay counted in ticks, Input datagrams
// lost at a given rate (from a seeded source, so a test's run is the same
// every time), and machines that can be killed.
//
//     MemoryNet net(seed);
//     net.delayTicks = 3;                     // each way
//     net.lossPercent = 5;                    // of Input datagrams
//     auto host = net.Machine("host").Host(kDefaultNetPort, 3, error);
//     auto join = net.Machine("ada").Join("host", kDefaultNetPort, error);
//     for (;;) { ...poll, send...; net.Tick(); }   // a tick per frame
//
// A datagram sent (queued by Send, let go by Flush, Poll or Tick) at tick T can be
// polled from tick T + delayTicks (Input: up to jitterTicks more, so Input
// datagrams may overtake each other). Control datagrams are never lost and
// keep their order; a Disconnected comes after the Control datagrams sent
// before it. Connecting takes delayTicks: both sides see Connected then. A
// join to a machine that does not listen there, or a full host, sees
// Disconnected after twice the delay. Searches find every listening link on
// the port, with what it announced (or the machine's name and its free
// connections). Links must be closed before the MemoryNet that made them.
class MemoryNet {
public:
    explicit MemoryNet(uint64_t seed = 1);
    ~MemoryNet();
    MemoryNet(const MemoryNet&) = delete;
    MemoryNet& operator=(const MemoryNet&) = delete;

    int delayTicks = 0;
    int jitterTicks = 0;    // Input datagrams only
    int lossPercent = 0;    // Input datagrams only, 0 .. 100
    double msPerTick = 1000.0 / 60;  // for RoundTripMs: twice the delay

    // The machine of that name (made at the first call): its factory opens
    // links from it. Joins name the host machine by this name.
    NetFactory& Machine(const std::string& name);
    // One tick on: what was sent and not yet let go leaves first, and what is
    // due by the new tick can be polled.
    void Tick();
    uint64_t Now() const { return now_; }
    // The machine stops: nothing more goes to or from it, and after
    // `afterTicks` every peer of its links, and its links themselves, see
    // Disconnected (as a peer that stops answering times out).
    void Kill(const std::string& machine, int afterTicks);
    // A killed machine may open links again (its old ones stay dead).
    void Revive(const std::string& machine);

    struct Counts {
        long sent = 0;       // datagrams let go
        long lost = 0;       // Input datagrams lost on the way
        long refused = 0;    // longer than kMaxNetPacketBytes, or to no peer
    } counts;

    // What the links share; the links' own business.
    struct Link;
    struct Item {
        NetEvent::Kind kind = NetEvent::Kind::Received;
        int slot = 0;
        uint32_t generation = 0;  // of the slot when sent: a slot used again ignores the old connection's
        NetChannel channel = NetChannel::Input;
        std::vector<uint8_t> data;
    };
    void Deliver(Link* to, uint64_t due, Item item);
    uint64_t Due(NetChannel ch);
    bool Lost(NetChannel ch);
    bool Dead(const std::string& machine) const;
    Link* Find(int id) const;
    int Register(Link* l);
    void Forget(Link* l);
    Link* Listener(const std::string& machine, uint16_t port) const;
    std::vector<Link*> Listeners(uint16_t port) const;

private:
    struct Factory;
    std::map<std::string, std::unique_ptr<Factory>> machines_;
    std::map<std::string, bool> dead_;
    std::map<int, Link*> links_;
    int nextId_ = 1;
    uint64_t now_ = 0;
    uint64_t seq_ = 0;
    std::mt19937_64 rng_;
};
