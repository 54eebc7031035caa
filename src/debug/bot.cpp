#include "debug/bot.h"

#include <cmath>

#include "core/runtime.h"
#include "core/vk.h"
#include "enemy/enemy.h"
#include "player/player.h"

// The bot reads the board like a player looking at the screen, and answers
// with the same keys: A and D to steer, W to flap.
void Bot::Step(Runtime& rt) {
    ++frame_;
    Input& in = rt.input;
    const int kA = vk::Letter('A'), kD = vk::Letter('D'), kW = vk::Letter('W');
    if (upDown_) {
        in.KeyUp(kW);
        upDown_ = false;
    }
    oPlayer* p = rt.world.First<oPlayer>();
    const MatchState* g = rt.match;
    if (!p) return;
    if (g && !g->started) {
        // On the select screen the bot only starts the joust.
        in.KeyDown(vk::Enter);
        in.KeyUp(vk::Enter);
        return;
    }
    const double W = rt.world.RoomWidth(), H = rt.world.RoomHeight();
    // Pick a target: the nearest egg first, else the nearest enemy knight.
    double tx = p->x, ty = p->y;
    bool haveTarget = false, egg = false;
    double best = 1e18;
    rt.world.With<oEgg>([&](oEgg& e) {
        double d = std::hypot(e.x - p->x, e.y - p->y);
        if (d < best) { best = d; tx = e.x; ty = e.y - 10; haveTarget = true; egg = true; }
    });
    if (!egg) {
        rt.world.With<oEnemy>([&](oEnemy& e) {
            if (!e.insidebounds) return;
            double d = std::hypot(e.x - p->x, e.y - p->y);
            if (d < best) { best = d; tx = e.x; ty = e.y - 110; haveTarget = true; }
        });
    }
    if (!haveTarget) {
        tx = W / 2;
        ty = 500;
    }
    // Steer toward the target (the short way across a wrap counts as well).
    double dx = tx - p->x;
    if (std::fabs(dx) > W / 2) dx = dx > 0 ? dx - W : dx + W;
    bool goLeft = dx < -20, goRight = dx > 20;
    // Never meet a knight from below: back away while climbing over it.
    if (!egg && haveTarget && ty + 110 < p->y + 30 && std::fabs(dx) < 260) {
        goLeft = dx > 0;
        goRight = dx <= 0;
    }
    if (goLeft) in.KeyDown(kA); else in.KeyUp(kA);
    if (goRight) in.KeyDown(kD); else in.KeyUp(kD);
    // Flap while below the wanted height, and always out of the lava.
    bool wantUp = (p->y > ty && p->yy > -2) || p->y > H - 150;
    if (egg && p->y < ty - 40) wantUp = false;
    if (wantUp && frame_ % 4 == 0 && !p->respawningoutofbounds) {
        in.KeyDown(kW);
        upDown_ = true;
    }
}
