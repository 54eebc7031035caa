/*
 * Animates and draws a mounted knight made of separate sprites. RigUpdate moves the parts as a
 * chain: the body and feet chase the knight, the neck, lance, tail and legs chase the body, and
 * the head and rider's parts hang on those, so the order of its blocks matters. Rotating parts are
 * pushed by the motion and then sprung toward a rest angle. The reaction functions only disturb
 * the same fields, and later updates bring the parts back. DrawKnightRig reads the result and
 * changes nothing in it.
 */
#include "fx/rig.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/mathx.h"
#include "core/rng.h"
#include "core/sprites.h"

using namespace mathx;

void RigInit(Rig& r, double x, double y) {
    // The reset comes first, or it would zero the positions set below. It also leaves the glance
    // and blink timers at 0, so the first RigUpdate draws new ones at once.
    r = Rig{};
    MoveXDrawVars(r, x);
    MoveYDrawVars(r, y);
}

void MoveXDrawVars(Rig& r, double v) {
    r.drawbodyx = r.drawheadx = r.drawneckx = r.drawlancex = r.drawtailx = v;
    r.drawfeet1x = r.drawfeet2x = v;
    r.drawknightbodyx = r.drawknightlegsx = r.drawknightheadx = r.drawknighthairx = v;
}

void MoveYDrawVars(Rig& r, double v) {
    r.drawbodyy = r.drawheady = r.drawnecky = r.drawlancey = r.drawtaily = v;
    r.drawfeet1y = r.drawfeet2y = v;
    r.drawknightbodyy = r.drawknightlegsy = r.drawknightheady = r.drawknighthairy = v;
}

namespace {
// The turn's sine and cosine of `degrees`, worked out only when the angle
// differs (bit for bit: -0 and 0 give sines of their own) from last time.
const Rig::Turn& TurnTo(Rig::Turn& t, double degrees) {
    const uint64_t bits = std::bit_cast<uint64_t>(degrees);
    // `known` is needed because the bits of angle 0 are themselves 0: without it a fresh Turn
    // would answer 0 degrees with a cosine of 0.
    if (!t.known || t.degreeBits != bits) {
        const double rad = DegToRad(degrees);
        t.sin = std::sin(rad);
        t.cos = std::cos(rad);
        t.degreeBits = bits;
        t.known = true;
    }
    return t;
}
// The sine of `degrees`, from the turn when it holds that very angle.
double SinOf(const Rig::Turn& t, double degrees) {
    if (t.known && t.degreeBits == std::bit_cast<uint64_t>(degrees)) return t.sin;
    return std::sin(DegToRad(degrees));
}

// One spring step: the speed moves toward half the angle's distance from its
// rest angle, and the angle moves back by the speed over the divisor.
inline void Spring(double& a, double t, double& s, double k, double m) {
    // For a part 20 degrees past rest with s = 0, k = 0.2 and m = 2, s becomes 2 and the angle 19.
    // The speed carries over between frames, so a part can swing past its rest angle.
    double d = AngleDifference(a, t);
    s = s + (d * 0.5 - s) * k;
    if (s != 0) a -= s / m;
}
void Follow(double& px, double& py, double tx, double ty, double fx, double fy) {
    // The factor is the share of the gap closed per frame: at 0.5 a gap of 10 px becomes 5, then
    // 2.5.
    px += (tx - px) * fx;
    py += (ty - py) * fy;
}
}  // namespace

