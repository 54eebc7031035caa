#pragma once
#include <string>
#include <string_view>

// A match kept in the data folder's `replays/`, as its file's name tells it:
// "000012-won-10m57.45s.replay" (its number in order, its result, its time
// in the joust to the hundredth), with ".kept" before ".replay" when the
// player marked it never to be removed. Each match has one way of writing
// its name, so the name and these fields stand for each other.
struct KeptMatch {
    enum class Result { Lost, Won, Unfinished };
    long number = 0;
    Result result = Result::Lost;
    long hundredths = 0;
    bool kept = false;

    bool operator==(const KeptMatch&) const = default;
};

// The largest number and time a name may hold (twelve digits; 999999
// minutes): beyond them a name is not the game's.
constexpr long kMaxKeptNumber = 999999999999L;
constexpr long kMaxKeptHundredths = (999999L * 60 + 59) * 100 + 99;
// How many kept matches the game's list holds, the newest first.
constexpr int kKeptListRoom = 10;

// Read strictly: false for any name that is not of the form above.
bool ParseKeptMatchName(std::string_view name, KeptMatch& out);
std::string KeptMatchName(const KeptMatch& m);
// "won", "lost" or "unfinished"; and back (false for another word).
const char* KeptResultName(KeptMatch::Result r);
bool KeptResultOf(std::string_view word, KeptMatch::Result& out);
// The name without its ending (".replay" or ".kept.replay"): the same
// whether the match is marked kept or not.
std::string KeptMatchStem(const KeptMatch& m);
