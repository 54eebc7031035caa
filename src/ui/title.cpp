#include "ui/title.h"

#include <cmath>

#include "core/runtime.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "render/camera.h"
#include "roster/save.h"

// A plain title: the game's name over the sky; Enter or a click plays, Escape quits.
void oIntro::Create() {
    Runtime& r = *rt;
    int dw = 1366, dh = 768;
    r.window->DisplaySize(dw, dh);
    scale_canvas(r, 1366, 768, std::min(1366, dw), std::min(768, dh), true);
    r.audio->StopAll();
    FullscreenCheck(r);
    LoadGame(r);
}

void oIntro::Update() {
    Runtime& r = *rt;
    FullscreenCheckChange(r);
    timer += 1;
    if (r.input.Pressed(vk::Escape)) {
        r.quit = true;
        return;
    }
    if (r.input.Pressed(vk::Enter) || r.input.Pressed(vk::Space) || r.input.MousePressed(0)) {
        SaveGame(r);
        r.world.GotoRoom("Room1");
    }
}

void oIntro::DrawGui() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    if (!g.Active()) return;
    const double Ws = r.world.screenW, Hs = r.world.screenH;
    DrawParams sky;
    sky.xscale = Ws / 2050 * 1.1;
    sky.yscale = Hs / 1350 * 1.1;
    g.Sprite(SPR(sFondoBG), 0, Ws / 2, 0, sky);
    g.Sprite(SPR(sFondoBG), 1, Ws / 2 + std::fmod(timer * 0.5, 400) - 200, 0, sky);
    TextParams t;
    t.font = Font::Huge;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = Color{42, 22, 34};
    g.Text(Ws / 2 + 4, Hs * 0.32 + 5, "TILTFEATHER", t);
    t.color = Color{255, 214, 120};
    g.Text(Ws / 2, Hs * 0.32, "TILTFEATHER", t);
    t.font = Font::Normal;
    t.color = Color::White();
    t.alpha = 0.6 + 0.4 * std::sin(timer / 20.0);
    g.Text(Ws / 2, Hs * 0.62, "Press Enter or click to play", t);
    t.alpha = 0.7;
    t.font = Font::Small;
    g.Text(Ws / 2, Hs * 0.68, "A / D move   W flap   S crouch or ability   Esc pause   F full screen", t);
}

void BuildTitle(Runtime& rt) { rt.world.Create<oIntro>(0, 0, 0); }
