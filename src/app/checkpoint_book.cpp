/*
 * Pairs the section hashes of this machine with those of each peer by frame number. Own and Theirs
 * only store, so the two sides of a frame may come in either order, and Compare does the matching.
 * A matched peer entry leaves its queue, while this machine's entry stays for the other peers
 * until newer ones push it out.
 */
#include "app/checkpoint_book.h"

#include <algorithm>

namespace {
// The first section the two disagree on, in `mine`'s order (then any only `theirs` has); empty when equal.
std::string FirstDifference(const CheckpointBook::Hashes& mine, const CheckpointBook::Hashes& theirs) {
    auto find = [](const CheckpointBook::Hashes& h, const std::string& name) {
        return std::find_if(h.begin(), h.end(), [&](const auto& e) { return e.first == name; });
    };
    for (const auto& [name, hash] : mine) {
        auto it = find(theirs, name);
        if (it == theirs.end() || it->second != hash) return name;
    }
    for (const auto& e : theirs)
        if (find(mine, e.first) == mine.end()) return e.first;
    return {};
}
}  // namespace

void CheckpointBook::Own(uint32_t frame, Hashes h) {
    own_.emplace_back(frame, std::move(h));
    // Compare takes the front as the oldest frame, so frames must be added in rising order.
    if (own_.size() > kKept) own_.pop_front();
}

void CheckpointBook::Theirs(int peer, uint32_t frame, Hashes h) {
    if (peer < 0 || peer >= kMaxPlayers) return;
    auto& q = theirs_[size_t(peer)];
    q.emplace_back(frame, std::move(h));
    if (q.size() > kKept) q.pop_front();
}

CheckpointBook::Difference CheckpointBook::Compare() {
    Difference d;
    for (int peer = 0; peer < kMaxPlayers; ++peer) {
        auto& q = theirs_[size_t(peer)];
        // Erasing moves the iterator on by itself; only an entry still waiting for this machine's
        // hashes is stepped over.
        for (auto it = q.begin(); it != q.end();) {
            auto mine = std::find_if(own_.begin(), own_.end(), [&](const Entry& e) { return e.first == it->first; });
            if (mine == own_.end()) {
                // Older than any kept of this machine's: it can no longer be compared.
                if (!own_.empty() && it->first < own_.front().first) it = q.erase(it);
                else ++it;
                continue;
            }
            // The earliest frame wins across peers: differences at frame 120 from peer 1 and frame
            // 60 from peer 2 report frame 60. On the same frame the lower peer number stays.
            const std::string first = FirstDifference(mine->second, it->second);
            if (first.empty()) ++equal_;
            else if (!d.found || it->first < d.frame) d = {true, it->first, peer, first};
            it = q.erase(it);
        }
    }
    return d;
}

void CheckpointBook::Forget(int peer) {
    if (peer >= 0 && peer < kMaxPlayers) theirs_[size_t(peer)].clear();
}

std::string CheckpointBook::Line(uint32_t frame, int peer, const std::string& section) {
    return "frame " + std::to_string(frame) + " differs from peer " + std::to_string(peer) + ", first in " + section;
}
