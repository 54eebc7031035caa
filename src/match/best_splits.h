#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/runtime.h"

// The speedrun timer's best splits per character, kept in `splits.json`
// beside the save file: {"splits": {"0": [2187, 6059, …], …}}, a roster
// number from 0 to 15 to the best time in frames at each team beaten (1 to 10
// times, each a whole number from 0 to 2^31 − 1, never less than the one
// before). Read strictly: anything else is a damaged file.
constexpr const char* kSplitsFile = "splits.json";
using BestSplits = std::array<std::vector<long>, kBestSplitSkins>;

bool ParseBestSplits(const std::string& text, BestSplits& out, std::string& error);
std::string FormatBestSplits(const BestSplits& best);

// The file read once a run (at the first joust): a missing file is no best
// yet; a damaged or unreadable one is said in one line and never written
// over this run (the bests are then kept in memory only).
void LoadBestSplits(Runtime& rt);
// After a split that beat a best: written behind the game, with the Timer
// setting on (without it the bests are kept in memory only).
void SaveBestSplits(Runtime& rt);
