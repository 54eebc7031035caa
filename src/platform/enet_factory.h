#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/net_link.h"
#include "platform/enet_runtime.h"

// The game's links to other machines: ENet over UDP. A host listens on every
// address of the machine and answers searches on the port after its own.
class EnetFactory final : public NetFactory {
public:
    EnetFactory();
    // Null when ENet could not start (every call then fails with this line).
    const std::string& Error() const { return error_; }

    std::unique_ptr<NetLink> Host(uint16_t port, int peers, std::string& error) override;
    // Starts connecting to `host`: an IPv4 address at once, a name once it is
    // looked up (on a thread of its own: a lookup may take seconds).
    std::unique_ptr<NetLink> Join(const std::string& host, uint16_t port, std::string& error) override;
    std::unique_ptr<LanSearch> Search(uint16_t port, std::string& error) override;

    // Where searches send their queries (tests keep them on this machine).
    std::vector<std::string> searchTargets;
    // Looks a host's name up (IPv4, network byte order); ENet's by default,
    // called on the lookup's own thread.
    std::function<bool(const std::string& name, uint32_t& host)> lookUp;

private:
    std::shared_ptr<EnetRuntime> rt_;
    std::string error_;
};
