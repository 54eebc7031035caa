#include "scene/camera.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/design_size.h"
#include "core/mathx.h"
#include "core/picture_fit.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "fx/shake.h"
#include "player/player.h"

void DisplayFittedView(Runtime& rt, double& vw, double& vh) {
    // The design height, whatever the picture's size in pixels (a small
    // window shows the same arena, smaller); the width takes its shape.
    vh = kDesignHeight;
    vw = vh * PictureAspect(rt);
}

void FitView(Runtime& rt) {
    FitScreenToPicture(rt);
    rt.world.view.w = rt.world.screenW;
    rt.world.view.h = rt.world.screenH;
    // The design's own rectangle in the middle (the arena's camera moves it on).
    rt.world.view.l = (kDesignWidth - rt.world.view.w) / 2;
    rt.world.view.t = (kDesignHeight - rt.world.view.h) / 2;
}

void FullscreenCheck(Runtime& rt) { FitView(rt); }

void FullscreenCheckChange(Runtime& rt) {
    if (!rt.input.Pressed(vk::Letter('F'))) return;
    // Must come before SaveSettings, because SetFullscreenNow is what updates
    // `rt.settings.fullscreen`.
    SetFullscreenNow(rt, !rt.window->Fullscreen());
    SaveSettings(rt);
}

void SetFullscreenNow(Runtime& rt, bool on) {
    if (on != rt.window->Fullscreen()) {
        rt.window->SetFullscreen(on);
        FitView(rt);
    }
    // The choice is the player's setting from now on.
    rt.settings.fullscreen = rt.window->Fullscreen();
}

void FollowFullscreenChoice(Runtime& rt) {
    if (!rt.keepWindowed) rt.window->SetFullscreen(rt.settings.fullscreen);
    FullscreenCheck(rt);
}

void scale_canvas(Runtime& rt, double bw, double bh, double cw, double ch, bool center) {
    double r = bw / bh;
    int w, h;
    // Fits the aspect ratio into the given space. With a ratio of 2 and a space of 900 by 300,
    // full width would need height 450, so height decides and the result is 600 by 300.
    if (cw / r > ch) {
        w = int(ch * r);
        h = int(ch);
    } else {
        w = int(cw);
        h = int(cw / r);
    }
    rt.window->SetSize(w, h);
    if (center) rt.window->Center();
}

void ViewTargets(double W, double vw, double vh, double m, double& wTo, double& hTo) {
    const double shape = vw / vh, designShape = double(kDesignWidth) / kDesignHeight;
    const double designW = vh * designShape;
    if (shape <= designShape) {
        // As on the design's shape, the height set by the spread (no more than
        // the arena's width on the design's shape allows); a narrower picture
        // shows less of the width, as far as its shape takes it.
        wTo = std::min(W * shape / designShape, vw * m * 1.3);
        hTo = std::min(W * vh / designW, vh * m * 1.3);
        return;
    }
    // Wider: the same height, and more of the width; once the whole width
    // shows, the height shrinks no further than to the plain view's.
    hTo = std::min({W * vh / designW, vh * m * 1.3, std::max(W / shape, vh * 1.3)});
    wTo = hTo * shape;
}

unsigned FramedKnights(std::span<const FramedKnight> ks, double widest) {
    unsigned inArena = 0, all = 0;
    for (const FramedKnight& k : ks) {
        all |= 1u << (k.player - 1);
        if (!k.above) inArena |= 1u << (k.player - 1);
    }
    // Knights falling back in from above wait until they are back, unless
    // none is in the arena.
    const unsigned pool = inArena ? inArena : all;
    const FramedKnight* one = nullptr;
    for (const FramedKnight& k : ks)
        if (k.player == 1 && (pool & 1u)) one = &k;
    double least = 0, most = 0;
    bool first = true;
    for (const FramedKnight& k : ks) {
        if (!(pool >> (k.player - 1) & 1u)) continue;
        least = first ? k.x : std::min(least, k.x);
        most = first ? k.x : std::max(most, k.x);
        first = false;
    }
    if (most - least <= widest) return pool;
    // Too far apart for the widest view: player 1 and the largest group that
    // fits beside it (from the left, among equals). Without player 1 in the
    // arena, the largest group that fits.
    unsigned best = 0;
    int bestCount = 0;
    for (const FramedKnight& from : ks) {
        if (!(pool >> (from.player - 1) & 1u)) continue;
        const double l = from.x, rgt = from.x + widest;
        if (one && (one->x < l || one->x > rgt)) continue;
        unsigned set = 0;
        int n = 0;
        for (const FramedKnight& k : ks)
            if ((pool >> (k.player - 1) & 1u) && k.x >= l && k.x <= rgt) {
                set |= 1u << (k.player - 1);
                ++n;
            }
        if (n > bestCount || (n == bestCount && from.x < least)) {
            best = set;
            bestCount = n;
        }
    }
    return best ? best : pool;
}

