#pragma once

class Renderer;
struct Runtime;

// The top of a player's display row: 35 px a player from the top of the
// screen, at the bottom edge while the pause screen is up.
double PlayerRowY(const Runtime& rt, int player);
// With several knights each row carries its player's marker (the badge the
// knight wears, P1..P4 in the player's colour) before the name, which then
// starts this much further right.
constexpr double kRowMarkerRoom = 30;
// Whether the rows carry markers: more than one player in the match.
bool RowsShowMarkers(const Runtime& rt);
void DrawRowMarker(Renderer& g, int player, double rowy, double alpha);
// The rows shown: one a knight, and one for each player whose knight is out.
int DisplayRows(Runtime& rt);
