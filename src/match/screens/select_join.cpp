#include "match/screens/select_join.h"

#include "core/actions.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "match/game.h"
#include "match/menu_focus.h"
#include "player/knights.h"
#include "player/player.h"
#include "roster/skins.h"

namespace {
Device PadDevice(int id) { return Device(int(Device::Pad1) + id - 1); }
Device SlotDevice(int slot) { return Device(int(Device::Keyboard1) + slot - 1); }

bool Unlocked(const Runtime& r, int skin) {
    return skin >= 0 && skin < Globals::kRosterSize && Globals::Set(r.g.skinunlocked[size_t(skin)]);
}

// A character for a new partner: the one it last had when free and
// unlocked, else the next free unlocked one after player 1's, else any free.
int CharacterFor(Runtime& r, int player, const oPlayer& self) {
    World& w = r.world;
    const int last = r.settings.partnerCharacters[size_t(player - 2)];
    if (Unlocked(r, last) && !CharacterTaken(w, self, last)) return last;
    const oPlayer* one = PlayerKnight(w, 1);
    const int from = one ? one->skin : 0, n = Globals::kRosterSize;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= n; ++k) {
            const int s = (from + k) % n;
            if (CharacterTaken(w, self, s) || (pass == 0 && !Unlocked(r, s))) continue;
            return s;
        }
    return from;
}

// Makes the knights of the seats that have none and removes those of players
// who left, so that the arena holds the roster.
void KnightsAsSeated(oGame& g) {
    Runtime& r = *g.rt;
    World& w = r.world;
    w.With<oPlayer>([&](oPlayer& p) {
        if (!r.players.Of(p.player)) w.Destroy(&p);
    });
    const oPlayer* one = PlayerKnight(w, 1);
    const double floorY = one ? one->ystart : 0;
    for (int i = 0; i < r.players.count; ++i) {
        Players::Seat& s = r.players.seats[size_t(i)];
        if (s.player == 1 || PlayerKnight(w, s.player)) continue;
        oPlayer* p = CreatePartnerKnight(r, s, floorY);
        p->y = p->ystart = floorY;
        p->skin = s.skin = CharacterFor(r, s.player, *p);
    }
}

// A device joins; a human takes a bot partner's seat when no other is free.
void Join(oGame& g, Device d) {
    Players& ps = g.rt->players;
    if (ps.count >= kMaxPlayers && ps.BotPartners() > 0) ps.SetBotPartners(ps.BotPartners() - 1);
    if (!ps.Join(d)) return;
    g.rt->audio->Play("snMenuClick", 10, false, 0.6);
    KnightsAsSeated(g);
}
}  // namespace

void SelectJoins(oGame& g) {
    Runtime& r = *g.rt;
    Input& in = r.input;
    Players& ps = r.players;
    if (!in.AnyPressed()) return;
    for (int id = 1; id <= Input::kPads; ++id) {
        const Input::PadState& pad = in.Pad(id);
        const unsigned bit = 1u << (id - 1);
        if (ps.Uses(PadDevice(id))) {
            // A partner's pad: B leaves.
            for (int i = 0; i < ps.count; ++i)
                if (ps.seats[size_t(i)].device == PadDevice(id) && PadPressed(in, Action::MenuBack, id)) {
                    ps.Leave(ps.seats[size_t(i)].player);
                    KnightsAsSeated(g);
                    break;
                }
            continue;
        }
        if (r.menuPads & bit || !PadPressedAnything(pad)) continue;
        if (pad.Pressed(PadButton::A) || pad.Pressed(PadButton::Start)) Join(g, PadDevice(id));
        else r.menuPads |= bit;  // used for player 1's choices first: player 1's
    }
    for (int slot = 2; slot <= 4; ++slot) {
        const KeySlot& k = r.g.slots[size_t(slot - 1)];
        if (!ps.Uses(SlotDevice(slot))) {
            if (in.Pressed(k.up)) Join(g, SlotDevice(slot));
            continue;
        }
        const bool both = in.Held(k.left) && in.Held(k.right) && (in.Pressed(k.left) || in.Pressed(k.right));
        if (!both) continue;
        for (int i = 0; i < ps.count; ++i)
            if (ps.seats[size_t(i)].device == SlotDevice(slot)) {
                ps.Leave(ps.seats[size_t(i)].player);
                KnightsAsSeated(g);
                break;
            }
    }
}

void FirstPlayersMenuKeys(const oGame& g, MenuKeys& keys) {
    const Runtime& r = *g.rt;
    const Players& ps = r.players;
    unsigned others = 0;
    for (int id = 1; id <= Input::kPads; ++id)
        if (ps.Uses(PadDevice(id), 1)) others |= 1u << (id - 1);
    if (others) keys.pads = ~others;
    // The up arrow is keyboard slot 2's flap, which joins it: player 1 goes
    // up by its own up key, down by its own down key, and by the down arrow
    // until slot 2 plays.
    keys.arrows = false;
    keys.upKeys = {r.g.slots[0].up, -1};
    keys.downKeys = {r.g.slots[0].down, ps.Uses(Device::Keyboard2, 1) ? -1 : int(vk::Down)};
}

bool EveryCharacterFree(oGame& g) {
    Runtime& r = *g.rt;
    bool free = true;
    r.world.With<oPlayer>([&](oPlayer& p) {
        const Players::Seat* s = r.players.Of(p.player);
        if (s && s->device == Device::Bot && p.player != 1) return;
        if (!Unlocked(r, p.skin)) free = false;
    });
    return free;
}

void NextBotPartners(oGame& g) {
    Runtime& r = *g.rt;
    Players& ps = r.players;
    const int bots = ps.BotPartners(), humans = ps.count - bots;
    const int next = bots + 1 > kMaxPlayers - humans ? 0 : bots + 1;
    ps.SetBotPartners(next);
    r.settings.botPartners = next;
    SaveSettings(r);
    KnightsAsSeated(g);
}

void RememberPartnerCharacters(oGame& g) {
    Runtime& r = *g.rt;
    KeepCharacters(r);
    const Settings before = r.settings;
    r.world.With<oPlayer>([&](oPlayer& p) {
        const Players::Seat* s = r.players.Of(p.player);
        if (p.player > 1 && s && s->device != Device::Bot) r.settings.partnerCharacters[size_t(p.player - 2)] = p.skin;
    });
    if (!(r.settings == before)) SaveSettings(r);
}
