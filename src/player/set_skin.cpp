#include "player/set_skin.h"

#include "enemy/enemy.h"
#include "match/game.h"
#include "player/abilities.h"
#include "player/player.h"
#include "fx/effects.h"
#include "roster/skins.h"

PartImages* PartsOf(Object& o) {
    switch (o.cls) {
        case Cls::oPlayer: return &static_cast<oPlayer&>(o).parts;
        case Cls::oGame: return &static_cast<oGame&>(o).parts;
        case Cls::oGenericFadeoutEffect: return &static_cast<oGenericFadeoutEffect&>(o).parts;
        case Cls::oEnemy: return &static_cast<oEnemy&>(o).parts;
        default: return nullptr;
    }
}

void SetSkin(Object& o, const std::string& key) {
    oPlayer* pl = o.cls == Cls::oPlayer ? static_cast<oPlayer*>(&o) : nullptr;
    if (pl) {
        ResetPlayerCreate(*pl);
        RigNod(pl->rig, pl->dir);
        Cluck(*pl);
    }
    PartImages* parts = PartsOf(o);
    PartImages found;
    if (!SkinParts(key, found)) return;
    const Character* c = FindCharacter(key);
    if (c && pl) {
        pl->playername = c->playername;
        pl->description = c->description;
        pl->win = c->win;
    }
    if (parts) *parts = found;
    if (c && pl) {
        for (const auto& pas : c->passives) AddPassive(*pl, pas);
        AddActive(*pl, c->active);
    }
}
