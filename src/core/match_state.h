#pragma once
#include <string>

struct Runtime;

// What other objects ask of the match controller. Without a controller in
// the room (free flight) the joust counts as started and nothing is won.
bool MatchStarted(Runtime& rt);
bool MatchWon(Runtime& rt);
// The roster's skin key at a roster index ("player1" when out of range).
std::string SkinKeyAt(Runtime& rt, int index);
// Opacity of the in-match display and of the select screen (1 and 0 without a controller).
double MatchDisplayAlpha(Runtime& rt);
double SelectScreenAlpha(Runtime& rt);
// Every enemy egg on the board is collected as if caught, then every heal egg.
void CollectAllEggs(Runtime& rt);
