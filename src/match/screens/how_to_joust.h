#pragma once

class Renderer;
struct Runtime;

// The keys and pad buttons on the instructions panel (HOW TO JOUST): the
// player's own, drawn into the panel's empty places beside each line. The
// panel's top-left corner is at (left, top) in screen space; `alpha` its opacity.
void DrawHowToJoustKeys(Renderer& g, const Runtime& rt, int player, double left, double top, double alpha);
