#include "match/screens/banner_stack.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/settings.h"
#include "fx/effects.h"
#include "player/player.h"

namespace {
constexpr double kBeatenPlateLift = 78;   // the plate's baseline above the screen's bottom, clear of the versus bar
constexpr double kBeatenPlateH = 78;      // from the plate's top to its baseline
constexpr double kBeatenPlateHalfW = 240;
constexpr double kUnlockBandH = 75;       // the lower bands are drawn at half their art's 150 px
constexpr double kNewTeamReach = 50;      // the first knight's plume above the new team's upper band
constexpr double kStackGap = 6;           // between two things stacked
constexpr double kMatchNoticesTop = 64;   // below the match's wave strip

bool Showing(const oGenericFadeoutEffect& e) { return !e.youlost && e.image_alpha > 0; }

// The on-screen keys' top edge, and the inner edges of the bottom keys (the
// right edge of the left pair, the left edge of the right pair); false when
// the keys are not shown.
bool BottomKeys(Runtime& r, double& top, double& innerL, double& innerR) {
    if (!TouchKeysShown(r.settings, r.input.TouchSeen())) return false;
    const oPlayer* p = r.world.First<oPlayer>();
    if (!p) return false;
    const double W = r.world.screenW, H = r.world.screenH, s = p->virt_key_size;
    const TouchKeyRect right = TouchKeyAt(TouchKey::Right, W, H, s, 1);
    const TouchKeyRect ability = TouchKeyAt(TouchKey::Ability, W, H, s, 1);
    top = right.y;
    innerL = right.x + right.w;
    innerR = ability.x;
    return true;
}

bool AnyBeatenPlate(Runtime& r) {
    bool any = false;
    r.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& o) {
        any = any || (o.GUI && o.enemybeaten != "noone" && Showing(o));
    });
    return any;
}
}  // namespace

double NewTeamUpperBandTop(double H) { return H / 2 - 200; }
double NewTeamLowerBandTop(double H) { return H / 2; }

double BeatenPlateY(Runtime& r) {
    const double W = r.world.screenW, H = r.world.screenH;
    double y = H - kBeatenPlateLift;
    double top = 0, innerL = 0, innerR = 0;
    if (BottomKeys(r, top, innerL, innerR) && y > top - kStackGap) {
        const double xc = W / 2;
        if (xc - kBeatenPlateHalfW < innerL + kStackGap || xc + kBeatenPlateHalfW > innerR - kStackGap)
            y = top - kStackGap + 2;
    }
    return y;
}

double UnlockBandTop(Runtime& r, const oGenericFadeoutEffect& e) {
    const double H = r.world.screenH;
    double top = 3 * H / 4;
    if (AnyBeatenPlate(r)) top = std::min(top, BeatenPlateY(r) - kBeatenPlateH - kStackGap - kUnlockBandH);
    double keysTop = 0, innerL = 0, innerR = 0;
    if (BottomKeys(r, keysTop, innerL, innerR)) top = std::min(top, keysTop - kStackGap - kUnlockBandH);
    // The bands made before this one, still showing, stand below it.
    int before = 0;
    bool reached = false;
    r.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& o) {
        if (&o == &e) reached = true;
        if (!reached && o.GUI && o.skinunlocked != 0 && Showing(o)) ++before;
    });
    return top - before * (kUnlockBandH + kStackGap);
}

bool MatchNoticesTop(Runtime& r, double height, double& top) {
    const double bandTop = NewTeamUpperBandTop(r.world.screenH) - kNewTeamReach;
    bool newTeam = false;
    r.world.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& o) {
        newTeam = newTeam || (o.GUI && o.newteam != "noone" && Showing(o));
    });
    top = kMatchNoticesTop;
    return !newTeam || kMatchNoticesTop + height + kStackGap <= bandTop;
}
