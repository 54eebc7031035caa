/*
 * Runs the short-lived visuals (dust, feathers, confetti, trail discs, slash marks) and offers
 * recipes that spawn them. A recipe creates an effect through MakeEffect and then sets its timer,
 * drift, spin and fade; from there the effect looks after itself, moving and ending inside its own
 * draw. Banners share the effect class but are drawn by a function registered through
 * SetBannerDraw. The randomness comes from drawRng, a separate generator from the rng that enemy
 * decisions use.
 */
#include "fx/effects.h"

#include <algorithm>
#include <cmath>

#include "core/mathx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "fx/shake.h"

using mathx::LengthdirX;
using mathx::LengthdirY;

void oGenericFadeoutEffect::Create() { SetSprite(SPR(sEffectDefault)); }

namespace {
// The countdown, shake and fade: inline, for the world draw runs it for every
// effect, every frame.
inline bool Advance(oGenericFadeoutEffect& e, bool world) {
    Runtime& r = *e.rt;
    // Pause holds the countdown, spin, drift and shake. The glide and the fade below run
    // regardless, so an effect whose timer has already run out goes on fading while paused.
    if (!Globals::Set(r.g.pause)) {
        e.timer -= 1;
        if (world) {
            e.image_angle += e.rotate;
            // A share is lost each frame, so the spin slows smoothly: at 0.01 it keeps 99% per
            // frame.
            if (e.lerptostoprotate != 0) e.rotate *= (1 - e.lerptostoprotate);
        }
        e.x += e.xx;
        e.y += e.yy;
        // Mostly no shake: then the amplitude is 0 at every setting.
        e.rumblevalue = e.rumble > 0 ? ShakeStep(e.rumble) * ShakeScale(r.settings.screenShake) : 0.0;
    }
    // The heading is the image's own angle, so an effect that also rotates glides along a curve.
    if (world && e.gotoangle) {
        e.x += LengthdirX(e.gotoanglespeed, e.image_angle);
        e.y += LengthdirY(e.gotoanglespeed, e.image_angle);
        if (e.lerptostopanglespeed != 0) e.gotoanglespeed *= (1 - e.lerptostopanglespeed);
    }
    // The timer delays the fade rather than ending the effect. With the defaults, 20 calls bring
    // it to 0 and an alpha of 1 then takes about 50 steps of 0.02.
    if (e.timer <= 0 && e.fadeout) {
        e.image_alpha -= e.alphafadeout;
        if (e.image_alpha <= 0) return false;
    }
    // With fadeout off, this is the only way an effect ends.
    if (e.playanimationanderase && e.image_index > e.FrameCount() - 1) return false;
    return true;
}
}  // namespace

bool oGenericFadeoutEffect::CommonUpdate(bool world) { return Advance(*this, world); }

void oGenericFadeoutEffect::Draw() {
    // Only a banner has a screen draw.
    skipScreenDraw = !GUI;
    if (GUI) return;
    // An effect's world update runs in its draw, on purpose: an effect made
    // during this frame's updates already moves, counts down and fades in
    // this frame's draw, and the pause stops only part of it.
    bool keep = Advance(*this, true);
    // The object is still read below after Destroy, so it must remain valid until this draw
    // returns.
    if (!keep) rt->world.Destroy(this);
    if (rt->gfx->Active() && sprite_index >= 0) DrawImage();
}

void oGenericFadeoutEffect::DrawImage() {
    // Both numbers are drawn even at zero shake; skipping them would shift the drawRng sequence
    // for everything drawn later.
    double r1 = rt->drawRng.Range(-rumblevalue, rumblevalue);
    double r2 = rt->drawRng.Range(-rumblevalue, rumblevalue);
    DrawParams p;
    p.xscale = image_xscale;
    p.yscale = image_yscale;
    p.angle = image_angle;
    p.alpha = image_alpha;
    rt->gfx->Sprite(sprite_index, Frame(), x + r1, y + r2, p);
}

namespace {
BannerDraw bannerDraw = nullptr;
}  // namespace

void SetBannerDraw(BannerDraw draw) { bannerDraw = draw; }

