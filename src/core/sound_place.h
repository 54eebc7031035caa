#pragma once

struct Runtime;

// How far to the side a sound at the view's edge sits (1 would be one
// speaker only): the sides stay clear on headphones without a far sound
// vanishing from one ear.
constexpr double kPanAtViewEdge = 0.7;

// The place between the speakers of a sound made at arena x: by where x is
// in the view, the middle of the view in the middle, its edges at
// ±kPanAtViewEdge and no further beyond them. The arena wraps round, so a
// sound is heard where the nearest of its copies is. Reads the view as the
// last update left it; what it gives only places the sound.
double PanAt(const Runtime& rt, double x);
