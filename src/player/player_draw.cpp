#include <algorithm>

#include "core/match_state.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/text_fit.h"
#include "fx/effects.h"
#include "player/player.h"
#include "player/knights.h"
#include "player/player_row.h"

void oPlayer::Draw() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    if (!g.Active()) return;
    const double W = r.world.RoomWidth();
    // Side glow at both walls: the knight may come out on either side.
    DrawSideGlow(g, player - 1, y, bordershinealpha, bordershinealpha, W, true, true);
    bool locked = skin >= 0 && skin < Globals::kRosterSize && !Globals::Set(r.g.skinunlocked[size_t(skin)]);
    // A knight waiting for its pad is shaded as a locked one is: out of play until its player is back.
    DrawKnightRig(g, rig, parts, dir, touchground, locked || Waits(*this), Color{66, 16, 66});
    DrawParams marker;
    marker.xscale = marker.yscale = 2;
    g.Sprite(SPR(sP1), player - 1, x, y - 190, marker);
    // The select screen's arrows beside the knight.
    if (!MatchStarted(r)) {
        DrawParams a;
        a.alpha = SelectScreenAlpha(r);
        g.Sprite(SPR(sGUIChooseCharArrows), 0, x - 170, y - 90, a);
        g.Sprite(SPR(sGUIChooseCharArrows), 1, x + 170, y - 90, a);
        double mx = r.world.MouseX(), my = r.world.MouseY();
        bool inY = my > y - 200 && my < y + 20;
        if (inY && mx > x - 220 && mx <= x) g.Sprite(SPR(sGUIChooseCharArrowsGlow), 0, x - 170, y - 90, a);
        if (inY && mx > x && mx < x + 220) g.Sprite(SPR(sGUIChooseCharArrowsGlow), 1, x + 170, y - 90, a);
    }
}

void oPlayer::DrawGui() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    // It only draws (its jitter from the draw-time source, which the frame
    // loop puts back after the draws): headless it has nothing to do.
    if (!g.Active()) return;
    if (MatchWon(r)) return;
    const double Ws = r.world.screenW, Hs = r.world.screenH;
    const double a = MatchDisplayAlpha(r);
    const bool paused = Globals::Set(r.g.pause);
    const double rowy = PlayerRowY(r, player);
    DrawParams p;
    // On-screen keys, lit while they act.
    if (!paused && TouchKeysShown(r.settings, r.input.TouchSeen())) {
        double s = virt_key_size / 300;
        p.xscale = p.yscale = s;
        p.alpha = 0.5 * a;
        const int knights = DisplayRows(r);
        auto at = [&](TouchKey k) { return TouchKeyAt(k, Ws, Hs, virt_key_size, knights); };
        g.Sprite(SPR(sGUIvkleft), virt_key_a_pressed, at(TouchKey::Left).x, at(TouchKey::Left).y, p);
        g.Sprite(SPR(sGUIvkright), virt_key_d_pressed, at(TouchKey::Right).x, at(TouchKey::Right).y, p);
        g.Sprite(SPR(sGUIvkjump), virt_key_w_pressed, at(TouchKey::Flap).x, at(TouchKey::Flap).y, p);
        p.alpha = (activecooldown <= 0 ? 0.5 : 0.1) * a;
        g.Sprite(SPR(sGUIvkactive), virt_key_s_pressed, at(TouchKey::Ability).x, at(TouchKey::Ability).y, p);
        p.alpha = 0.5 * a;
        g.Sprite(SPR(sGUIvkpause), 0, at(TouchKey::Pause).x, at(TouchKey::Pause).y, p);
    }
    // Slash marks on this row: a flash for a lost life, a shake for both.
    bool slashed = false, healing = false;
    double flash = 0;
    r.world.With<oGUISlash>([&](oGUISlash& s) {
        if (s.numbery == player && s.playerhurt) {
            slashed = true;
            flash = s.FlashStrength();
            if (s.playerheal) healing = true;
        }
    });
    Rng& jr = r.drawRng;
    if (slashed && !healing) {
        DrawParams f;
        f.alpha = flash * a * FlashScale(r.settings);
        double jx = jr.Range(-3, 3);
        double jy = jr.Range(-3, 3);
        g.Sprite(SPR(sGUIGetEggBright), 0, -3 + jx, rowy + jy, f);
    }
    double o1 = 0, o2 = 0, o3 = 0, o4 = 0;
    if (slashed) {
        o1 = jr.Range(-6, 6);
        o2 = jr.Range(-6, 6);
        o3 = jr.Range(-6, 6);
        o4 = jr.Range(-6, 6);
    }
    DrawParams row;
    row.alpha = a;
    g.Sprite(SPR(sGUIBlackbar), 0, 40 + o1, rowy + o2, row);
    DrawParams small = row;
    small.xscale = small.yscale = 0.45;
    g.Sprite(parts.knighthairsprite, 0, 50 + o3, rowy + o4, small);
    g.Sprite(parts.knightheadsprite, 0, 50 + o3, rowy + 20 + o4, small);
    TextParams t;
    t.font = Font::Small;
    t.alpha = a;
    const bool marked = RowsShowMarkers(r);
    if (marked) DrawRowMarker(g, player, rowy + o2, a);
    const double nameLeft = kPlayerNameLeft + (marked ? kRowMarkerRoom : 0);
    const std::string name = FitLine(g, playername, t, kPlayerNameRoom - (marked ? kRowMarkerRoom : 0));
    g.Text(nameLeft + o1, rowy + 3 + o2, name, t);
    for (int n = 0; n < egglives; ++n)
        g.Sprite(SPR(sGUIEgg), 0, kPlayerEggsFrom + kRowEggStep * n + o3, rowy - 3 + o4, row);
    // A pointer at the top edge while the knight falls back in from above.
    if (y < 0) {
        const View& v = r.world.view;
        double sx = (x - v.l) / v.w * Ws;
        DrawParams full;
        g.Sprite(SPR(sGUIPointer), player - 1, sx, 0, full);
        full.xscale = full.yscale = 0.45;
        g.Sprite(parts.knighthairsprite, 0, sx, 45, full);
        g.Sprite(parts.knightheadsprite, 0, sx + 5, 70, full);
    }
}
