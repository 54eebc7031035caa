#include "player/circle_bar.h"

#include <algorithm>
#include <cmath>

#include "core/match_state.h"
#include "core/runtime.h"
#include "fx/effects.h"
#include "player/player.h"

void oCircleBar::AfterUpdate() {
    if (!rt->world.Get(dad)) rt->world.Destroy(this);
}

void oCircleBar::Draw() {
    if (maxx <= 0) return;
    double v = value / maxx * 60;
    if (v <= 1) return;
    Renderer& g = *rt->gfx;
    if (!g.Active()) return;
    // Sections of 6 degrees from the top, counterclockwise; the inner disc is cut out.
    if (MatchStarted(*rt)) g.Ring(x, y, radius, radius - width, 90, 90 + 360, Color::White(), 0.6);
    double sections = std::min(60.0, std::floor(v));
    if (sections >= 1 && transparency > 0)
        g.Ring(x, y, radius, radius - width, 90, 90 + 6 * sections, color, transparency);
}

void PlaceTrailAndRing(oPlayer& p) {
    Runtime& r = *p.rt;
    auto* ring = r.world.Get<oCircleBar>(p.circle);
    p.trailtimer -= 1;
    // No trail on the select screen: the knight stands there as a portrait
    // (and a locked one as a silhouette the pink dots would show through).
    if (p.trailtimer <= 0 && ring && MatchStarted(r)) {
        p.trailtimer = 2;
        auto* t = r.world.Create<oTrail>(p.x, p.y - 70, p.depth + 300);
        t->color = ring->color;
    }
    if (!ring) return;
    double rr = std::min(p.circlerumble, 6.0);
    ring->value = p.activecooldownmax - p.activecooldown;
    ring->maxx = p.activecooldownmax;
    ring->x = p.rig.drawbodyx + r.drawRng.Range(-rr, rr);
    ring->y = p.rig.drawbodyy - 70 + r.drawRng.Range(-rr, rr);
    ring->transparency = std::min(1.0, p.circlealpha);
    // With reduced flashing the ready blink leaves the ring shown throughout.
    if (r.settings.reducedFlashing && p.circlealphaanim > 0) ring->transparency = 1;
}
