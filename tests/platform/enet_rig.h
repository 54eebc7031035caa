#pragma once
// What the tests of the ENet links share: a host on a free high port of this
// machine, and polling links until something has happened.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/enet_factory.h"

// A link and everything polled from it.
struct Polled {
    NetLink* link = nullptr;
    std::vector<NetEvent> events;
    // Events of that kind (from that peer; Received ones on that channel).
    int Count(NetEvent::Kind k, int peer = -1, NetChannel ch = NetChannel::Control) const {
        int n = 0;
        for (const NetEvent& e : events)
            n += e.kind == k && (peer < 0 || e.peer == peer) && (k != NetEvent::Kind::Received || e.channel == ch);
        return n;
    }
};

// Polls every link until `done` or the time is up (false then); `each` runs
// between rounds. A link left out is a machine that has stopped.
inline bool PollUntil(const std::vector<Polled*>& links, const std::function<bool()>& done,
                      std::chrono::milliseconds limit, const std::function<void()>& each = [] {}) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (Polled* p : links) {
            NetEvent e;
            while (p->link->Poll(e)) p->events.push_back(e);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        each();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A host on a random high port (another, if that one is taken).
inline std::unique_ptr<NetLink> HostSomewhere(EnetFactory& f, int peers, uint16_t& port) {
    std::mt19937 pick{std::random_device{}()};
    std::string error;
    for (int attempt = 0; attempt < 20; ++attempt) {
        port = uint16_t(40000 + pick() % 20000);
        if (auto link = f.Host(port, peers, error)) return link;
    }
    ADD_FAILURE() << error;
    return nullptr;
}
