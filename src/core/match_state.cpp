/*
 * Answers questions about the match through rt.match, testing the pointer first because it is null
 * outside the arena room.
 */
#include "core/match_state.h"

#include "core/runtime.h"

bool MatchStarted(const Runtime& rt) { return !rt.match || rt.match->started; }
bool MatchWon(const Runtime& rt) { return rt.match && rt.match->win; }
double MatchDisplayAlpha(const Runtime& rt) { return rt.match ? rt.match->drawguialpha : 1; }
double SelectScreenAlpha(const Runtime& rt) { return rt.match ? rt.match->drawguialpha2 : 0; }
