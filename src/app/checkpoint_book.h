#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/players.h"

// The checkpoints of an online match: the hashes of the shared sections of
// final frames, this machine's and those the other machines sent, compared
// frame by frame as both come in.
class CheckpointBook {
public:
    using Hashes = std::vector<std::pair<std::string, uint32_t>>;
    static constexpr size_t kKept = 16;  // checkpoints kept of each machine while their match is awaited

    void Own(uint32_t frame, Hashes h);
    void Theirs(int peer, uint32_t frame, Hashes h);

    struct Difference {
        bool found = false;
        uint32_t frame = 0;
        int peer = 0;
        std::string section;  // the first, in this machine's order
    };
    // Every pair now complete compared (and forgotten); the first difference, if any.
    Difference Compare();
    long Equal() const { return equal_; }
    // A machine gone: what it sent is no longer awaited.
    void Forget(int peer);

    // The words a desync is named in, as a replay's check names one.
    static std::string Line(uint32_t frame, int peer, const std::string& section);

private:
    using Entry = std::pair<uint32_t, Hashes>;
    std::deque<Entry> own_;
    std::array<std::deque<Entry>, kMaxPlayers> theirs_;
    long equal_ = 0;
};
