#include "match/screens/banners.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/runtime.h"
#include "core/sprites.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "match/game.h"
#include "match/screens/banner_stack.h"
#include "player/player.h"
#include "roster/skins.h"

namespace {
// A banner's lines are made in one kept string, drawn at once: a banner
// drawn every frame costs no heap allocation.
std::string& Line() {
    static std::string line;
    line.clear();
    return line;
}

const std::string& Upper(const std::string& s) {
    std::string& u = Line();
    for (char c : s) u += char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}


bool HiddenHair(int sprite) {
    return sprite == SPR(sBlank) || sprite == SPR(sChickKnightHair15) || sprite == SPR(sChickKnightHair20);
}

// A band that grows over 20 frames of its countdown to the screen's width,
// from the left edge or (mirrored) from the right edge.
void Band(Renderer& g, double Ws, double top, bool fromLeft, double countdown, double yscale, double alpha) {
    const int spr = SPR(sGUINewTeam);
    const SpriteInfo& s = Sprites().Get(spr);
    double f = 1 - std::max(0.0, countdown) / 20;
    DrawParams p;
    p.alpha = alpha;
    p.yscale = yscale;
    p.xscale = f * (Ws / s.w) * (fromLeft ? 1 : -1);
    g.Sprite(spr, 0, fromLeft ? 0 : Ws, top, p);
}

// Text on the banners' plates gets a rim this wide.
constexpr double kRimWidth = 2;
// The banners' second lines (a team's motto, the defeat's taunt, the unlock
// line): pale gold at full strength, below the white of the names in weight
// but never faint on the plum cloth.
constexpr Color kSecondLine{255, 226, 170};
// "has been beaten!": a quiet silver that still reads on the plate's plum.
constexpr Color kBeatenLine{206, 200, 212};

// A name line as an ornament: "- name -" between two flourishes, mirrored, at
// the scale `s`, all of it moved by the caller's one shake offset.
void NameLine(Renderer& g, double x, double y, const std::string& name, const TextParams& t, double s) {
    const std::string line = "- " + name + " -";
    g.Text(x, y, line, t);
    const double half = g.TextWidth(line, t) / 2, gap = 2 * s;
    DrawParams d;
    d.alpha = t.alpha;
    d.xscale = s;
    d.yscale = s;
    g.Sprite(SPR(sFlourish), 0, x - half - gap, y, d);
    d.xscale = -s;
    g.Sprite(SPR(sFlourish), 0, x + half + gap, y, d);
}

// A knight drawn from its part images as a side view, its body's anchor at (x, y).
void KnightPose(Renderer& g, const PartImages& p, double x, double y, int facing, double lanceAngle,
                double neckDx, double alpha) {
    struct Part { int sprite; double dx, dy; bool lance; };
    const Part parts[] = {
        {p.feetsprite, 30, -25, false},       {p.knighthairsprite, -30, -145, false},
        {p.bodysprite, 0, 0, false},          {p.tailsprite, -30, -50, false},
        {p.knightlegssprite, -20, -65, false}, {p.knightbodysprite, -20, -70, false},
        {p.knightheadsprite, -20, -95, false}, {p.necksprite, neckDx, -50, false},
        {p.headsprite, 46, -80, false},       {p.feetsprite, -30, -25, false},
        {p.lancesprite, -10, -65, true},
    };
    for (const Part& part : parts) {
        DrawParams d;
        d.alpha = alpha;
        d.xscale = facing;
        if (part.lance) {
            d.angle = lanceAngle;
            if (facing < 0) {
                d.xscale = 1;
                d.yscale = -1;
                d.angle = 180 - lanceAngle;
            }
        }
        g.Sprite(part.sprite, 0, x + part.dx * facing, y + part.dy, d);
    }
}

void Face(Renderer& g, const PartImages& p, double x, double y, double scale, double alpha) {
    DrawParams d;
    d.xscale = -scale;
    d.yscale = scale;
    d.alpha = alpha;
    if (!HiddenHair(p.knighthairsprite)) g.Sprite(p.knighthairsprite, 0, x, y, d);
    g.Sprite(p.knightheadsprite, 0, x, y + 30, d);
}

// A lower band's line (the band is 75 px tall from `top`) with a knight's
// face at its left, both inside the band: the defeat's parting words of the
// winning team's leader, or the unlock line with the new character, set
// between two gold ornaments.
void BandLine(Renderer& g, const PartImages& p, double xc, double top, const std::string& words, TextParams t,
              double alpha, bool ornaments) {
    constexpr double kMiddle = 37, kFaceGap = 40, kFaceDrop = 34, kOrnamentGap = 8, kOrnamentW = 64;
    t.alpha = alpha;
    t.color = kSecondLine;
    t.valign = VAlign::Middle;
    g.Text(xc, top + kMiddle, words, t);
    double half = g.TextWidth(words, t) / 2;
    if (ornaments) {
        DrawParams d;
        d.alpha = alpha;
        g.Sprite(SPR(sOrnament), 0, xc - half - kOrnamentGap, top + kMiddle, d);
        d.xscale = -1;
        g.Sprite(SPR(sOrnament), 0, xc + half + kOrnamentGap, top + kMiddle, d);
        half += kOrnamentGap + kOrnamentW;
    }
    Face(g, p, xc - half - kFaceGap, top + kFaceDrop, 0.7, alpha);
}
}  // namespace

