/*
 * Watches the arena's match after each frame and keeps one record per joust. FrameDone first
 * closes the record of a joust that has gone, then opens one if a joust has just started, then
 * updates the newest until a win or loss freezes it. The remaining functions read those records or
 * put them into words.
 */
#include "debug/match_clock.h"

#include "core/match_state.h"
#include "core/runtime.h"

namespace {
int PlayerOneSkin(const Runtime& rt) { return int(rt.g.lastskin1); }
}  // namespace

void MatchClock::FrameDone(long frame, const Runtime& rt) {
    const MatchState* m = rt.match;
    // A joust is over for the clock when the arena has no match, the match is not started, or
    // another match object has taken its place.
    if (inJoust_ && (!m || !m->started || m != match_)) {
        inJoust_ = false;
        MatchTime& left = matches_.back();
        // A match won or lost was counted when its result came, so only one left early is closed
        // here and closed_ rises once per match.
        if (left.result == MatchTime::Result::Unfinished) {
            left.endFrame = frame;
            ++closed_;
        }
    }
    match_ = m;
    if (!m || !m->started) return;
    if (!inJoust_) {
        inJoust_ = true;
        MatchTime t;
        t.startFrame = frame;
        t.skin = PlayerOneSkin(rt);
        matches_.push_back(t);
    }
    MatchTime& t = matches_.back();
    // The joust can stay started after its result; the frozen record then keeps its time, and no
    // second one is opened while inJoust_ holds.
    if (t.result != MatchTime::Result::Unfinished) return;
    // The match's own count, as its statistics and its timer have it.
    t.frames = m->JoustFrames();
    while (int(t.splits.size()) < m->teamsbeaten) t.splits.push_back(t.frames);
    t.teamsBeaten = m->teamsbeaten;
    if (m->win || m->lost) {
        t.result = m->win ? MatchTime::Result::Won : MatchTime::Result::Lost;
        // The victory beats the last team, which the tournament's count never shows.
        if (m->win) {
            t.splits.push_back(t.frames);
            // With nine teams counted and nine splits, the victory adds a tenth split and the
            // count becomes 10.
            t.teamsBeaten = int(t.splits.size());
        }
        t.endFrame = frame;
        ++closed_;
    }
}

const MatchTime* MatchClock::Running() const {
    if (!inJoust_ || matches_.empty() || matches_.back().result != MatchTime::Result::Unfinished) return nullptr;
    return &matches_.back();
}

const char* ResultName(MatchTime::Result r) {
    switch (r) {
        case MatchTime::Result::Won: return "won";
        case MatchTime::Result::Lost: return "lost";
        case MatchTime::Result::Unfinished: break;
    }
    return "unfinished";
}

std::string MatchLine(const MatchTime& m) {
    std::string line = ResultName(m.result);
    line += m.result == MatchTime::Result::Unfinished ? " at " : " in ";
    line += ClockText(m.frames) + " (" + std::to_string(m.frames) + " frames in the joust), " +
            std::to_string(m.teamsBeaten) + (m.teamsBeaten == 1 ? " team" : " teams") + " beaten";
    return line;
}
