/*
 * Dresses the player knight for a skin key. The reset must come first, because the abilities are
 * added on top of the starting stats.
 */
#include "player/set_skin.h"

#include "fx/rig.h"
#include "player/abilities.h"
#include "player/player.h"
#include "roster/skins.h"

void SetSkin(oPlayer& p, const std::string& key) {
    ResetPlayerCreate(p);
    RigNod(p.rig, p.dir);
    Cluck(p);
    PartImages found;
    // An unknown key ends here, with the stats already reset but the part images unchanged.
    if (!SkinParts(key, found)) return;
    const Character* c = FindCharacter(key);
    if (c) {
        p.playername = c->playername;
        p.description = c->description;
        p.win = c->win;
    }
    p.parts = found;
    if (c) {
        for (const auto& pas : c->passives) AddPassive(p, pas);
        AddActive(p, c->active);
    }
}