unsigned FramedKnightsOf(Runtime& rt, double vw, double vh) {
    World& w = rt.world;
    double widestW = 0, widestH = 0;
    ViewTargets(w.RoomWidth(), vw, vh, 1e9, widestW, widestH);
    std::array<FramedKnight, kMaxPlayers> ks{};
    size_t n = 0;
    w.With<oPlayer>([&](oPlayer& p) {
        if (n < ks.size() && p.player >= 1 && p.player <= kMaxPlayers)
            ks[n++] = {p.x, p.player, p.y < 0 || p.respawningoutofbounds};
    });
    return FramedKnights(std::span<const FramedKnight>(ks.data(), n), std::min(widestW, w.RoomWidth()) - 2 * oCamara::kFrameMargin);
}

void oCamara::Create() {
    y = Globals::Set(rt->g.choosecharacter) ? -1500 : 0;
}

void oCamara::Update() {
    Runtime& r = *rt;
    World& w = r.world;
    View& v = w.view;
    const double W = w.RoomWidth(), H = w.RoomHeight();
    rumblevalue = ShakeStep(rumble) * ShakeScale(r.settings.screenShake);
    double vw, vh;
    DisplayFittedView(r, vw, vh);
    const MatchState* g = r.match;
    bool started = g ? g->started : true;
    bool won = g ? g->win : false;

    if (w.Count<oPlayer>() > 0) {
        bool first = true, inBand = false;
        // With several knights only those chosen are framed (a lone knight is
        // always followed, from high above too).
        const unsigned framed = w.Count<oPlayer>() > 1 ? FramedKnightsOf(r, vw, vh) : ~0u;
        w.With<oPlayer>([&](oPlayer& p) {
            if (!(framed >> (p.player - 1) & 1u)) return;
            if (first) {
                leastx = furthestx = p.x;
                leasty = furthesty = p.y;
                first = false;
            } else {
                leastx = std::min(leastx, p.x);
                furthestx = std::max(furthestx, p.x);
                leasty = std::min(leasty, p.y);
                furthesty = std::max(furthesty, p.y);
            }
            if (p.x < kEdgeBand || p.x > W - kEdgeBand) inBand = true;
        });
        const double knightsL = leastx, knightsR = furthestx;
        if (!started) {
            leastx = 0;
            furthestx = W;
        }
        if (inBand || won) {
            leastx = 0;
            furthestx = W;
            dist += (mathx::PointDistance(0, leasty, W, furthesty) - dist) * 0.2;
        } else {
            dist = mathx::PointDistance(leastx, leasty, furthestx, furthesty);
            if (dist == 0) dist = 500;
        }
        double m = std::max(500.0, dist) / 500;
        double wTo = 0, hTo = 0;
        ViewTargets(W, vw, vh, m, wTo, hTo);
        v.w += (wTo - v.w) * 0.05;
        v.h += (hTo - v.h) * 0.05;
        xTo = (leastx + furthestx) / 2;
        // Several knights by a side: zoomed as for the whole width, but
        // centred on them, so that a picture narrower than the arena keeps
        // them in view (one knight is followed as it always was).
        if (framed != ~0u && inBand && started && !won) xTo = (knightsL + knightsR) / 2;
        yTo = (leasty + furthesty) / 2;
        x += (xTo - x) / 10;
        y += (yTo - y) / (started ? 40 : 100);
        v.l = x - v.w / 2;
        v.t = y - v.h / 2;
    }
    // A view wider than the arena (a very wide picture) shows it in the middle.
    v.l = v.w > W ? (W - v.w) / 2 : mathx::Clamp(v.l, 0, W - v.w);
    if (insidebounds) {
        v.t = std::min(std::max(v.t, 0.0), H - v.h);
    } else if (v.t > 0) {
        insidebounds = true;
    }
    v.l = std::floor(v.l + r.drawRng.Range(-rumblevalue, rumblevalue));
    v.t = std::floor(v.t + r.drawRng.Range(-rumblevalue, rumblevalue));
}

void oCamara::Draw() {
    const View& v = rt->world.view;
    const double W = rt->world.RoomWidth();
    // Nothing of the arena stands out there (the knights come in from it).
    if (v.w <= W || !rt->gfx->Active()) return;
    constexpr Color kBeyond{0, 0, 0};
    const double top = v.t - 10, bottom = v.t + v.h + 10;
    rt->gfx->Rect(v.l - 10, top, 0, bottom, kBeyond, 1);
    rt->gfx->Rect(W, top, v.l + v.w + 10, bottom, kBeyond, 1);
}
