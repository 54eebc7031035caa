/*
 * Holds one fixed list of sound names, built on the first call and handed out by reference, so
 * that callers share it without copying.
 */
#include "audio/game_sounds.h"

const std::vector<std::string_view>& GameSounds() {
    // The views point at string literals, which last as long as the program, so a name may be kept
    // after the call.
    static const std::vector<std::string_view> names = {
        "beep",         "loop",           "loop2",          "snAbilityReady", "snBirdscream1",
        "snBirdscream2", "snBirdscream3", "snCelebration",  "snClash1",       "snClash2",
        "snClash3",     "snCluck1",       "snCluck2",       "snCluck3",       "snCluck4",
        "snDash",       "snDisqualified1", "snDisqualified2", "snEagle",      "snEggGrab",
        "snFailfare",   "snFart",         "snFly1",         "snFly2",         "snFly3",
        "snHeal",       "snHorn",         "snIntro1",       "snIntro2",       "snJoust",
        "snJoustSmash", "snLand",         "snMenuClick",    "snNoCharge",     "snPig",
        "snPlayerBeaten", "snSkin",       "snSlash",        "snSuperJump",    "snValk",
        "snWin",
    };
    return names;
}
