#pragma once
#include <array>
#include <string>

struct Object;
struct Runtime;

// What a player knight did that the match counts.
enum class KnightDeed { Unhorsed, EggCaught, HealEggCaught, AbilityUsed, LifeLostJoust, LifeLostLava };

// The match in progress, as the floors below the match see it: its phase,
// its progress through the tournament and the tournament table, read and
// written in place, and the events those floors raise for the match to carry
// out. The match controller (`oGame`) is a MatchState; `Runtime::match`
// points at it while the arena room runs and is null anywhere else.
struct MatchState {
    static constexpr int kWaves = 19;
    static constexpr int kKnights = 56;

    bool started = false;  // the joust has begun (false in the select phase)
    bool win = false;      // the tournament is won
    bool lost = false;     // the player knight is out of lives
    double drawguialpha = 0, drawguialpha2 = 0;  // opacity of the in-match display / the select screen
    int wave = 0, teamsbeaten = 0;
    double newwavetime = 0;  // frames left of the new-team highlight
    double nightshader = 0;  // strength of the night shade, 0..1
    int sparduckuslives = 0;  // player knights unhorsed while the eighth team is fought
    int players = 0;          // the player knights that started the joust

    // The tournament, by wave and by knight number.
    std::array<std::string, kWaves> waveteam, wavesaying, waveloss;
    std::array<int, kWaves> waveamount{}, waveknightstart{}, wavemaxenemies{}, waveunits{};
    std::array<std::string, kKnights> knightnames, knightshortnames, knightpersonality, knightspecial,
        knightskin;
    std::array<int, kKnights> knightlives{}, knightnumber{};
    int maxwave = 0;

    // Events, carried out at once so that their effects keep their order
    // within the frame.
    // The player knight touched an enemy knight's egg.
    virtual void OnEggCaught(Object& egg) = 0;
    // Shake requests for the camera: set its countdown, or raise it to at least `rumble`.
    virtual void ShakeView(double rumble) = 0;
    virtual void ShakeViewAtLeast(double rumble) = 0;
    // Player knight `player` (its number) did something the match counts.
    virtual void OnKnightDeed(int player, KnightDeed deed) {
        (void)player;
        (void)deed;
    }
    // The last player knight is out: the match is lost (raised once).
    virtual void OnMatchLost() {}
    // The match's time in the joust so far, in frames (not the select phase,
    // not the pause, not past the victory or the defeat): the one count that
    // the statistics, the speedrun timer and the replay's time all read.
    virtual long JoustFrames() const { return 0; }

protected:
    ~MatchState() = default;
};

// What other objects ask of the match. Without a match in the room (free
// flight) the joust counts as started and nothing is won.
bool MatchStarted(const Runtime& rt);
bool MatchWon(const Runtime& rt);
// Opacity of the in-match display and of the select screen (1 and 0 without a match).
double MatchDisplayAlpha(const Runtime& rt);
double SelectScreenAlpha(const Runtime& rt);