void oGenericFadeoutEffect::DrawGui() {
    // The returned bool is dropped, because the registered function removes a finished banner
    // itself.
    if (!GUI || !bannerDraw) return;
    bannerDraw(*this);
}

void oGUISlash::Create() {
    SetSprite(SPR(sGUISlash));
    image_speed = 0.4;
}

// Falls linearly with the frame index: with 5 frames, index 1 gives (4 - 1) / 4 = 0.75. A sprite
// of one frame or none gives 0, which avoids dividing by zero.
double oGUISlash::FlashStrength() const {
    double last = FrameCount() - 1;
    if (last <= 0) return 0;
    return (last - image_index) / last;
}

void oGUISlash::DrawGui() {
    // The mark ends in its screen draw, once its animation has played through
    // (the index passes the last frame only until the end of the draws).
    if (image_index > FrameCount() - 1) {
        rt->world.Destroy(this);
        return;
    }
    DrawParams p;
    double sx = 10;
    // Marks for the enemy list are mirrored and sit at the right edge; the player's stay at the
    // left.
    if (!playerhurt) {
        p.xscale = -1;
        sx = rt->world.screenW - 10;
    }
    rt->gfx->Sprite(sprite_index, Frame(), sx, 35.0 * numbery - 4, p);
}

void oTrail::Update() {
    // Scale and alpha shrink together and whichever reaches zero first ends the disc: from 1 that
    // takes about 34 updates, from an alpha of 0.5 about 17.
    image_xscale -= 0.03;
    image_yscale -= 0.03;
    image_alpha -= 0.03;
    if (image_xscale <= 0 || image_alpha <= 0) rt->world.Destroy(this);
}

void oTrail::Draw() {
    if (image_xscale > 0 && image_alpha > 0) rt->gfx->Circle(x, y, 40 * image_xscale, color, image_alpha);
}

oGenericFadeoutEffect* MakeEffect(Runtime& rt, double x, double y, double depth, int sprite) {
    auto* e = rt.world.Create<oGenericFadeoutEffect>(x, y, depth);
    if (sprite >= 0) e->SetSprite(sprite);
    return e;
}

oGUISlash* MakeSlash(Runtime& rt, int numbery, bool playerhurt, bool playerheal) {
    // The position is a dummy, since DrawGui places the mark from numbery and the screen width.
    auto* s = rt.world.Create<oGUISlash>(-999, -999, -30);
    s->numbery = numbery;
    s->playerhurt = playerhurt;
    s->playerheal = playerheal;
    if (playerheal) {
        s->SetSprite(SPR(sGUIGetEggHeal));
        s->image_speed = 0.4;
    }
    return s;
}

void BigDust(Object& o) {
    auto* e = MakeEffect(*o.rt, o.x, o.y, o.depth + 200, SPR(sDust));
    e->image_xscale = e->image_yscale = 1.5;
    e->image_speed = 0.3;
    e->image_angle = 0;
    e->playanimationanderase = true;
    e->fadeout = false;
}

void DieDust(Object& o) {
    Runtime& rt = *o.rt;
    Rng& r = rt.drawRng;
    auto* m = MakeEffect(rt, o.x, o.y - 60, o.depth + 200, SPR(sDust));
    m->image_angle = r.Random(360);
    m->image_speed = 0.2;
    double s = 1.4 + r.Random(0.4);
    m->image_xscale = m->image_yscale = s;
    // Fadeout stays on here, so the cloud goes at the end of its animation or when fully faded,
    // whichever comes first.
    m->playanimationanderase = true;
    for (int i = 0; i < 7; ++i) {
        double cx = o.x + r.Range(-100, 100), cy = o.y - 60 + r.Range(-100, 100);
        auto* c = MakeEffect(rt, cx, cy, o.depth + 200, SPR(sDust));
        c->image_angle = r.Random(360);
        c->image_speed = 0.3;
        double cs = 1.1 + r.Random(0.4);
        c->image_xscale = c->image_yscale = cs;
        c->image_index = r.IRange(0, 3);
        c->playanimationanderase = true;
        c->timer = 30;
        // Roughly four clouds in ten bring a feather, so about three per burst.
        if (r.Random(10) > 6) {
            double fx = o.x + r.Range(-100, 100), fy = o.y - 60 + r.Range(-100, 100);
            auto* f = MakeEffect(rt, fx, fy, o.depth + 200, SPR(sFeather));
            f->image_angle = r.Random(360);
            f->image_speed = 0.3;
            f->timer = r.Random(30);
            f->alphafadeout = 0.005;
            f->rotate = r.Range(-5, 5);
            f->lerptostoprotate = 0.01;
            f->gotoangle = true;
            f->gotoanglespeed = 3;
            // Losing 1% of its speed each frame, the feather glides at most about 3 / 0.01 = 300
            // pixels.
            f->lerptostopanglespeed = 0.01;
            f->xx = r.Range(-0.3, 0.3);
            f->yy = r.Range(0, 0.3);
        }
    }
}

