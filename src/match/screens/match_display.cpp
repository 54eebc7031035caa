/*
 * Draws the display over a running match: the enemy list on the right, rows for beaten players on
 * the left, the team dots on top and the versus bar below. DrawMatchDisplay reads the wave, lives
 * and names from oGame and looks through the world for slashes and eggs that make a row shake. The
 * portraits share g.parts as scratch space: SetSkin refills it for each row, so it must run before
 * that row's hair and head are drawn. Opacities are scaled by g.drawguialpha, and the shaking
 * takes its offsets from the runtime's drawRng.
 */
#include "match/screens/match_display.h"

#include <algorithm>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/text_fit.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/game.h"
#include "player/knights.h"
#include "player/player.h"
#include "player/player_row.h"
#include "roster/skins.h"

namespace {
// Skins with one of these hair sprites get a portrait of the head alone.
bool HiddenHair(int sprite) {
    return sprite == SPR(sBlank) || sprite == SPR(sChickKnightHair15) || sprite == SPR(sChickKnightHair20);
}
}  // namespace

namespace {
// The row of a player whose knight has no lives left: its character, dimmed,
// and BEATEN where the eggs stood, while the others play on.
void DrawBeatenRows(oGame& g) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    if (!g.started || !RowsShowMarkers(r)) return;
    const double a = g.drawguialpha;
    for (int i = 0; i < r.players.count; ++i) {
        const Players::Seat& seat = r.players.seats[size_t(i)];
        // A player who still has a knight in the world gets no row here.
        if (PlayerKnight(r.world, seat.player)) continue;
        const double rowy = PlayerRowY(r, seat.player);
        // Player 1's skin comes from the globals, the other players' from their seats.
        const int skin = seat.player == 1 ? int(r.g.lastskin1) : seat.skin;
        DrawParams row;
        row.alpha = 0.45 * a;
        gfx.Sprite(SPR(sGUIBlackbar), 0, 40, rowy, row);
        SetSkin(g.parts, RosterKeyAt(skin));
        DrawParams small = row;
        small.xscale = small.yscale = 0.45;
        if (!HiddenHair(g.parts.knighthairsprite)) gfx.Sprite(g.parts.knighthairsprite, 0, 50, rowy, small);
        gfx.Sprite(g.parts.knightheadsprite, 0, 50, rowy + 20, small);
        DrawRowMarker(gfx, seat.player, rowy, 0.6 * a);
        TextParams t;
        t.font = Font::Small;
        t.alpha = 0.6 * a;
        const Character* c = FindCharacter(RosterKeyAt(skin));
        // The marker pushes the name right, and the name's room shrinks by the same amount, so its
        // right limit stays put.
        const double nameLeft = kPlayerNameLeft + kRowMarkerRoom;
        gfx.Text(nameLeft, rowy + 3, FitLine(gfx, c ? c->playername : "", t, kPlayerNameRoom - kRowMarkerRoom), t);
        t.alpha = a;
        t.color = Color{255, 120, 110};
        gfx.Text(kPlayerEggsFrom - kRowEggHalfWidth, rowy + 3, "BEATEN", t);
    }
}
}  // namespace

