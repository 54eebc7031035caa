#pragma once

struct Runtime;
struct oGame;

// The warnings about progress (another copy running, a save folder that
// cannot be written, a damaged save kept aside, progress held in memory),
// shown in the game as small plates: on the title while they hold, and for a
// few seconds at the start of the next match.

// On the title, in screen space: every notice raised in this run, stacked up
// from the bottom left corner, `clear` px above it (over the link strip, when there is one).
void DrawTitleNotices(Runtime& rt, double clear);
// In the match, over its display: the start's notices at the top, fading.
void DrawMatchNotices(oGame& g);
// While the match's banners leave the start's notices no place, their time
// to show waits (called once a frame by the match).
void HoldMatchNotices(Runtime& r);

// The fade at the end of a match start's notices.
constexpr int kNoticeFadeFrames = 60;
