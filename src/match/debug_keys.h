#pragma once

struct oGame;

// The controller's developer keys: the F1 + F3 toggle, R, F1 + F7, F1 + F8 and Y.
void DebugMatchKeys(oGame& g);
// K, L, N, M, O and P.
void DebugWorldKeys(oGame& g);