void DrawMatchDisplay(oGame& g) {
    Runtime& r = *g.rt;
    Renderer& gfx = *r.gfx;
    if (g.win || !gfx.Active()) return;
    const double Ws = r.world.screenW, Hs = r.world.screenH, xc = Ws / 2;
    const double a = g.drawguialpha;
    Rng& j = r.drawRng;
    const size_t wv = size_t(g.wave);
    // The enemy list of the current wave.
    for (int i = 1; i <= g.waveamount[wv]; ++i) {
        // Two numberings meet here: i is the row within the wave, matched against a slash's
        // numbery, while k indexes the knight arrays and is matched against an egg's number. With
        // a wave starting at knight 4, row 2 shows knight 5.
        const int k = g.waveknightstart[wv] + i - 1;
        const size_t ki = size_t(k);
        const double yi = 35.0 * i;
        const int lives = g.knightlives[ki];
        // A knight without lives keeps its row, faded to 0.3, so the rows below don't move up.
        const double rowA = lives <= 0 ? 0.3 * a : a;
        const oGUISlash* slash = nullptr;
        r.world.With<oGUISlash>([&](oGUISlash& s) { if (!s.playerhurt && s.numbery == i) slash = &s; });
        bool eggOut = false;
        r.world.With<oEgg>([&](oEgg& e) { if (e.number == k) eggOut = true; });
        if (slash) {
            DrawParams f;
            f.xscale = -1;
            // The floor of 1 avoids dividing by zero for a slash with a single frame. With 11
            // frames, image_index 5 gives 1 - 5 / 10, half the brightness.
            double last = std::max(1, slash->FrameCount() - 1);
            f.alpha = (1 - slash->image_index / last) * a * FlashScale(r.settings);
            double jx = j.Range(-3, 3), jy = j.Range(-3, 3);
            gfx.Sprite(SPR(sGUIGetEggBright), 0, Ws + 3 + jx, yi + jy, f);
        }
        DrawParams row;
        row.alpha = rowA;
        DrawParams mir = row;
        mir.xscale = -1;
        gfx.Sprite(SPR(sGUIBlackbar), 0, Ws - 40, yi, mir);
        for (int e = 0; e < lives; ++e) {
            gfx.Sprite(SPR(sGUIEgg), 0, Ws - kEnemyEggsFrom - kRowEggStep * e, yi - 3, row);
            // While this knight's egg is out in the world, the last egg of its row, the leftmost,
            // gets a trembling second frame on top.
            if (e == lives - 1 && eggOut) {
                DrawParams o;
                o.alpha = 0.7 * a;
                double jx = j.Range(-2, 2), jy = j.Range(-2, 2);
                gfx.Sprite(SPR(sGUIEgg), 1, Ws - kEnemyEggsFrom - kRowEggStep * e + jx, yi - 3 + jy, o);
            }
        }
        double o[4] = {0, 0, 0, 0};
        // A slash outweighs an egg, so a row with both shakes by up to 6 pixels; a row with
        // neither stays still and draws no random numbers for it.
        double amp = slash ? 6 : (eggOut ? 2 : 0);
        for (double& v : o) v = amp > 0 ? j.Range(-amp, amp) : 0;
        SetSkin(g.parts, g.knightskin[ki]);
        DrawParams face = mir;
        // The negative x scale flips the portrait for the right-hand side; the alpha is still the
        // row's, so a beaten knight's face is dimmed too.
        face.xscale = -0.45;
        face.yscale = 0.45;
        if (!HiddenHair(g.parts.knighthairsprite))
            gfx.Sprite(g.parts.knighthairsprite, 0, Ws - 50 + o[1], yi + o[0], face);
        gfx.Sprite(g.parts.knightheadsprite, 0, Ws - 50 + o[3], yi + 20 + o[2], face);
        TextParams t;
        t.font = Font::Small;
        t.halign = HAlign::Right;
        t.alpha = rowA;
        const std::string name = FitLine(gfx, g.knightnames[ki], t, kEnemyNameRoom);
        gfx.Text(Ws - kEnemyNameRight + o[0], yi + 3 + o[1], name, t);
    }
    DrawBeatenRows(g);
    // The team dots.
    DrawParams dim;
    dim.alpha = 0.6 * a;
    gfx.Sprite(SPR(sGUIWaves), 0, xc, 20, dim);
    // The loop includes teamsbeaten itself, the team being fought. With 2 beaten there are three
    // dots, at xc - 146, xc - 113 and xc - 80, and the third is lit.
    for (int n = 0; n <= g.teamsbeaten; ++n) {
        double dx = xc - 146 + 33.0 * n;
        gfx.Sprite(SPR(sGUIWavesDot), 0, dx, 20, dim);
        if (n == g.teamsbeaten) {
            DrawParams lit;
            lit.alpha = a;
            gfx.Sprite(SPR(sGUIWavesDot), 2, dx, 20, lit);
            if (g.newwavetime > 0) {
                DrawParams shine;
                // The shine holds full strength while newwavetime is 120 or more and then fades
                // with it: 60 gives half, before the flash setting scales it.
                shine.alpha = std::min(1.0, g.newwavetime / 120) * FlashScale(r.settings);
                gfx.Sprite(SPR(sGUIWavesDotShine), 2, dx, 20, shine);
            }
        }
    }
    // The versus bar.
    DrawParams full;
    full.alpha = a;
    gfx.Sprite(SPR(sGUIVersus), 0, xc, Hs - 40, full);
    TextParams vt;
    vt.font = Font::Normal;
    vt.alpha = a;
    gfx.Text(xc - 212, Hs - 34, "The Pyrehearts", vt);
    vt.halign = HAlign::Right;
    gfx.Text(xc + 212, Hs - 34, g.waveteam[wv], vt);
    gfx.Sprite(SPR(sGUIVersuslogo), 0, xc, Hs - 50, full);
    gfx.Sprite(SPR(sGUIShield), 0, xc - 235, Hs - 22, full);
    DrawParams enemyCrest = full;
    // The enemy's shield is mirrored to face the other one; GetShield picks its frame from the
    // team's name.
    enemyCrest.xscale = -1;
    gfx.Sprite(SPR(sGUIShield), GetShield(g.waveteam[wv]), xc + 235, Hs - 22, enemyCrest);
}

namespace {
class Screen final : public MatchScreen {
public:
    void Draw(oGame& g) override {
        DrawMatchDisplay(g);
        DrawSpeedTimer(g);
    }
};
}  // namespace

// The one instance is built on the first call and lives until the program ends, so callers may
// keep the reference. It has no fields: everything it draws comes from the oGame passed in.
MatchScreen& MatchDisplayScreen() {
    static Screen screen;
    return screen;
}
