#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

struct FrameReport;
struct Runtime;

// What every machine of an online match shares of the trace state: the
// sections the rules move alike on each (the match, the knights, the enemy
// knights, the eggs, the blocks, the spawners), each knight without the
// device it listens to on its own machine. The rest (the globals and records
// of each machine's save, its settings, the camera, effects and sounds of
// what it shows and plays) is each machine's own.
namespace onlinetrace {

const std::vector<std::string>& SharedSections();
bool IsShared(const std::string& section);
// The shared sections of a trace state (a trace line read back).
nlohmann::json Shared(const nlohmann::json& state);
// The hash of each shared section after a frame, by name: an online
// match's checkpoints (OnlineMatch::Config::sharedHashes).
std::vector<std::pair<std::string, uint32_t>> SharedHashes(Runtime& rt, const FrameReport& report);

}  // namespace onlinetrace