void RigUpdate(Rig& r, const RigMotion& m, Rng& rng) {
    const double dir = m.dir;
    const double xx = m.xx, yy = m.yy;
    // Body, with its spring, walking bob and the 4 px settle.
    r.drawbodyx += (m.x - r.drawbodyx) * 0.8;
    r.drawbodyy += (m.y - r.drawbodyy) * 0.8;
    double s = SinOf(r.feet1Turn, r.feetcycle);
    // The min is -8 times the size of the sine, so the body rises up to 8 px twice per foot cycle.
    // The 4 px is added every frame while the chase above keeps a fifth of the offset, so a still
    // body rests 5 px low (5 * 0.2 + 4 = 5).
    r.drawbodyy += r.drawbodyspring + std::min({0.0, -8 * s, 8 * s}) + 4;
    r.drawbodyspring += (0 - r.drawbodyspring) * 0.1;

    // Rest angles along the facing.
    double rest = m.dir == 1 ? 0 : 180;
    r.drawneckangletarget = rest + r.drawnecklooking;
    r.drawheadangletarget = rest + r.drawheadlooking;
    r.drawlanceangletarget = rest;
    r.drawtailangletarget = rest;
    r.drawknightbodyangletarget = rest;
    r.drawknightheadangletarget = rest;
    r.drawknighthairangletarget = rest;

    // Neck.
    r.drawneckangle += yy / 3 * dir;
    r.drawneckangle += xx / 6;
    Follow(r.drawneckx, r.drawnecky, r.drawbodyx + 30 * dir, r.drawbodyy - 50, 0.5, 0.6);
    Spring(r.drawneckangle, r.drawneckangletarget, r.drawneckanglespd, 0.2, 2);
    // Chicken head.
    r.drawheadangle += yy / 5 * dir;
    r.drawheadangle += xx / 4;
    // The head sits 45 px from the neck's position, along the neck's angle. At rest facing right
    // that is 70 degrees, about 15 px ahead and 42 px up; facing left, 180 - 70 = 110 degrees
    // mirrors it. The sine is negated because y grows downward.
    double na = r.drawneckangle + 70 * dir;
    const Rig::Turn& head = TurnTo(r.headTurn, na);
    Follow(r.drawheadx, r.drawheady, r.drawneckx + 45 * head.cos, r.drawnecky + -45 * head.sin, 0.4, 0.6);
    Spring(r.drawheadangle, r.drawheadangletarget, r.drawheadanglespd, 0.2, 2);

    // Glances: a running chicken glances less often.
    r.drawheadlookingtimer -= std::fabs(xx) < 2 ? 1 : 0.4;
    if (r.drawheadlookingtimer <= 0) {
        r.drawheadlookingtimer = 60 * rng.Choose({0.5, 0.8, 0.2, 0.7, 0.5, 0.8, 0.2, 0.7, 2.0, 3.0, 4.0});
        // The two look offsets reach the rest angles on the next frame, since those were set
        // above. The lance, tail and body get a one-time nudge instead, which their springs
        // absorb.
        r.drawheadlooking = rng.Range(-15, 15);
        r.drawnecklooking = rng.Range(-15, 15);
        r.drawlanceangle += rng.Range(-2, 2);
        r.drawtailangle += rng.Range(-7, 7);
        r.drawbodyspring += rng.Range(-2, 2);
    }
    // Chicken blink.
    if (r.drawheadblinktimer <= 0) {
        r.drawheadblinktimer = 60 * rng.Choose({1.0, 2.0, 3.0, 4.0, 2.5, 1.5, 3.5});
        // The closed eyes are drawn while this is 0 or more, so 3 shows them for four updates (3,
        // 2, 1, 0). The max keeps a longer blink already under way.
        r.drawheadblink = std::max(r.drawheadblink, 3.0);
    } else {
        r.drawheadblinktimer -= 1;
        r.drawheadblink -= 1;
    }

    // Lance.
    r.drawlanceangle += yy / 5 * dir;
    r.drawlanceangle += xx / 4;
    Follow(r.drawlancex, r.drawlancey, r.drawbodyx + 7 * dir, r.drawbodyy - 70, 0.8, 0.8);
    Spring(r.drawlanceangle, r.drawlanceangletarget, r.drawlanceanglespd, 0.3, 2);
    // Tail.
    r.drawtailangle += -(yy / 2 * dir);
    r.drawtailangle += xx / 4;
    Follow(r.drawtailx, r.drawtaily, r.drawbodyx - 35 * dir, r.drawbodyy - 50, 0.7, 0.8);
    Spring(r.drawtailangle, r.drawtailangletarget, r.drawtailanglespd, 0.1, 2);

    // Feet: they step while walking, and settle at the nearer rest pose otherwise.
    double fx = 0.8, fy = 0.4;
    // In the air or nearly still, the cycle closes 80 percent of the way to its rest pose each
    // frame: from 170 with target 180 it goes to 178.
    if (!m.touchground || std::fabs(xx) < 2) {
        r.feetcycle += (r.feetcycletarget - r.feetcycle) * 0.8;
        fx = 0.5;
        if (std::fabs(xx) < 2 && std::fabs(yy) < 2) fx = 0.2;
    }
    // The feet are half a cycle apart and chase the knight, not the bobbing body. At 90 degrees
    // foot 1 aims 45 px above m.y and foot 2 only 25, because the max lifts a foot during just one
    // half of its circle.
    const Rig::Turn& f1 = TurnTo(r.feet1Turn, r.feetcycle);
    const Rig::Turn& f2 = TurnTo(r.feet2Turn, r.feetcycle + 180);
    Follow(r.drawfeet1x, r.drawfeet1y, m.x + 30 * f1.cos, m.y - 25 - 20 * std::max(0.0, f1.sin), fx, fy);
    Follow(r.drawfeet2x, r.drawfeet2y, m.x + 30 * f2.cos, m.y - 25 - 20 * std::max(0.0, f2.sin), fx, fy);
    r.feetcycle = Mod360(r.feetcycle);
    // The nearer pose serves the next frame and the foot layering in DrawKnightRig: a cycle of 100
    // picks 180, and 80 picks 0.
    r.feetcycletarget = std::fabs(AngleDifference(r.feetcycle, 180)) < 90 ? 180 : 0;

    // Rider's legs, which carry the rider's body and head.
    Follow(r.drawknightlegsx, r.drawknightlegsy, r.drawbodyx - 20 * dir, r.drawbodyy - 70, 0.6, 0.6);
    // Rider's body.
    r.drawknightbodyangle += yy / 3 * dir;
    r.drawknightbodyangle += xx / 5;
    Follow(r.drawknightbodyx, r.drawknightbodyy, r.drawknightlegsx, r.drawknightlegsy, 0.8, 0.8);
    Spring(r.drawknightbodyangle, r.drawknightbodyangletarget, r.drawknightbodyanglespd, 0.2, 2);
    // Rider's head.
    r.drawknightheadangle += yy / 2 * dir;
    r.drawknightheadangle += xx / 4;
    // The 90 degrees put the head straight above an upright body for either facing: 0 + 90 or 180
    // - 90.
    double ba = r.drawknightbodyangle + 90 * dir;
    const Rig::Turn& riderHead = TurnTo(r.riderHeadTurn, ba);
    Follow(r.drawknightheadx, r.drawknightheady, r.drawknightbodyx + 30 * riderHead.cos + 8 * dir,
           r.drawknightbodyy + -30 * riderHead.sin, 0.8, 0.8);
    Spring(r.drawknightheadangle, r.drawknightheadangletarget + r.drawknightheadlooking,
           r.drawknightheadanglespd, 0.6, 2);
    // Rider's blink and glance: half as often as the chicken.
    if (r.drawknightheadblinktimer <= 0) {
        r.drawknightheadblinktimer = 2 * 60 * rng.Choose({1.0, 2.0, 3.0, 4.0, 2.5, 1.5, 3.5});
        r.drawknightheadblink = std::max(r.drawknightheadblink, 3.0);
        r.drawknightheadlooking = rng.Range(-4, 4);
    } else {
        r.drawknightheadblinktimer -= 1;
        r.drawknightheadblink -= 1;
    }
    // Hair.
    r.drawknighthairangle += -(yy / 5 * dir);
    r.drawknighthairangle += -(xx / 7);
    Follow(r.drawknighthairx, r.drawknighthairy, r.drawknightheadx - 10 * dir, r.drawknightheady - 43, 0.8, 0.8);
    Spring(r.drawknighthairangle, r.drawknighthairangletarget + r.drawknightheadlooking / 2,
           r.drawknighthairanglespd, 0.2, 3);
}

