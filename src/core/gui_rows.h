#pragma once

// The rows of the match display, the player's at the top left and the enemy
// knights' at the top right: a name beside the eggs of its lives.
constexpr double kRowEggStep = 15;       // pixels from one egg to the next
constexpr double kRowEggHalfWidth = 8;   // an egg's half width about its origin
constexpr double kRowNameGap = 6;        // pixels kept free between a name and the nearest egg
