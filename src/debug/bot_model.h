#pragma once
#include <string>
#include <vector>

#include "core/object.h"
#include "roster/ability_keys.h"

struct Runtime;
struct oPlayer;
struct oEnemy;
struct oEgg;

// The bot's picture of the arena and of how knights move in it: the knights'
// own flight rules (player/flight_rules.h, enemy/enemy_rules.h) without their
// effects, so that the bot can try a few ways of flying and see where each
// leads. It is a forecast, not the game: it leaves out what a knight cannot
// see coming (the next random flap countdown is its mean; a hunter keeps its
// direction).
namespace botmodel {

// The solid blocks and the two shapes the bot tests against them.
struct Arena {
    double W = 2400, H = 1200;
    std::vector<Box> walls;
    Box knight;  // a knight's box around its position
    Box egg;     // an egg's box around its position
    static Arena Read(Runtime& rt);
    bool Solid(const Box& shape, double x, double y) const;
    // The knight box at (x, y).
    Box KnightAt(double x, double y) const { return {x + knight.l, y + knight.t, x + knight.r, y + knight.b}; }
};

// The wrapped horizontal distance from a to b (-W/2 .. W/2).
double WrapDx(double a, double b, double W);

// What the bot presses in one frame.
struct Keys {
    int dir = 0;  // -1 left, 1 right
    bool flap = false, ability = false;
};

// The player knight's motion.
struct Flyer {
    double x, y, xx, yy, forcexx;
    double springjumptimer, dashtimer, maxxvel, dashsavexxvel;
    int facing;  // -1 left, 1 right
    bool respawning, touchground;
    // The knight's own values.
    double xveldefault, xvelground, jumpforce, grav, maxyvel, springjumptimerdef;
    bool superFlaps;
    Active active;
    bool abilityReady;

    static Flyer Of(const oPlayer& p);
    // One frame of the knight's update with these keys (the contact test,
    // which comes first in the knight's update, is the caller's).
    void Step(const Keys& k, const Arena& a);
};

// An enemy knight's motion, with the flap rule of its personality seen
// against where the player is now.
struct Rider {
    double x, y, xx, yy, forcexx, jumptimer;
    int dir;
    bool boss, high, inside, touchground;
    double xveldefault, xvelground, maxxvel, maxyvel, jumpforce, grav;
    double airRate;  // the flap countdown per frame in the air
    bool ghost = false;

    static Rider Of(const oEnemy& e, const oPlayer* p);
    void Step(const Arena& a);
};

// An egg as it falls, bounces out of the lava and comes to rest.
struct Egg {
    double x, y, xx, yy, timer, scale;
    bool grounded;
    static Egg Of(const oEgg& e);
    void Step(const Arena& a);
    Box BoxAt(const Arena& a) const;
};

}  // namespace botmodel
