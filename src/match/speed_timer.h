#pragma once
#include <vector>

struct oGame;

// The speedrun timer: the time in the joust, in frames of the simulation
// (never the wall clock), split at each team beaten, each split against the
// character's best so far in this run. Counted whatever the setting; shown
// at the top of the screen with the "Timer" setting, and its table on the
// victory.
struct SpeedTimer {
    long frames = 0;                 // frames in the joust, not paused
    std::vector<long> splits;        // the time when each team was beaten
    std::vector<long> againstBest;   // each split less the best before it (0: no best yet)
    std::vector<bool> hadBest;       // whether there was a best to compare with
    int skin = -1;                   // player 1's character, fixed at the joust's start
};

// After the frame's updates: counts the frame and takes the splits.
void SpeedTimerStep(oGame& g);
// The time at the top of the screen, under the team dots, with the last split.
void DrawSpeedTimer(oGame& g);
// The table of splits on the victory, at the screen's left.
void DrawSplitTable(oGame& g, double alpha);
