#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/checkpoint_due.h"

struct FrameReport;
struct Runtime;

// What a replay keeps of the state every so often: one short hash per section
// of the trace state, so that a replay that goes another way is caught at the
// first checkpoint after it does, and the section that went first is named.
namespace checkpoint {

// Frames between checkpoints (the last frame of a run has one as well).
constexpr long kEvery = kCheckpointEvery;
inline bool Due(long frame) { return CheckpointDue(frame); }

// The sections a recording hashes, in the order a difference is reported:
// every key of the trace state except the frame number and the debug output
// (whose lines name the machine's folders).
const std::vector<std::string>& Sections();
bool KnownSection(const std::string& name);

// The hash of each named section of `state` (a section the state lacks, such
// as `game` outside the arena, hashes as null).
std::vector<uint32_t> Hashes(const nlohmann::json& state, const std::vector<std::string>& sections);

// The checkpoints of one run, recorded or replayed alike: each frame is
// added as it ends, and at a checkpoint the state's sections are hashed.
// A sound is an event of a frame rather than a state, so at a checkpoint
// `sounds` stands for every sound started since the last one, frame by frame.
class Sampler {
public:
    explicit Sampler(std::vector<std::string> sections) : sections_(std::move(sections)) {}
    void Add(long frame, const FrameReport& report);
    // The hashes of the state now, after the frame added last.
    std::vector<uint32_t> Take(Runtime& rt);

private:
    std::vector<std::string> sections_;
    nlohmann::json sounds_ = nlohmann::json::array();
};

// Eight lower-case hex digits, and back (false for anything else).
std::string Hex(uint32_t h);
bool FromHex(const std::string& text, uint32_t& h);

}  // namespace checkpoint
