#pragma once

// The rules of an egg's fall (the bot's look-ahead follows eggs by them too).
// Distances in pixels, speeds in pixels per frame.
namespace egg_rules {

constexpr double kSideMargin = 80;         // eggs stay this far inside the side edges; they never wrap
constexpr double kLavaBounceAbove = 20;    // this close above the bottom an egg is thrown back up
constexpr double kLavaBounceSpeed = 15;    // upward
constexpr double kGravity = 0.45;          // per frame
constexpr double kAirFriction = 19.0 / 20.0;  // the share of its sideways speed an egg in the air keeps
constexpr int kBlockApproach = 100;        // pixels an egg may step toward a block in a frame
constexpr double kLifeFrames = 300;        // an egg cracks this long after it is dropped
// An egg lying on a block hops at these moments of its life (frames left),
// by these upward speeds; "lying" is a block this close below it.
struct Hop {
    double timer, speed;
};
constexpr Hop kHops[] = {{240, 3}, {180, 5}, {120, 6}, {42, 6}};
constexpr double kHopReach = 4;

}  // namespace egg_rules
