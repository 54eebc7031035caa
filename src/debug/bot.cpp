#include "debug/bot.h"

#include "core/runtime.h"
#include "core/vk.h"
#include "debug/bot_pilot.h"
#include "player/player.h"
#include "ui/title.h"

namespace {
constexpr int kMenuPace = 20;  // frames between the bot's presses in the menus
}  // namespace

Bot::Bot() : pilot_(std::make_unique<Pilot>()) {}
Bot::~Bot() = default;

void Bot::Tap(Runtime& rt, int key) {
    rt.input.KeyDown(key);
    rt.input.KeyUp(key);
}

void Bot::Menus(Runtime& rt) {
    Input& in = rt.input;
    if (clickDown_) {
        in.MouseUp(0);
        clickDown_ = false;
        return;
    }
    if (frame_ % kMenuPace != 0) return;
    oIntro* intro = rt.world.First<oIntro>();
    if (!intro) return;
    if (!intro->animdone) {
        // Any key skips the maker's logo and the title's slide.
        Tap(rt, vk::Space);
        return;
    }
    oMenuButton* play = nullptr;
    rt.world.With<oMenuButton>([&](oMenuButton& b) {
        if (b.option == "PLAY") play = &b;
    });
    if (!play) return;
    const Box b = play->BBox();
    const View& v = rt.world.view;
    in.MoveTo(((b.l + b.r) / 2 - v.l) / v.w, ((b.t + b.b) / 2 - v.t) / v.h);
    in.MouseDown(0);
    clickDown_ = true;
}

void Bot::Step(Runtime& rt) {
    ++frame_;
    Input& in = rt.input;
    if (rt.world.Room() == "start") {
        Menus(rt);
        return;
    }
    oPlayer* p = rt.world.First<oPlayer>();
    const MatchState* g = rt.match;
    if (!p || Globals::Set(rt.g.pause)) return;
    if (g && !g->started) {
        // The select screen: Enter starts the joust with the character shown.
        if (frame_ % kMenuPace == 0) Tap(rt, vk::Enter);
        return;
    }
    botmodel::Keys k = pilot_->Fly(rt, *p);
    const int want = k.dir < 0 ? p->left : k.dir > 0 ? p->right : 0;
    if (want != held_) {
        if (held_) in.KeyUp(held_);
        if (want) in.KeyDown(want);
        held_ = want;
    }
    if (k.flap) Tap(rt, p->up);
    if (k.ability) Tap(rt, p->down);
}