void WrapAround(double& x, Rig& r, double w) {
    // The far side lands exactly on the margin, which the strict comparisons do not count as
    // outside, so the knight does not wrap straight back. With w = 1000, 1061 becomes -60.
    if (x > w + kWrapMargin) {
        x = -kWrapMargin;
        MoveXDrawVars(r, x);
    } else if (x < -kWrapMargin) {
        x = w + kWrapMargin;
        MoveXDrawVars(r, x);
    }
}

void DrawSideGlow(Renderer& g, int frame, double y, double strength, double alpha, double arenaWidth,
                  bool left, bool right) {
    if (strength <= 0 || !g.Active()) return;
    const int spr = Sprites().Id("sBordershine");
    DrawParams p;
    p.xscale = strength;
    p.alpha = alpha;
    if (left) g.Sprite(spr, frame, 0, y - 80, p);
    p.xscale = -strength;
    if (right) g.Sprite(spr, frame, arenaWidth, y - 80, p);
}

void RigSnapFacing(Rig& r, int dir) {
    // The two branches mirror each other as 180 minus the angle (150 and 30, 140 and 40), so
    // change them in pairs.
    if (dir < 0) {
        r.drawlanceangle = 150;
        r.drawlanceangletarget = 180;
        r.drawneckangle = 140;
        r.drawheadangle = 120;
        r.drawtailangle = 90;
        r.drawknightbodyangle = 110;
        r.drawknightheadangle = 150;
        r.drawknighthairangle = 120;
    } else {
        r.drawlanceangle = 30;
        r.drawlanceangletarget = 0;
        r.drawneckangle = 40;
        r.drawheadangle = 60;
        r.drawtailangle = 90;
        r.drawknightbodyangle = 70;
        r.drawknightheadangle = 30;
        r.drawknighthairangle = 60;
    }
    // RigUpdate closes 60 percent of this dip per frame, leaving about 12 px after the first.
    r.drawheady += 30;
}