void LandDust(Object& o) {
    Runtime& rt = *o.rt;
    Rng& r = rt.drawRng;
    auto cloud = [&](double x, double angle) {
        auto* e = MakeEffect(rt, x, o.y, o.depth + 200, SPR(sDust));
        e->image_speed = 0.3;
        e->playanimationanderase = true;
        e->fadeout = false;
        e->image_angle = angle;
        return e;
    };
    // The side clouds drift apart while a wide, unrotated one stays in the middle.
    auto* right = cloud(o.x + 20, r.Random(360));
    right->image_yscale = 0.7;
    right->xx = 0.4;
    auto* left = cloud(o.x - 20, r.Random(360));
    left->image_yscale = 0.7;
    left->xx = -0.4;
    auto* mid = cloud(o.x, 0);
    mid->image_xscale = 2;
    mid->image_yscale = 0.8;
}

oGenericFadeoutEffect* DustPuff(Object& o, double x, double y) {
    auto* e = MakeEffect(*o.rt, x, y, o.depth + 200, SPR(sDust));
    e->image_angle = o.rt->drawRng.Random(360);
    e->image_speed = 0.3;
    e->playanimationanderase = true;
    return e;
}

void WalkingDust(Object& o, double& feetcycle, double xx) {
    // Written back through the reference, so the caller's cycle never grows without bound.
    feetcycle = mathx::Mod360(feetcycle);
    double f = feetcycle;
    // Two footfalls per turn, around 0 and around 180; the second is split because the angle
    // changes sign there. Thus 170 and -170 both count, 90 does not. Each frame inside a window
    // makes a puff.
    bool footfall = (f > -15 && f < 15) || (f > 165 && f <= 180) || (f >= -180 && f < -165);
    if (!footfall) return;
    auto* e = DustPuff(o, o.x, o.y);
    // A zero timer starts the fade on the puff's first draw.
    e->timer = 0;
    e->xx = mathx::Sign(xx) / 2;
}

// The frame count is raised to at least 1 before picking a start frame, so an empty sprite still
// gives a valid range.
void ConfettiPiece(Runtime& rt, double x, double y, double alphafadeout, double alpha) {
    Rng& r = rt.drawRng;
    auto* e = MakeEffect(rt, x, y, 200, SPR(sConfetti));
    e->image_angle = r.Random(360);
    e->image_speed = 0.3;
    e->rotate = r.Range(-1, 1);
    e->xx = r.Range(-1, 1);
    e->yy = r.Range(0.4, 1);
    e->timer = r.Random(30);
    e->alphafadeout = alphafadeout;
    e->image_alpha = alpha;
    // Each piece starts at a colour of its own, so a burst shows them all at once.
    e->image_index = r.IRange(0, std::max(1, e->FrameCount()) - 1);
}

void ConfettiBurst(Runtime& rt) {
    Rng& r = rt.drawRng;
    double W = rt.world.RoomWidth(), H = rt.world.RoomHeight();
    // Needs a room at least 400 wide and 700 high, or the ranges turn inside out.
    double x = r.Range(200, W - 200), y = r.Range(200, H - 500);
    ConfettiPiece(rt, x, y, 0.005);
    double dx = r.Range(-70, 70), dy = r.Range(-70, 70);
    ConfettiPiece(rt, x + dx, y + dy, 0.01);
}
