#pragma once

struct Runtime;
struct oGenericFadeoutEffect;

// Where the match's banners stand when more than one shows at once, so that
// none covers another (or the on-screen keys) at any shape of screen. Each
// returns the place a banner has when it shows alone unless something that
// shows with it is in the way.

// The new team's two bands' tops, around the screen's middle.
double NewTeamUpperBandTop(double screenH);
double NewTeamLowerBandTop(double screenH);
// The beaten knight's plate: its baseline (the plate's lower edge is 2 px
// above it), near the screen's bottom, or above the on-screen keys when the
// plate would reach between them.
double BeatenPlateY(Runtime& r);
// An unlock band's top: at three quarters of the screen's height, or higher
// so as to stand above the beaten plate and the on-screen keys; a second
// character unlocked at once stands a band above the first.
double UnlockBandTop(Runtime& r, const oGenericFadeoutEffect& e);
// The match start's notices' top, for a stack `height` tall: under the wave
// strip. False while the new team's banner shows and the stack would reach
// it: then they wait for it to go (there is no room under it for a stack of
// notices above the versus bar, with the lower band's knights and lances).
bool MatchNoticesTop(Runtime& r, double height, double& top);
