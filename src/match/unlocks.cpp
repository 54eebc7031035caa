/*
 * Opens roster characters as the match meets their conditions: teams beaten, the victory, or the
 * order in which certain knights fall. UnlockCharactersCheck goes through the rules and passes
 * what holds to UnlockSkin, which sets the flag and makes the banner. Rules may hold again on
 * later checks, because UnlockSkin ignores a character already unlocked.
 */
#include "match/unlocks.h"

#include "core/runtime.h"
#include "fx/effects.h"
#include "match/game.h"
#include "player/player.h"
#include "roster/skins.h"

void UnlockSkin(Runtime& rt, const Object* caller, int index) {
    if (index < 0 || index >= Globals::kRosterSize) return;
    if (Globals::Set(rt.g.skinunlocked[size_t(index)])) return;
    rt.g.skinunlocked[size_t(index)] = 1;
    double x = caller ? caller->x : 0, y = caller ? caller->y : 0;
    auto* b = MakeEffect(rt, x, y, -200, -1);
    b->rumble = 30;
    b->timer = 160;
    b->skinunlocked = index;
    b->GUI = true;
    b->alphafadeout = 0.06;
}

void UnlockCharactersCheck(Runtime& rt, const Object* caller, int egg) {
    oGame* g = Game(rt);
    if (!g) return;
    World& w = rt.world;
    // Unlocks `index` only if one of our own players' knights is playing as `character`.
    auto forPlayersAs = [&](int character, int index) {
        w.With<oPlayer>([&](oPlayer& p) {
            if (p.skin == character && rt.players.Ours(p.player)) UnlockSkin(rt, caller, index);
        });
    };
    // The counts are compared for equality, so a check has to run while teamsbeaten stands at each
    // number; one that is passed over is not made up later.
    const int t = g->teamsbeaten;
    if (t == 2) UnlockSkin(rt, caller, kSireHelmstadt);
    if (t == 4) UnlockSkin(rt, caller, kSireHogster);
    if (t == 6) UnlockSkin(rt, caller, kPrincessPink);
    if (t == 8 && g->sparduckuslives == 0) UnlockSkin(rt, caller, kSashTheFey);
    if (t == 9) UnlockSkin(rt, caller, kBrumhilde);
    if (t == 9) forPlayersAs(kBrumhilde, kRimtar);
    if (t == 7) UnlockSkin(rt, caller, kViking);
    if (g->win) {
        UnlockSkin(rt, caller, kClancyBucket);
        forPlayersAs(kClancyBucket, kJoustChampion);
        w.With<oPlayer>([&](oPlayer& p) {
            if ((p.skin == kRimtar || p.skin == kJoustChampion) && rt.players.Ours(p.player))
                UnlockSkin(rt, caller, kOldGlory);
        });
    }
    if (egg >= 0 && egg < oGame::kKnights && g->knightlives[size_t(egg)] == 0) {
        // True when `count` knights from `from` on all have lives left; a number past the table
        // counts as fallen. If the cook is knight 10, knights 11 and 12 must both still live when
        // the cook's last life goes.
        auto alive = [&](int from, int count) {
            for (int k = from; k < from + count; ++k)
                if (k >= oGame::kKnights || g->knightlives[size_t(k)] < 1) return false;
            return true;
        };
        const std::string& name = g->knightnames[size_t(egg)];
        if (name == "Lassie, The Cook" && alive(egg + 1, 2)) UnlockSkin(rt, caller, kGreen);
        if (name == "The Dark Lord" && alive(egg + 1, 4)) forPlayersAs(kViking, kWitchWillow);
        if (name == "Hunter" && alive(egg + 1, 1)) forPlayersAs(kSireHogster, kSirLothar);
        if (name == "Sire Frederick The Swift" && alive(egg + 1, 1)) forPlayersAs(kPrincessPink, kSireArthur);
    }
}
