/*
 * Carries out a knight's defeat, whether by the lava or in a joust. It takes a life, then either
 * sends the knight back in from above, perhaps leaving a heal egg, or removes it; when no knight
 * remains, the match is lost. Callers must stop updating the knight when the result is true.
 */
#include "player/lives.h"

#include "core/runtime.h"
#include "core/sprites.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "player/heal_egg.h"
#include "player/player.h"
#include "roster/save.h"
#include "core/sound_place.h"

bool PlayerDie(oPlayer& p) {
    Runtime& r = *p.rt;
    World& w = r.world;
    MatchState* g = r.match;
    if (g && g->teamsbeaten == 7) g->sparduckuslives += 1;
    SaveGame(r);
    DieDust(p);
    MoveYDrawVars(p.rig, -2000);
    // Until y passes 0 this lifts the ceiling clamp, blocks flapping and lets other player knights
    // only bump it.
    p.respawningoutofbounds = true;
    ShakeCamera(r, 100);
    p.egglives -= 1;
    MakeSlash(r, p.player, true);
    p.xx = 0;
    p.yy = 0;
    r.audio->Play("snSlash", 10, false, 0.8, 1, PanAt(r, p.x));
    r.audio->Play("snPlayerBeaten", 10, false, 0.8, 1, PanAt(r, p.x));
    bool removed = false;
    // Tested after the loss: a knight with 1 life comes here with 0 and is removed.
    if (p.egglives > 0) {
        const char* scream = r.drawRng.Choose<const char*>({"snBirdscream1", "snBirdscream2", "snBirdscream3"});
        r.audio->Play(scream, 10, false, 1, r.drawRng.Range(0.8, 1.2), PanAt(r, p.x));
        if (Globals::Set(r.g.singleplayerheal)) {
            auto* e = w.Create<oPlayerEgg>(p.x, p.y, p.depth);
            e->number = p.player;
            e->image_index = p.player - 1;
            e->timer = 360;
            e->image_xscale = e->image_yscale = 1.4;
            // Matches the image scale above, so that EggSquash returns the egg to the size it had.
            e->scale = 1.4;
        }
    } else {
        const char* cry = r.drawRng.Choose<const char*>({"snDisqualified1", "snDisqualified2"});
        r.audio->Play(cry, 20, false, 0.3, r.drawRng.Range(0.9, 1.1));
        auto* b = MakeEffect(r, p.x, p.y, p.depth + 200, -1);
        b->GUI = true;
        b->enemybeaten = p.playername;
        b->rumble = 40;
        b->timer = 200;
        b->alphafadeout = 0.005;
        // Eggs of a removed knight go too, as no owner is left to heal.
        w.With<oPlayerEgg>([&](oPlayerEgg& e) {
            if (e.number == p.player) {
                BigDust(e);
                w.Destroy(&e);
            }
        });
        w.Destroy(&p);
        removed = true;
    }
    // Moved only now, because the egg and effects above are placed where the knight fell.
    p.y = -2000;
    // With partners, the match goes on until the last knight is removed.
    if (w.Count<oPlayer>() == 0) {
        auto* b = MakeEffect(r, p.x, p.y, p.depth + 200, -1);
        b->GUI = true;
        b->youlost = true;
        b->rumble = 0;
        b->timer = 500;
        b->alphafadeout = 0.001;
        // The flag makes sure OnMatchLost is called from here only once.
        if (g && !g->lost) {
            g->lost = true;
            g->OnMatchLost();
        }
        r.audio->Play("snFailfare", 20, false, 1);
    }
    return removed;
}
