#pragma once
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
    // Resolves `host` (a name may ask the resolver, which can take a moment;
    // an IP address never does) and starts connecting.
    std::unique_ptr<NetLink> Join(const std::string& host, uint16_t port, std::string& error) override;
    std::unique_ptr<LanSearch> Search(uint16_t port, std::string& error) override;

    // Where searches send their queries (tests keep them on this machine).
    std::vector<std::string> searchTargets;

private:
    std::shared_ptr<EnetRuntime> rt_;
    std::string error_;
};