// A banner's rules run in its screen draw, on purpose, like a world effect's
// in its world draw: its countdown, shake and fade, the hand-over from a
// beaten team to the next, the slide-in timers with their slash sounds and
// camera shakes, and the defeat banner clearing the others. The focus rule of
// the controller's screen draw pauses the banners drawn after it in the same
// frame; moving any of this into an update would change what a frame shows.
bool DrawBanner(oGenericFadeoutEffect& e) {
    Runtime& r = *e.rt;
    World& w = r.world;
    Renderer& g = *r.gfx;
    const bool paused = Globals::Set(r.g.pause);
    // With nothing to draw into (the headless run) only the rules run: the
    // drawing changes nothing else (its jitter comes from the draw-time
    // source, which the frame loop puts back after the draws).
    const bool drawing = g.Active();
    if (!e.CommonUpdate(false)) {
        // A beaten-team banner hands over to the new team's banner when it fades away.
        if (e.teambeaten != "noone") {
            if (oGame* gm = Game(r)) NewTeamBanner(*gm, e.depth + 200);
        }
        w.Destroy(&e);
        return false;
    }
    const double Ws = w.screenW, Hs = w.screenH, xc = Ws / 2;
    const double a = e.image_alpha;
    Rng& j = r.drawRng;
    auto shake = [&]() { return j.Range(-e.rumblevalue, e.rumblevalue); };
    TextParams t;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.shadow = true;
    oGame* gm = Game(r);

    if (e.enemybeaten != "noone") {
        if (!drawing) return true;
        // Above the versus bar and its emblem, which stand up to 72 px from the bottom.
        const double yPlate = BeatenPlateY(r);
        DrawParams plate;
        plate.alpha = 2 * a / 3;
        g.Sprite(SPR(sGUIEnemyBeaten), 0, xc + shake(), yPlate, plate);
        t.font = Font::Normal;
        t.alpha = a;
        NameLine(g, xc + shake(), yPlate - 50, e.enemybeaten, t, 0.9);
        t.font = Font::Small;
        t.color = kBeatenLine;
        t.shadow = false;
        t.outline = kRimWidth;
        static const std::string kBeaten = "has been beaten!";  // a literal this long would be a new string each frame
        g.Text(xc + shake(), yPlate - 25, kBeaten, t);
    } else if (e.teambeaten != "noone") {
        if (!drawing) return true;
        DrawParams plate;
        plate.alpha = a;
        g.Sprite(SPR(sGUITeamDefeated), 0, xc + shake(), 170, plate);
        t.font = Font::Big;
        t.alpha = a;
        NameLine(g, xc + shake(), 155, e.teambeaten, t, 1.25);
        t.font = Font::Small;
        t.alpha = std::min(1.0, 1.5 * a);
        g.Text(xc + shake(), 180, "have been defeated!", t);
    } else if (e.wavedefeated) {
        if (!drawing) return true;
        DrawParams plate;
        plate.alpha = a;
        g.Sprite(SPR(sGUIWaveDefeated), 0, xc + shake(), 90, plate);
        t.font = Font::Big;
        t.alpha = a;
        g.Text(xc + shake(), 75, "Wave defeated!", t);
        t.font = Font::Small;
        t.alpha = std::min(1.0, 1.5 * a);
        g.Text(xc + shake(), 100, "more enemies on the way, on guard!", t);
    } else if (e.newteam != "noone") {
        oPlayer* pl = w.First<oPlayer>();
        if (!pl || !gm) return true;
        const double yP = NewTeamUpperBandTop(Hs), yE = NewTeamLowerBandTop(Hs);
        if (!paused) e.timer2 -= 1;
        if (e.timer3 > 0) e.image_alpha = 1;
        else if (!paused && !r.audio->IsSoundPlaying("snHorn")) r.audio->Play("snHorn", 40, false, 0.8);
        if (e.timer2 == 0 && !paused) {
            r.audio->Play("snSlash", 40, false, 0.8);
            ShakeCamera(r, 40);
        }
        const double al = e.image_alpha;
        if (e.timer2 < -40) {
            if (!paused) {
                e.timer3 -= 1;
                if (e.timer3 == 0) {
                    r.audio->Play("snSlash", 40, false, 0.8);
                    ShakeCamera(r, 40);
                }
            }
            if (drawing) Band(g, Ws, yE, false, e.timer3, 1, al);
        }
        if (!drawing) return true;
        Band(g, Ws, yP, true, e.timer2, 1, al);
        if (e.timer2 <= 0) {
            double creep = std::fabs(e.timer2) / 10;
            KnightPose(g, pl->parts, xc + Ws / 20 - 550 + creep, yP + 140, 1, 0, 27, al);
            TextParams h;
            h.shadow = true;
            h.font = Font::Huge;
            h.halign = HAlign::Right;
            h.alpha = al;
            g.Text(Ws - Ws / 6 + 50 + creep, yP + 50, "THE PYREHEARTS", h);
        }
        if (e.timer3 <= 0) {
            const size_t wv = size_t(gm->wave);
            const int lead = gm->waveknightstart[wv];
            double creep = e.timer3 / 10;
            SetSkin(e.parts, gm->knightskin[size_t(lead)]);
            KnightPose(g, e.parts, xc - Ws / 20 + 450 + creep, yE + 140, 1, -25, 17, al);
            if (gm->teamsbeaten != 9 && lead + 1 < oGame::kKnights) {
                SetSkin(e.parts, gm->knightskin[size_t(lead + 1)]);
                KnightPose(g, e.parts, xc - Ws / 20 + 300 + creep, yE + 140, -1, -45, 27, al);
            }
            TextParams h;
            h.shadow = true;
            h.font = Font::Huge;
            h.alpha = al;
            g.Text(Ws / 6 - 100 + creep, yE + 35, Upper(gm->waveteam[wv]), h);
            h.font = Font::Normal;
            h.alpha = al;
            h.color = kSecondLine;
            g.Text(Ws / 6 - 100 + creep, yE + 100, Upper(gm->wavesaying[wv]), h);
        }
    } else if (e.youlost) {
        const double yU = Hs / 8, yL = Hs / 2 + 180;
        if (!paused) e.timer2 -= 1;
        if (drawing) Band(g, Ws, yU, true, e.timer2, 1, a);
        if (e.timer2 == 0 && !paused) {
            r.audio->Play("snSlash", 40, false, 0.8);
            ShakeCamera(r, 40);
        }
        if (e.timer2 > 0) {
            if (drawing) Band(g, Ws, yL, false, e.timer2, 0.5, a);
            return true;
        }
        if (drawing) g.Rect(-10, -10, Ws + 10, Hs + 10, Color::FromBgr(3019307), 0.7 * a);
        if (gm) gm->drawguialpha = 0;
        w.With<oGenericFadeoutEffect>([&](oGenericFadeoutEffect& o) {
            if (o.GUI && !o.youlost) w.Destroy(&o);
        });
        if (!drawing) return true;
        int tb = gm ? gm->teamsbeaten : 0;
        t.valign = VAlign::Top;  // both lines sit inside the upper band
        t.font = Font::Huge;
        t.alpha = a;
        g.Text(xc, yU + 15, "YOU LOST", t);
        t.font = Font::Normal;
        g.Text(xc, yU + 90, Line().append("You bested ").append(std::to_string(tb)).append(" teams, but it wasn't enough"), t);
        g.Sprite(SPR(sGUIWaves), 0, xc, yU + 130, DrawParams{});
        for (int n = 0; n <= tb; ++n) {
            g.Sprite(SPR(sGUIWavesDot), 0, xc - 146 + 33.0 * n, yU + 130, DrawParams{});
            if (n == tb) g.Sprite(SPR(sGUIWavesDot), 2, xc - 146 + 33.0 * n, yU + 130, DrawParams{});
        }
        Band(g, Ws, yL, false, 0, 0.5, a);
        t.valign = VAlign::Middle;
        if (gm) {
            const size_t wv = size_t(gm->wave);
            SetSkin(e.parts, gm->knightskin[size_t(gm->waveknightstart[wv])]);
            BandLine(g, e.parts, xc, yL, gm->waveloss[wv], t, a, false);
        }
    } else if (e.skinunlocked != 0) {
        if (!paused) e.timer2 -= 1;
        if (e.timer2 == 0 && !paused) {
            r.audio->Play("snSlash", 40, false, 0.8);
            r.audio->Play("snSkin", 40, false, 0.5);
            ShakeCamera(r, 40);
        }
        if (!drawing) return true;
        const double yB = UnlockBandTop(r, e);
        Band(g, Ws, yB, false, e.timer2, 0.5, a);
        if (e.timer2 <= 0 && gm && e.skinunlocked < int(gm->skin.size())) {
            SetSkin(e.parts, gm->skin[size_t(e.skinunlocked)]);
            t.font = Font::Normal;
            static const std::string kUnlocked = "You unlocked a new character!";
            BandLine(g, e.parts, xc, yB, kUnlocked, t, a, true);
        }
    } else {
        w.Destroy(&e);
        return false;
    }
    return true;
}
