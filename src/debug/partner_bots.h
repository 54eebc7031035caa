#pragma once
#include <array>
#include <memory>

#include "core/players.h"

class Input;
struct Runtime;
class Pilot;

// The bot partners: for each player whose device is the bot, flies its knight
// in the joust (debug/bot_pilot.h) by pressing that player's bot buttons
// through the input, as a player presses keys. In the select phase, the
// pause and after the match they rest, with nothing held.
class PartnerBots {
public:
    PartnerBots();
    ~PartnerBots();
    void Step(Runtime& rt);
    // The same for the bot seats of `who`, pressing into `into`: an online
    // match's knights flown by the bot on this machine, whose buttons go to
    // its local input and from there to every machine.
    void Step(Runtime& rt, Input& into, const Players& who);

private:
    struct Partner {
        std::unique_ptr<Pilot> pilot;
        int held = 0;  // the steering held: -1 left, 1 right, 0 none
    };
    static void Steer(Input& in, int player, Partner& p, int dir);
    std::array<Partner, kMaxPlayers> partners_;
};
