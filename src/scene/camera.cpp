#include "scene/camera.h"

#include <algorithm>
#include <cmath>

#include "core/design_size.h"
#include "core/mathx.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "fx/shake.h"
#include "player/player.h"

void DisplayFittedView(Runtime& rt, double& vw, double& vh) {
    int dw = kDesignWidth, dh = kDesignHeight;
    rt.window->DisplaySize(dw, dh);
    if (dw <= 0 || dh <= 0) { dw = kDesignWidth; dh = kDesignHeight; }
    double a = double(dw) / dh;
    if (dw < dh) {
        vw = std::min(double(kDesignWidth), double(dw));
        vh = vw / a;
    } else {
        vh = std::min(double(kDesignHeight), double(dh));
        vw = vh * a;
    }
}

namespace {
void FullSizing(Runtime& rt) {
    double vw, vh;
    DisplayFittedView(rt, vw, vh);
    rt.world.view.w = std::floor(vw);
    rt.world.view.h = std::floor(vh);
    rt.world.screenW = rt.world.view.w;
    rt.world.screenH = rt.world.view.h;
}
void WindowSizing(Runtime& rt, bool resizeScreen) {
    rt.world.view.w = kDesignWidth;
    rt.world.view.h = kDesignHeight;
    if (resizeScreen) {
        rt.world.screenW = kDesignWidth;
        rt.world.screenH = kDesignHeight;
    }
}
}  // namespace

void FullscreenCheck(Runtime& rt) {
    if (rt.window->Fullscreen()) FullSizing(rt);
    else WindowSizing(rt, false);
}

void FullscreenCheckChange(Runtime& rt) {
    if (!rt.input.Pressed(vk::Letter('F'))) return;
    SetFullscreenNow(rt, !rt.window->Fullscreen());
    SaveSettings(rt);
}

void SetFullscreenNow(Runtime& rt, bool on) {
    if (on != rt.window->Fullscreen()) {
        rt.window->SetFullscreen(on);
        if (on) FullSizing(rt);
        else WindowSizing(rt, true);
        rt.world.view.l = -(rt.world.view.w - kDesignWidth) / 2;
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
        w.With<oPlayer>([&](oPlayer& p) {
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
        v.w += (std::min(W, vw * m * 1.3) - v.w) * 0.05;
        v.h += (std::min(W * vh / vw, vh * m * 1.3) - v.h) * 0.05;
        xTo = (leastx + furthestx) / 2;
        yTo = (leasty + furthesty) / 2;
        x += (xTo - x) / 10;
        y += (yTo - y) / (started ? 40 : 100);
        v.l = x - v.w / 2;
        v.t = y - v.h / 2;
    }
    v.l = mathx::Clamp(v.l, 0, W - v.w);
    if (insidebounds) {
        v.t = std::min(std::max(v.t, 0.0), H - v.h);
    } else if (v.t > 0) {
        insidebounds = true;
    }
    v.l = std::floor(v.l + r.drawRng.Range(-rumblevalue, rumblevalue));
    v.t = std::floor(v.t + r.drawRng.Range(-rumblevalue, rumblevalue));
}
