/*
 * Keeps a running tally for each player knight of a joust and passes it to the character records
 * when the match ends. Start resets everything and fills the places, Step and Deed count while the
 * match runs, and End closes it. After that `ended` blocks further counting until the next Start.
 */
#include "match/match_stats.h"

#include <algorithm>

#include "core/runtime.h"
#include "player/player.h"

KnightStats* MatchStats::Of(int player) {
    // The range test must come before the indexing. A knight's place is its number minus one, and
    // an empty place holds player 0, so it matches no valid number and gives null.
    if (player < 1 || player > kMaxKnights) return nullptr;
    KnightStats& k = knights[size_t(player - 1)];
    return k.player == player ? &k : nullptr;
}

void MatchStats::Start(Runtime& rt) {
    *this = MatchStats{};
    rt.world.With<oPlayer>([&](oPlayer& p) {
        if (p.player < 1 || p.player > kMaxKnights) return;
        KnightStats& k = knights[size_t(p.player - 1)];
        k.player = p.player;
        k.skin = p.skin;
        k.character = p.playername;
        k.in = true;
        k.wave = 1;
    });
}

void MatchStats::Step(Runtime& rt, int wave, int teamsbeaten) {
    if (ended) return;
    frames += 1;
    // A knight gone from the arena lost its last life: it counts no further.
    std::array<bool, kMaxKnights> present{};
    // Presence is collected first and then compared. Step only ever clears `in`, so a knight that
    // has dropped out stays out even if its number appears again.
    rt.world.With<oPlayer>([&](oPlayer& p) {
        if (p.player >= 1 && p.player <= kMaxKnights) present[size_t(p.player - 1)] = true;
    });
    for (size_t i = 0; i < knights.size(); ++i)
        if (!present[i]) knights[i].in = false;
    for (KnightStats& k : knights) {
        if (!k.in) continue;
        k.counts.frames += 1;
        // The controller counts waves from 0, the stats from 1.
        k.wave = wave + 1;
        k.counts.teams = teamsbeaten;
    }
}

void MatchStats::Deed(int player, KnightDeed deed) {
    KnightStats* k = Of(player);
    // `in` is not asked here: a deed reported for a knight already out still counts until the
    // match ends.
    if (!k || ended) return;
    KnightCounts& c = k->counts;
    switch (deed) {
        case KnightDeed::Unhorsed: c.unhorsed += 1; break;
        case KnightDeed::EggCaught: c.eggs += 1; break;
        case KnightDeed::HealEggCaught: c.healEggs += 1; break;
        case KnightDeed::AbilityUsed: c.abilities += 1; break;
        case KnightDeed::LifeLostJoust: c.livesJoust += 1; break;
        case KnightDeed::LifeLostLava: c.livesLava += 1; break;
    }
}

// The team being fought is one past those beaten: 0 beaten gives 1, 4 gives 5, and the clamp holds
// a full tournament at the last team.
long long TeamReached(long long teams) { return std::clamp(teams + 1, 1LL, kTeamsInTournament); }

void MatchStats::End(Runtime& rt, bool won, int teamsbeaten) {
    // A second call must not add the same match to the records again.
    if (ended) return;
    ended = true;
    bool any = false;
    for (KnightStats& k : knights) {
        if (k.player == 0) continue;
        // Another machine's knight of an online match counts in its own records.
        const bool ours = rt.players.Ours(k.player);
        any = any || ours;
        // The last team is beaten by the victory itself.
        if (won && k.in) k.counts.teams = kTeamsInTournament;
        else if (k.in) k.counts.teams = teamsbeaten;
        // A victory is the knights' still in at its moment.
        k.won = won && k.in;
        // A knight that dropped out earlier keeps the team count of its last counted frame, so its
        // result does not grow with what the others beat afterwards.
        const long long team = k.counts.teams >= kTeamsInTournament ? kTeamsInTournament : TeamReached(k.counts.teams);
        if (ours) k.newRecords = AddMatch(rt.records.characters[k.character], k.counts, k.won, team);
    }
    if (any) SaveRecords(rt);
}
