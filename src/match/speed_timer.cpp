/*
 * Records the joust time at each beaten team, compares it with the best kept for player 1's
 * character, and draws both. SpeedTimerStep tops up the SpeedTimer's lists until they hold one
 * split for each beaten team; the two draw functions only read them. The three lists grow
 * together, so one index fits them all.
 */
#include "match/speed_timer.h"

#include <algorithm>
#include <string>

#include "core/joust_time.h"
#include "core/runtime.h"
#include "match/best_splits.h"
#include "match/game.h"

namespace {
constexpr double kTimeY = 57;        // the time's middle, under the team dots (their bar ends at 40)
constexpr double kSplitY = 82;       // the last split's line under it
constexpr long kSplitShown = 4 * 60; // frames the last split stays under the time
constexpr double kTableX = 24, kTableY = 110, kTableLine = 24;
constexpr Color kAhead{120, 230, 140}, kBehind{255, 120, 110}, kPlain{255, 243, 214};

// ClockText gets the size alone and the sign is put in front by hand; a difference of 0 reads as
// "+".
std::string Difference(long d) { return (d < 0 ? "-" : "+") + ClockText(d < 0 ? -d : d); }

// True when the split is a new best.
bool TakeSplit(oGame& g, SpeedTimer& t) {
    std::vector<long>& best = g.rt->bestSplits[size_t(std::clamp(t.skin, 0, kBestSplitSkins - 1))];
    const size_t i = t.splits.size();
    const long now = g.JoustFrames();
    t.splits.push_back(now);
    // Splits come in order, so a missing best is the next one due and the push_back below lands at
    // index i. The difference is taken before best[i] is overwritten: with a best of 3600 and a
    // time of 3500 it keeps -100, and the best becomes 3500. An equal time is no new best.
    const bool had = i < best.size();
    t.hadBest.push_back(had);
    t.againstBest.push_back(had ? now - best[i] : 0);
    if (had && best[i] <= now) return false;
    if (had) best[i] = now;
    else best.push_back(now);
    return true;
}

TextParams Line(Font f, HAlign h, Color c, double alpha) {
    TextParams p;
    p.font = f;
    p.halign = h;
    p.valign = VAlign::Middle;
    p.shadow = true;
    p.color = c;
    p.alpha = alpha;
    return p;
}
}  // namespace

void SpeedTimerStep(oGame& g) {
    SpeedTimer& t = g.speedtimer;
    if (!g.started) return;
    // -1 means not fixed yet. The character is copied once, so a later change of lastskin1 cannot
    // move this match's splits to another character's bests.
    if (t.skin < 0) {
        t.skin = g.rt->g.lastskin1;
        LoadBestSplits(*g.rt);
    }
    // The victory beats the last team, which the count of teams never shows.
    const size_t due = size_t(std::max(0, g.teamsbeaten)) + (g.win ? 1 : 0);
    // TakeSplit stands before the || so that it runs on each turn: with the operands swapped, the
    // first new best would skip it and the loop would never end. Two splits due in one frame get
    // the same time.
    bool better = false;
    while (t.splits.size() < due) better = TakeSplit(g, t) || better;
    if (better) SaveBestSplits(*g.rt);
}

void DrawSpeedTimer(oGame& g) {
    Runtime& r = *g.rt;
    // On the victory the split table takes its place (the title comes down there).
    if (!r.settings.timer || !g.started || g.win || !r.gfx->Active()) return;
    const SpeedTimer& t = g.speedtimer;
    const double xc = r.world.screenW / 2, a = std::max(g.drawguialpha, 0.0);
    const long now = g.JoustFrames();
    r.gfx->Text(xc, kTimeY, ClockText(now), Line(Font::Normal, HAlign::Center, kPlain, a));
    if (t.splits.empty() || now - t.splits.back() > kSplitShown) return;
    const size_t i = t.splits.size() - 1;
    std::string line = "TEAM " + std::to_string(i + 1) + "  " + ClockText(t.splits[i]);
    Color c = kPlain;
    // Without an earlier best the time stands alone in the plain colour; a tie takes the colour of
    // being ahead.
    if (t.hadBest[i]) {
        line += "  " + Difference(t.againstBest[i]);
        c = t.againstBest[i] <= 0 ? kAhead : kBehind;
    }
    r.gfx->Text(xc, kSplitY, line, Line(Font::Small, HAlign::Center, c, a));
}

void DrawSplitTable(oGame& g, double alpha) {
    Runtime& r = *g.rt;
    if (!r.settings.timer || !r.gfx->Active()) return;
    const SpeedTimer& t = g.speedtimer;
    r.gfx->Text(kTableX, kTableY, "SPLITS  " + ClockText(g.JoustFrames()), Line(Font::Normal, HAlign::Left, kPlain, alpha));
    for (size_t i = 0; i < t.splits.size(); ++i) {
        std::string line = std::to_string(i + 1) + ".  " + ClockText(t.splits[i]);
        Color c = kPlain;
        if (t.hadBest[i]) {
            line += "  " + Difference(t.againstBest[i]);
            c = t.againstBest[i] <= 0 ? kAhead : kBehind;
        }
        // The heading has the first line, so split 1 is drawn at 110 + 24 = 134.
        r.gfx->Text(kTableX, kTableY + kTableLine * double(i + 1), line, Line(Font::Small, HAlign::Left, c, alpha));
    }
}
