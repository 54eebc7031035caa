/*
 * Runs the texts of the victory overlay: each knight's ending in turn, then the closing text.
 * VictoryStep moves four timers, and VictoryButtonsUp reads the same state to tell when the
 * overlay may answer. timerwin0 and then timerwin run out first; after that timerwin2 is the fade
 * and timerwin3 the time a text stays.
 */
#include "match/victory.h"

#include <string>

#include "core/runtime.h"
#include "match/game.h"
#include "player/player.h"

namespace {
std::string ClosingText(Runtime& r) {
    int c = r.g.charactersbeaten, n = Globals::kRosterSize;
    std::string s = "Thanks for playing!!!\nYou completed the game with " + std::to_string(c) + " out of " +
                    std::to_string(n) + " characters!";
    if (c >= 16) s += "\n\n/// You got them all!!! ///\nThanks for playing, glad you enjoyed :)";
    else s += "\n\nTry and get them all!";
    return s;
}
// The knight whose ending is told `turn`-th (0 first), in player order.
oPlayer* KnightInTurn(Runtime& r, int turn) {
    oPlayer* found = nullptr;
    int seen = 0;
    r.world.Any<oPlayer>([&](oPlayer& p) {
        if (seen++ == turn) found = &p;
        return found != nullptr;
    });
    return found;
}
}  // namespace

bool VictoryButtonsUp(const oGame& g) {
    int n = g.rt->world.Count<oPlayer>();
    // The opacity is 1 - timerwin2 / 90, so timerwin2 has to be below 45.
    return g.textwincount >= n && 1 - g.timerwin2 / 90 > 0.5;
}

void VictoryStep(oGame& g) {
    Runtime& r = *g.rt;
    int knights = r.world.Count<oPlayer>();
    g.timerwin0 -= 1;
    if (g.timerwin0 < 0) {
        g.timerwin0 = 0;
        g.timerwin -= 1;
    }
    if (g.timerwin < 0) {
        g.timerwin = 0;
        if (g.timerwin3 > 0) {
            g.timerwin2 -= 1;
            // "error" marks that no ending has been chosen yet.
            if (g.textwin == "error")
                if (auto* p = KnightInTurn(r, g.textwincount)) g.textwin = p->win;
        } else {
            // The text fades out as this rises to 160. Opacity is gone from 90 on, so the text is
            // swapped unseen.
            g.timerwin2 += 1;
            if (g.timerwin2 >= 160) {
                g.timerwin3 = 460;
                g.textwincount += 1;
                if (g.textwincount >= knights) {
                    g.textwin = ClosingText(r);
                    // Long enough that the closing text never fades out.
                    g.timerwin3 = 1e12;
                } else if (auto* p = KnightInTurn(r, g.textwincount)) {
                    g.textwin = p->win;  // the next knight's ending
                }
            }
        }
    }
    // Only a fully shown text uses up its time: timerwin3 falls once timerwin2 has reached 0.
    if (g.timerwin2 < 0) {
        g.timerwin2 = 0;
        g.timerwin3 -= 1;
    }
}
