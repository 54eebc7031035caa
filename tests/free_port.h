#pragma once
// A UDP port on the loopback that is free now, with the one after it free
// too (a host answers searches there), for tests that start real games.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <set>

// 0 when none is found; `taken` (if given) holds ports handed out before, never handed out again.
inline uint16_t FreeUdpPortPair(std::set<uint16_t>* taken = nullptr) {
    auto bindable = [](uint16_t port, uint16_t& got) {
        int s = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        socklen_t len = sizeof a;
        const bool ok = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0;
        got = ok ? ntohs(a.sin_port) : 0;
        ::close(s);
        return ok;
    };
    for (int tries = 0; tries < 200; ++tries) {
        uint16_t port = 0, next = 0;
        if (!bindable(0, port) || port == 0 || port == 65535) continue;
        if (taken && (taken->count(port) || taken->count(uint16_t(port + 1)))) continue;
        if (!bindable(uint16_t(port + 1), next)) continue;
        if (taken) {
            taken->insert(port);
            taken->insert(uint16_t(port + 1));
        }
        return port;
    }
    return 0;
}
