#pragma once
#include <vector>

struct oGame;

// The speedrun timer: the match's time in the joust (oGame::JoustFrames, the
// statistics' count, in frames of the simulation, never the wall clock),
// split at each team beaten, each split against the character's best so far
// in this run. Taken whatever the setting; shown at the top of the screen
// with the "Timer" setting, and its table on the victory.
struct SpeedTimer {
    std::vector<long> splits;        // the time when each team was beaten
    std::vector<long> againstBest;   // each split less the best before it (0: no best yet)
    std::vector<bool> hadBest;       // whether there was a best to compare with
    int skin = -1;                   // player 1's character, fixed at the joust's start
};

// After the frame's updates: takes the splits.
void SpeedTimerStep(oGame& g);
// The time at the top of the screen, under the team dots, with the last split.
void DrawSpeedTimer(oGame& g);
// The table of splits on the victory, at the screen's left.
void DrawSplitTable(oGame& g, double alpha);
