/*
 * Builds a replay from the final frames an online match hands over. Take is called repeatedly: the
 * first call with a match fills the header from its Start and clears the body, and each call then
 * appends the frames that have become final. Text joins header, body and end line at any time.
 */
#include "debug/online_recording.h"

#include "app/online_match.h"
#include "app/online_start.h"
#include "debug/online_trace.h"

OnlineRecording::OnlineRecording(ReplayFile start) : start_(std::move(start)) {
    start_.sections = onlinetrace::SharedSections();
}

void OnlineRecording::Take(OnlineMatch* match, int self) {
    if (!match) {
        // The text is kept when the match goes away, so the replay can still be read until another
        // begins.
        inMatch_ = false;
        return;
    }
    if (!inMatch_) {
        // A match begun (or begun again after coming back: it plays from its first frame).
        inMatch_ = true;
        const Start& s = match->MatchStart();
        start_.online = true;
        start_.onlineSelf = self;
        start_.onlineSeed = s.seed;
        start_.onlineSeats.clear();
        // Seats are written in player order, from 1 up, whatever their order in the Start.
        for (size_t p = 1; p <= s.seats.size(); ++p)
            for (const WireSeat& w : s.seats)
                if (size_t(w.player) == p) start_.onlineSeats.push_back({w.peer, w.local, w.skin});
        start_.onlineSets.clear();
        for (const auto& set : s.sets)
            if (SharedOption(set.first)) start_.onlineSets.push_back(set);
        body_.clear();
        frames_ = 0;
    }
    for (const OnlineMatch::FinalFrame& f : match->TakeFinalFrames()) {
        body_ += ReplayEventLines(long(f.frame), f.events);
        if (!f.hashes.empty()) {
            std::vector<uint32_t> h;
            // The hashes come by name; they are put in the order of the header's sections, as a
            // check line carries no names here.
            for (const std::string& name : start_.sections)
                for (const auto& [section, value] : f.hashes)
                    if (section == name) h.push_back(value);
            // If a section has no hash, the check line is left out, since its values would no
            // longer line up.
            if (h.size() == start_.sections.size()) body_ += ReplayCheckLine(long(f.frame), h);
        }
        frames_ = long(f.frame) + 1;
    }
}

std::string OnlineRecording::Text() const { return ReplayHeaderText(start_) + body_ + ReplayEndLine(frames_); }
