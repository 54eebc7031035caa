#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/match_state.h"
#include "core/stats_file.h"

struct Runtime;

// What each player knight did in this match, counted as the lower floors
// raise their events, and what it set among its character's records when
// the match ended.
struct KnightStats {
    int player = 0;          // the knight's number, 1..4 (0: no knight in this place)
    int skin = 0;            // its character's roster index
    std::string character;   // its character's name
    KnightCounts counts;
    int wave = 0;            // the wave reached, 1..19
    bool in = false;         // still in the match (lives left)
    bool won = false;
    std::vector<std::string> newRecords;  // what this match set, when it ended
};

struct MatchStats {
    static constexpr int kMaxKnights = 4;
    std::array<KnightStats, kMaxKnights> knights;
    long long frames = 0;  // the match's time in the joust
    bool ended = false;    // won or lost, and added to the records

    // The knights that started the joust, each in its place by number.
    void Start(Runtime& rt);
    // One frame of the joust (not paused, not ended): every knight still in
    // counts the frame, the wave and the teams beaten.
    void Step(Runtime& rt, int wave, int teamsbeaten);
    void Deed(int player, KnightDeed deed);
    // The match ended: every knight's counts go to its character's records,
    // written with the frame's saves.
    void End(Runtime& rt, bool won, int teamsbeaten);
    KnightStats* Of(int player);
};

// The team a knight reached, 1..10, from the teams beaten.
long long TeamReached(long long teams);
