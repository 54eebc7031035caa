#pragma once
#include <string>

#include "core/pad.h"

class Renderer;
struct Runtime;

// How the screens show a key or a gamepad button: a key cap with the key's
// name as the keyboard's layout gives it, or the pad's button in the common
// face layout (A green below, B red right, X blue left, Y yellow above) and a
// small pill for Start, Back, the shoulders and the sticks' clicks.

// The short word on a pad button ("A", "START", "LB", "RS").
std::string PadButtonLabel(PadButton b);
// A set of pad buttons (PadKeys' bits) as a line ("B / X").
std::string PadButtonsShown(unsigned buttons);

// A key cap centred at (x, y), as wide as its name needs; returns its width.
double DrawKeyCap(Renderer& g, double x, double y, const std::string& name, double alpha = 1, double scale = 1);
// The width DrawKeyCap gives a name's cap.
double KeyCapWidth(Renderer& g, const std::string& name);
// A pad button centred at (x, y); returns its width.
double DrawPadGlyph(Renderer& g, double x, double y, PadButton b, double alpha = 1, double scale = 1);
// Every button of a set side by side, centred at (x, y), `gap` apart; returns the width.
double DrawPadGlyphs(Renderer& g, double x, double y, unsigned buttons, double alpha = 1, double gap = 6,
                     double scale = 1);
// A pill with a word on it (the d-pad, Start), centred at (x, y).
void DrawPadPill(Renderer& g, double x, double y, const std::string& word, double alpha = 1, double scale = 1);

// Whether player `player`'s hints show pad buttons: the player plays on a pad
// (player 1: the last device used in the menus was one).
bool HintsShowPad(const Runtime& rt, int player);
