#include "debug/partner_bots.h"

#include "core/runtime.h"
#include "debug/bot_pilot.h"
#include "player/knights.h"
#include "player/player.h"

PartnerBots::PartnerBots() = default;
PartnerBots::~PartnerBots() = default;

void PartnerBots::Steer(Runtime& rt, int player, Partner& p, int dir) {
    if (dir == p.held) return;
    if (p.held) rt.input.BotUp(player, p.held < 0 ? Action::Left : Action::Right);
    if (dir) rt.input.BotDown(player, dir < 0 ? Action::Left : Action::Right);
    p.held = dir;
}

void PartnerBots::Step(Runtime& rt) {
    const MatchState* g = rt.match;
    const bool flying = g && g->started && !g->lost && !g->win && !Globals::Set(rt.g.pause);
    for (int i = 0; i < rt.players.count; ++i) {
        const Players::Seat& s = rt.players.seats[size_t(i)];
        if (s.device != Device::Bot || s.player < 1 || s.player > kMaxPlayers) continue;
        Partner& p = partners_[size_t(s.player - 1)];
        oPlayer* knight = flying ? PlayerKnight(rt.world, s.player) : nullptr;
        if (!knight) {
            Steer(rt, s.player, p, 0);
            continue;
        }
        if (!p.pilot) p.pilot = std::make_unique<Pilot>();
        const botmodel::Keys k = p.pilot->Fly(rt, *knight);
        Steer(rt, s.player, p, k.dir < 0 ? -1 : k.dir > 0 ? 1 : 0);
        if (k.flap) {
            rt.input.BotDown(s.player, Action::Flap);
            rt.input.BotUp(s.player, Action::Flap);
        }
        if (k.ability) {
            rt.input.BotDown(s.player, Action::Ability);
            rt.input.BotUp(s.player, Action::Ability);
        }
    }
}
