/*
 * Finds, compares and creates the player knights. The searches go through the world's live knights
 * and return null when none fits; those for touch and distance pass over knights that Waits
 * reports. CreatePlayerKnights settles a distinct character for each seat where the roster allows
 * it, then builds the knights, and KeepCharacters writes their characters back for the next match.
 */
#include "player/knights.h"

#include "core/runtime.h"
#include "player/player.h"

namespace {
// Partners stand this far apart to the right of player 1.
constexpr double kPartnerSpacing = 250;

// Looks only at seats before `upTo`, so seats must be settled in rising order.
bool Taken(const Players& ps, int upTo, int skin) {
    for (int i = 0; i < upTo; ++i)
        if (ps.seats[size_t(i)].skin == skin) return true;
    return false;
}

// The next character after `from` that no earlier seat has: unlocked ones
// first, then any.
int NextFree(const Runtime& rt, int upTo, int from) {
    const int n = Globals::kRosterSize;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= n; ++k) {
            // Wraps past the end of the roster: from n - 1 the first try is 0. `from` itself comes
            // last, at k = n.
            const int s = (from + k) % n;
            if (Taken(rt.players, upTo, s)) continue;
            if (pass == 0 && !Globals::Set(rt.g.skinunlocked[size_t(s)])) continue;
            return s;
        }
    // Reached only when earlier seats hold the whole roster; the character is then a duplicate.
    return from;
}
}  // namespace

oPlayer* PlayerKnight(World& w, int player) {
    oPlayer* found = nullptr;
    w.Any<oPlayer>([&](oPlayer& p) {
        if (p.player == player) found = &p;
        return found != nullptr;
    });
    return found;
}

bool Waits(const oPlayer& p) {
    // With a single player the knight never waits.
    return p.rt->players.count > 1 && WaitsForDevice(p.rt->input, p.rt->players, p.player);
}

oPlayer* KnightTouching(World& w, const Object& o, double px, double py) {
    Object* hit = w.CollideAt(o, px, py, Cls::oPlayer);
    if (!hit || !Waits(static_cast<oPlayer&>(*hit))) return static_cast<oPlayer*>(hit);
    // The first one touched waits: another may still be touched.
    const Box me = o.BoxAt(px, py);
    oPlayer* found = nullptr;
    w.Any<oPlayer>([&](oPlayer& p) {
        // `o` may be a player knight itself and would overlap its own box.
        if (&p != &o && !Waits(p) && Overlap(me, p.BBox())) found = &p;
        return found != nullptr;
    });
    return found;
}

oPlayer* NearestPlayerKnight(World& w, const Object& o) {
    oPlayer* best = nullptr;
    double bd = 0;
    w.With<oPlayer>([&](oPlayer& p) {
        if (Waits(p)) return;
        const double d = World::BoxDistance(o, p);
        // The strict comparison keeps the first of equals, and `!best` makes the starting 0 of bd
        // harmless.
        if (!best || d < bd) {
            best = &p;
            bd = d;
        }
    });
    return best;
}

oPlayer* NearestKnightAbove(World& w, const Object& o) {
    oPlayer* best = nullptr;
    double bd = 0;
    w.With<oPlayer>([&](oPlayer& p) {
        // Smaller y is higher; a knight at exactly the same height does not count.
        if (!(p.y < o.y) || Waits(p)) return;
        const double d = World::BoxDistance(o, p);
        if (!best || d < bd) {
            best = &p;
            bd = d;
        }
    });
    return best;
}

bool CharacterTaken(World& w, const oPlayer& p, int skin) {
    // Leaves out `p` itself, so the stepping in SelectControls can end on the knight's own
    // character.
    return w.Any<oPlayer>([&](oPlayer& o) { return &o != &p && o.skin == skin; });
}

void CreatePlayerKnights(Runtime& rt, double floorY) {
    Players& ps = rt.players;
    // Must come first: the partners' characters are checked against this seat.
    ps.seats[0].skin = rt.g.lastskin1;
    for (int i = 1; i < ps.count; ++i) {
        Players::Seat& s = ps.seats[size_t(i)];
        // A partner keeps its earlier character if it is valid and still free. If player 1 now has
        // it, the search goes on from the previous seat's character.
        if (s.skin < 0 || s.skin >= Globals::kRosterSize || Taken(ps, i, s.skin))
            s.skin = NextFree(rt, i, ps.seats[size_t(i - 1)].skin);
    }
    for (int i = 0; i < ps.count; ++i) {
        const Players::Seat& s = ps.seats[size_t(i)];
        if (s.player == 1) rt.world.Create<oPlayer>(775, floorY, 0);  // as the knight makes itself
        else CreatePartnerKnight(rt, s, floorY);
    }
}

oPlayer* CreatePartnerKnight(Runtime& rt, const Players::Seat& s, double floorY) {
    auto* p = rt.world.Create<oPlayer>(775, floorY, 0);
    // Create has set the knight up as player 1, so number, character and controls are replaced
    // here. The character's stats follow on its first update.
    p->player = s.player;
    p->skin = s.skin;
    p->useallcontrols = false;
    // Player 2 stands 250 px to the right of the start, player 3 500.
    p->x = p->initialoffs = p->initialoffs + kPartnerSpacing * (s.player - 1);
    // The rig was set up at the old x and has to be placed again.
    RigInit(p->rig, p->x, p->y);
    // Slot 0 skips this and leaves the keys as Create set them.
    if (const int slot = KeyboardSlotOf(s.device)) GetPlayerInput(*p, slot);
    return p;
}

void KeepCharacters(Runtime& rt) {
    rt.world.With<oPlayer>([&](oPlayer& p) {
        // A knight already removed is not visited, so its stored character stays as it was.
        if (p.player == 1) rt.g.lastskin1 = p.skin;
        else if (Players::Seat* s = rt.players.Of(p.player)) s->skin = p.skin;
    });
}
