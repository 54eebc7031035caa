/*
 * Turns the trace state into one 32-bit hash per named section, and hashes into text and back. A
 * Sampler gathers each frame's sounds through Add; Take puts them in place of the sounds of a
 * fresh trace state, empties the store and hashes the sections the Sampler was built with. A frame
 * must be added before the Take that closes it, or its sounds fall to the next checkpoint.
 */
#include "debug/checkpoint.h"

#include <algorithm>

#include "core/frame.h"
#include "debug/trace.h"

namespace checkpoint {

const std::vector<std::string>& Sections() {
    static const std::vector<std::string> sections = {
        "room",  "globals", "settings", "focus",  "player",  "walls",   "blocks", "platforms", "sounds",
        "game",  "camera",  "effects",  "banners", "enemies", "eggs",  "healeggs",  "spawners",
        "stats", "records"};
    return sections;
}

bool KnownSection(const std::string& name) {
    const auto& s = Sections();
    return std::find(s.begin(), s.end(), name) != s.end();
}

namespace {
// FNV-1a over the section's compact JSON, folded to 32 bits: the JSON's
// number formatting is the library's own, the same with every compiler.
uint32_t Hash(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    // The upper half is mixed into the lower, so both count in the 32 bits kept.
    return uint32_t(h ^ (h >> 32));
}
}  // namespace

std::vector<uint32_t> Hashes(const nlohmann::json& state, const std::vector<std::string>& sections) {
    std::vector<uint32_t> out;
    out.reserve(sections.size());
    for (const std::string& s : sections) {
        auto it = state.find(s);
        // A missing section still takes its place in the result, so hashes and names stay paired
        // by index.
        out.push_back(Hash(it == state.end() ? std::string("null") : it->dump()));
    }
    return out;
}

void Sampler::Add(long frame, const FrameReport& report) {
    // The frame number is hashed with the sounds, so the same sound one frame later gives another
    // hash.
    if (!report.sounds.empty()) sounds_.push_back(nlohmann::json{frame, report.sounds});
}

std::vector<uint32_t> Sampler::Take(Runtime& rt) {
    // The frame's own sounds and debug output are not part of the state.
    nlohmann::json state = TraceState(rt, FrameReport{});
    state["sounds"] = std::move(sounds_);
    // Moving leaves a JSON null behind; without this reset a stretch with no sounds would hash as
    // null instead of an empty array.
    sounds_ = nlohmann::json::array();
    return Hashes(state, sections_);
}

std::string Hex(uint32_t h) {
    static const char digits[] = "0123456789abcdef";
    std::string s(8, '0');
    // Filled from the right, lowest four bits first: 0x2f becomes "0000002f".
    for (int i = 7; i >= 0; --i, h >>= 4) s[size_t(i)] = digits[h & 15];
    return s;
}

bool FromHex(const std::string& text, uint32_t& h) {
    if (text.size() != 8) return false;
    h = 0;
    for (char c : text) {
        // Upper-case digits give -1 and are refused, so each value has one spelling only.
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        h = (h << 4) | uint32_t(d);
    }
    return true;
}

}  // namespace checkpoint