void RigNod(Rig& r, int dir) {
    r.drawneckangle -= 30 * dir;
    r.drawtailangle -= 6 * dir;
    r.drawheadangle -= 15 * dir;
    r.drawknightbodyangle -= 15 * dir;
}

void RigLandingDip(Rig& r, double yy, int dir) {
    // Assigned, not added, so a landing replaces any spring still fading. With yy = 10 the next
    // update pushes the body down 15 px and keeps 13.5.
    r.drawbodyspring = yy * 1.5;
    r.drawneckangle -= 3 * yy * dir;
    r.drawheadangle -= 2 * yy * dir;
}

void RigFootKick(Rig& r, double x) {
    r.drawfeet1y += 20;
    r.drawfeet2y += 20;
    r.drawfeet1x += (x - r.drawfeet1x) * 0.8;
    r.drawfeet2x += (x - r.drawfeet2x) * 0.8;
}

void DrawKnightRig(Renderer& g, const Rig& r, const PartImages& p, int dir, bool touchground,
                   bool silhouette, Color tint, double alpha) {
    if (!g.Active() || alpha <= 0) return;
    DrawParams flat;  // unrotated parts mirror left to right
    flat.xscale = dir;
    flat.alpha = alpha;
    flat.silhouette = silhouette;
    flat.tint = silhouette ? tint : Color::White();
    // A left-facing part is turned about 180 degrees and would hang upside down without the
    // vertical flip. xscale goes back to 1 so that it is not mirrored twice.
    auto rot = [&](double angle) {  // rotated parts mirror top to bottom
        DrawParams q = flat;
        q.xscale = 1;
        q.yscale = dir;
        q.angle = angle;
        return q;
    };
    int foot = touchground ? p.feetsprite : p.feetsprite2;
    // The foot resting on the facing side goes behind. Using the target rather than the cycle
    // swaps the layers near 90 and 270 degrees, where the feet pass each other.
    bool foot1Behind = (dir == 1 && r.feetcycletarget == 0) || (dir == -1 && r.feetcycletarget == 180);
    double bx = foot1Behind ? r.drawfeet1x : r.drawfeet2x, by = foot1Behind ? r.drawfeet1y : r.drawfeet2y;
    double fx = foot1Behind ? r.drawfeet2x : r.drawfeet1x, fy = foot1Behind ? r.drawfeet2y : r.drawfeet1y;

    g.Sprite(foot, 0, bx, by, flat);
    g.Sprite(p.knighthairsprite, 0, r.drawknighthairx, r.drawknighthairy, rot(r.drawknighthairangle));
    g.Sprite(p.bodysprite, 0, r.drawbodyx, r.drawbodyy, flat);
    g.Sprite(p.tailsprite, 0, r.drawtailx, r.drawtaily, rot(r.drawtailangle));
    g.Sprite(p.knightlegssprite, 0, r.drawknightlegsx, r.drawknightlegsy, flat);
    g.Sprite(p.knightbodysprite, 0, r.drawknightbodyx, r.drawknightbodyy, rot(r.drawknightbodyangle));
    g.Sprite(p.knightheadsprite, 0, r.drawknightheadx, r.drawknightheady, rot(r.drawknightheadangle));
    if (r.drawknightheadblink >= 0)
        g.Sprite(p.knightheadblinksprite, 0, r.drawknightheadx, r.drawknightheady, rot(r.drawknightheadangle));
    g.Sprite(foot, 0, fx, fy, flat);
    g.Sprite(p.necksprite, 0, r.drawneckx, r.drawnecky, rot(r.drawneckangle));
    g.Sprite(p.headsprite, 0, r.drawheadx, r.drawheady, rot(r.drawheadangle));
    if (r.drawheadblink >= 0)
        g.Sprite(p.headblinksprite, 0, r.drawheadx, r.drawheady, rot(r.drawheadangle));
    g.Sprite(p.lancesprite, 0, r.drawlancex, r.drawlancey, rot(r.drawlanceangle));
}
