#pragma once
#include <vector>

#include "debug/bot_model.h"

struct Runtime;
struct oPlayer;

// The bot's flying in the joust. Every few frames it tries a handful of ways
// of flying (steering, how high to hold, the ability) a little more than half
// a second ahead against where the enemy knights and eggs are going, scores
// each (eggs caught, knights unhorsed, the knight's own lives, the lava, being
// above its quarry when the look-ahead ends) and flies the best one.
class Pilot {
public:
    botmodel::Keys Fly(Runtime& rt, const oPlayer& p);

private:
    struct Plan {
        int steer;  // 0 none, 1 left, 2 right, 3 toward the quarry
        int hold;   // 0 no flap, 1..3 hold a height (at, above, below the quarry's), 4 climb
        bool ability;
    };
    // What the bot is after: an egg, a knight, or (neither) a safe place to wait.
    struct Quarry {
        bool egg = false, rider = false;
        size_t index = 0;
    };
    botmodel::Keys KeysAt(const Plan& plan, int t, const botmodel::Flyer& f, int lastFlap) const;
    double Score(const Plan& plan) const;
    Quarry Pick() const;
    // The knights' and eggs' tracks ahead, the quarry and where it goes.
    void Forecast();
    // The best way of flying, and whether to use an active the look-ahead does not try.
    void Choose(const oPlayer& p);

    // This frame's picture.
    botmodel::Arena arena_;
    botmodel::Flyer me_{};
    std::vector<botmodel::Rider> riders_;
    std::vector<std::vector<botmodel::Rider>> tracks_;  // each rider, frame by frame ahead
    std::vector<botmodel::Egg> eggs_;
    std::vector<std::vector<botmodel::Egg>> eggTracks_;
    Quarry quarry_;
    double threshold_ = 40;
    std::vector<double> aimX_, aimY_, aimXX_;  // where the quarry is, frame by frame ahead

    Plan plan_{3, 1, false};
    int age_ = 1000;
    int planT_ = 0;
    bool flappedLast_ = false;
};
