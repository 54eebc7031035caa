/*
 * Works out where each player's display row sits, whether it carries a marker, and how many rows
 * there are.
 */
#include "player/player_row.h"

#include <algorithm>

#include "core/match_state.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "player/player.h"

double PlayerRowY(const Runtime& rt, int player) {
    // Paused rows stack upward from player 1: with screenH 1080 their tops are 1030, then 995.
    return Globals::Set(rt.g.pause) ? rt.world.screenH - 15 - 35.0 * player : 35.0 * player;
}

bool RowsShowMarkers(const Runtime& rt) { return rt.players.count > 1; }

void DrawRowMarker(Renderer& g, int player, double rowy, double alpha) {
    DrawParams p;
    p.alpha = alpha;
    // The badge's tip is its anchor: it stands on the row's lower part.
    g.Sprite(SPR(sP1), player - 1, kPlayerNameLeft + 13, rowy + 25, p);
}

int DisplayRows(Runtime& rt) {
    const int knights = rt.world.Count<oPlayer>();
    // Once the match has started, 1 knight left of 3 players still gives 3 rows.
    return MatchStarted(rt) ? std::max(knights, rt.players.count) : knights;
}
