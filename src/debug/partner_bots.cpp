/*
 * Turns each bot pilot's wishes for a frame into button events for its player. Step picks the bot
 * seats, asks the seat's pilot for keys and hands the direction to Steer, which sends events only
 * on a change; what it remembers as held therefore has to match what it last told the input.
 */
#include "debug/partner_bots.h"

#include "core/runtime.h"
#include "debug/bot_pilot.h"
#include "player/knights.h"
#include "player/player.h"

PartnerBots::PartnerBots() = default;
PartnerBots::~PartnerBots() = default;

void PartnerBots::Steer(Input& in, int player, Partner& p, int dir) {
    if (dir == p.held) return;
    if (p.held) in.BotUp(player, p.held < 0 ? Action::Left : Action::Right);
    if (dir) in.BotDown(player, dir < 0 ? Action::Left : Action::Right);
    p.held = dir;
}

void PartnerBots::Step(Runtime& rt) { Step(rt, rt.input, rt.players); }

void PartnerBots::Step(Runtime& rt, Input& in, const Players& who) {
    const MatchState* g = rt.match;
    const bool flying = g && g->started && !g->lost && !g->win && !Globals::Set(rt.g.pause);
    for (int i = 0; i < who.count; ++i) {
        const Players::Seat& s = who.seats[size_t(i)];
        if (s.device != Device::Bot || s.player < 1 || s.player > kMaxPlayers) continue;
        Partner& p = partners_[size_t(s.player - 1)];
        oPlayer* knight = flying ? PlayerKnight(rt.world, s.player) : nullptr;
        if (!knight) {
            // Direction 0 releases whatever was held, while the pilot stays for later frames.
            Steer(in, s.player, p, 0);
            continue;
        }
        if (!p.pilot) p.pilot = std::make_unique<Pilot>();
        const botmodel::Keys k = p.pilot->Fly(rt, *knight);
        Steer(in, s.player, p, k.dir < 0 ? -1 : k.dir > 0 ? 1 : 0);
        // Down and up go out together, so no flap stays held over.
        if (k.flap) {
            in.BotDown(s.player, Action::Flap);
            in.BotUp(s.player, Action::Flap);
        }
        if (k.ability) {
            in.BotDown(s.player, Action::Ability);
            in.BotUp(s.player, Action::Ability);
        }
    }
}
