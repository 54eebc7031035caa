#pragma once

// The abilities a character holds. The game's texts name them by key
// ("chickenhop", "joustsmash"); inside the code they are these values.
enum class Passive {
    ChickenHop,     // "chickenhop": a super flap just after landing or near the lava
    Speedy,         // "speedy": faster and a little lighter on the flap
    RiskReward,     // "riskreward": almost no bump, every contact unhorses one side
    Sturdy,         // "sturdy": seven lives
    Determination,  // "determination": beating a knight makes the active ready
    HeatSeeker,     // "heatseeker": the active recharges fast near the lava
    All,            // "all": every passive at once
    Nothing,        // "nothing"
};

enum class Active {
    JoustSmash,    // "joustsmash": a stomp downward
    EggGrab,       // "egggrab": every egg on the board caught at once
    PredatorFall,  // "predatorfall": a fall back in from high above
    ValkyrieJump,  // "valkyriejump": a very high jump
    Dashing,       // "dashing": a dash forward
    Nothing,       // "nothing"
};

// The text key of an ability, as the trace and the ability texts know it.
const char* KeyOf(Passive p);
const char* KeyOf(Active a);
