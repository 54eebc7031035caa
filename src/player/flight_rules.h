#pragma once

// The constants of a knight's flight, shared by the player knight, the enemy
// knights and the bot's look-ahead, which flies by the same rules. Speeds in
// pixels per frame, distances in pixels.
namespace flight {

constexpr double kGroundFriction = 3.0 / 4.0;  // the share of the speed a knight on the ground keeps each frame
constexpr double kAirFriction = 49.0 / 50.0;   // the same in the air
constexpr double kPushDecay = 5.0 / 6.0;       // the share of a push (a bump, a dash) kept each frame
constexpr double kPushDeadZone = 0.1;          // a push this small or smaller ends

// The player knight.
constexpr double kSoftCapPull = 0.4;         // the share of the vertical speed beyond the cap taken off each frame
constexpr double kSuperFlap = 2.7;           // a super flap, in flaps
constexpr double kSuperFlapNearBottom = 50;  // every flap is super this close above the arena's bottom
constexpr double kLavaSplashNearBottom = 120;  // a flap this close above the bottom splashes the lava
constexpr double kCeiling = -200;            // the hard ceiling, above the arena's top edge
constexpr double kTopPullBelow = 200;        // the pull down starts this far below the top edge
constexpr double kTopPull = 6;               // the pull at the top edge, in gravities
constexpr double kLavaDepth = 100;           // a knight this far below the bottom edge loses a life

}  // namespace flight
