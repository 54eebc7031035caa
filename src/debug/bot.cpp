#include "debug/bot.h"

#include "core/runtime.h"
#include "core/vk.h"
#include "debug/bot_pilot.h"
#include "player/player.h"
#include "player/knights.h"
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
    if (frame_ % kMenuPace != 0) return;
    oIntro* intro = rt.world.First<oIntro>();
    if (!intro) return;
    // Any key skips the maker's logo and the title's slide; once the menu is
    // up, Enter takes its first entry, PLAY, which has the focus.
    Tap(rt, intro->animdone ? vk::Enter : vk::Space);
}

void Bot::Step(Runtime& rt) {
    ++frame_;
    Input& in = rt.input;
    if (rt.world.Room() == "start") {
        Menus(rt);
        return;
    }
    oPlayer* p = PlayerKnight(rt.world, 1);
    const MatchState* g = rt.match;
    // The select screen: Enter starts the joust with the character shown.
    // After a defeat it takes the same character again, after a victory a
    // new choice of character: a soak run plays on, match after match.
    if (g && (!g->started || g->lost || g->win) && frame_ % kMenuPace == 0) Tap(rt, vk::Enter);
    if (!p || (g && !g->started) || Globals::Set(rt.g.pause)) return;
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
