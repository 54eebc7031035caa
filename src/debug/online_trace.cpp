/*
 * Cuts a trace state down to the sections that online machines have in common and hashes them by
 * name. Shared copies those sections and removes the fields that belong to one machine, and
 * SharedHashes runs a fresh trace state through it before hashing. A field that differs between
 * machines must be removed in Shared, or equal matches would hash differently.
 */
#include "debug/online_trace.h"

#include "debug/checkpoint.h"
#include "debug/trace.h"

namespace onlinetrace {

const std::vector<std::string>& SharedSections() {
    static const std::vector<std::string> sections = {"game", "player", "enemies", "eggs", "blocks", "spawners"};
    return sections;
}

bool IsShared(const std::string& section) {
    for (const std::string& s : SharedSections())
        if (s == section) return true;
    return false;
}

nlohmann::json Shared(const nlohmann::json& state) {
    nlohmann::json out = nlohmann::json::object();
    for (const std::string& s : SharedSections()) {
        auto it = state.find(s);
        // A section the state lacks stays out of the copy; Hashes then gives it the hash of null.
        if (it == state.end()) continue;
        out[s] = *it;
    }
    if (auto it = out.find("player"); it != out.end() && it->is_array())
        for (auto& knight : *it)
            if (knight.is_object()) knight.erase("device");
    // The victory's closing words count the characters this machine's save has beaten.
    if (auto it = out.find("game"); it != out.end() && it->is_object()) it->erase("textwin");
    return out;
}

std::vector<std::pair<std::string, uint32_t>> SharedHashes(Runtime& rt, const FrameReport& report) {
    const nlohmann::json shared = Shared(TraceState(rt, report));
    const std::vector<uint32_t> h = checkpoint::Hashes(shared, SharedSections());
    std::vector<std::pair<std::string, uint32_t>> out;
    out.reserve(h.size());
    // Hashes returns its values in the order of the names it was given, so the index pairs each
    // with its section.
    for (size_t i = 0; i < h.size(); ++i) out.emplace_back(SharedSections()[i], h[i]);
    return out;
}

}  // namespace onlinetrace
