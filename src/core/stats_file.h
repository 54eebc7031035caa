#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

// What one knight did in one match, the counts a match keeps and the
// records add up. Time is in frames of the joust.
struct KnightCounts {
    long long frames = 0, unhorsed = 0, eggs = 0, livesJoust = 0, livesLava = 0, healEggs = 0, abilities = 0,
              teams = 0;
    bool operator==(const KnightCounts&) const = default;
};

// One character's records over every match played with it.
struct CharacterRecord {
    long long played = 0, won = 0;
    long long furthestTeam = 0;    // the furthest team reached, 1..10 (0: none yet)
    long long fastestVictory = 0;  // frames of the fastest won match (0: none yet)
    long long mostUnhorsed = 0;    // the most knights unhorsed in one match
    KnightCounts totals;
    bool operator==(const CharacterRecord&) const = default;
};

struct Records {
    std::map<std::string, CharacterRecord> characters;  // by character name
};

// stats.json, beside the save file: one JSON object
//   {"characters": {NAME: {"played": N, "won": N, "furthest_team": N,
//     "fastest_victory": FRAMES, "most_unhorsed": N,
//     "totals": {"frames", "unhorsed", "eggs", "lives_joust", "lives_lava",
//                "heal_eggs", "abilities", "teams"}}}}
// every value a whole number 0..kMaxCount; keys the game does not know, at
// any of those levels, are kept and written back.
constexpr const char* kStatsFile = "stats.json";
constexpr long long kMaxCount = 1'000'000'000'000LL;
constexpr long long kTeamsInTournament = 10;

struct RecordsRead {
    bool ok = false;
    Records records;
    std::string error;  // one line, when not ok
    std::string kept;   // the object as read (compact JSON), when ok
};
RecordsRead ParseRecords(std::string_view text);
std::string FormatRecords(const Records& r, const std::string& kept = {});

// Adds a finished match of one knight to its character's records and
// returns the records it set ("fastest victory", "most knights unhorsed",
// "furthest team"). `team`: the team the knight reached, 1..10.
std::vector<std::string> AddMatch(CharacterRecord& rec, const KnightCounts& c, bool won, long long team);

// m:ss.cc of a number of frames at 60 a second.
std::string FramesAsTime(long long frames);
