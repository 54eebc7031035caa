#pragma once
#include <string>

struct oGame;

// A knight whose pad was unplugged waits. While the match is paused, a
// device not yet playing takes its seat with its join input (a pad's A or
// Start, a free keyboard slot's flap key): the first waiting player's, the
// lowest number. True when a press was taken so: it does nothing else.
bool TakeOverWaitingKnight(oGame& g);
// The pause's line about the waiting knights; empty when none waits.
std::string WaitingLine(const oGame& g);
// Draws that line under the pause's title.
void DrawWaitingLine(oGame& g);
