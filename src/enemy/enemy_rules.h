#pragma once

// The rules of an enemy knight's flight by personality (the bot's look-ahead
// flies by them too). The friction and the pushes are every knight's
// (player/flight_rules.h).
namespace enemy_rules {

// Distances in pixels, speeds in pixels per frame. The flap countdown
// (`jumptimer`, in frames) runs down by a rate that the personality picks:
// the higher the rate, the sooner the knight flaps again.

constexpr double kEdgeGlowBand = 250;  // the edge glow warns of a knight this close to a side
constexpr double kGlowStep = 0.04;     // glow change per frame
constexpr double kGlowMax = 0.7, kBossGlowMax = 1.0;

// A player "far below" is more than this much lower than the knight.
constexpr double kFarBelow = 100;
// Hunters turn toward a player far below that is further aside than this.
constexpr double kHunterTurnSide = 50;
// A boss turns away from a higher player closer aside than this.
constexpr double kBossFlee = 500, kEliteBossFlee = 635;

// Flapping: below these heights a knight flaps when its countdown runs out;
// this close to the bottom it flaps on every frame.
constexpr double kFlapBelow = 250, kHighFlapBelow = 100, kBottomFlap = 100;
constexpr double kFlapSeconds = 0.3;  // plus one of the picks below, times 60 frames
constexpr double kFlapPicks[] = {0.25, 0.3, 0.4, 0.25, 0.3, 0.4, 0.5};  // seconds, each equally likely

// Countdown rates, frames per frame.
constexpr double kGroundRate = 0.3, kBossGroundRate = 1.5;  // standing on a block
constexpr double kBasicRate = 1;                             // "basic", and anyone without a player
constexpr double kJousterCloseRate = 2.4, kJousterBossBonus = 0.7, kJousterRate = 0.9;
constexpr double kHeighterRate = 1.65, kHeighterFarBelowRate = 0.8;
constexpr double kPredatorRate = 1.85, kPredatorFarBelowRate = 0.3;
constexpr double kEliteCloseRate = 3, kEliteBossBonus = 0.5, kEliteLungeBonus = 1, kEliteRate = 1.5;
constexpr double kEliteUnderRate = 0.15, kEliteFarBelowRate = 0.8;
// A boss low over the lava: the rate changes by (y - (H - kBossLowRef)) / kBossLowRef
// once it is lower than H - kBossLowFrom.
constexpr double kBossLowFrom = 400, kBossLowRef = 250;

// Reaches of the personalities.
constexpr double kJousterReach = 450, kBossJousterReach = 330;  // gap to the player
constexpr double kJousterHeightReach = 250;                     // height difference
constexpr double kBossSkyTop = 140, kBossSkyClear = 600;  // a jousting boss latches at the top, clears low
constexpr double kBossJoustBelow = 500;                   // below this it jousts, latched or not
constexpr double kEliteReach = 400, kEliteSideReach = 450;  // gap, and distance aside
constexpr double kEliteLungeReach = 160;                    // a boss this close lunges
constexpr double kEliteUnderSide = 200;  // a player far below and this close aside: hold back

constexpr int kBlockApproach = 150;  // pixels a knight may step toward a block in a frame

}  // namespace enemy_rules
