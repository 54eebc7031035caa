#pragma once
#include "core/gfx.h"
#include "match/menu_focus.h"

struct oGame;

// The settings over the pause: a cog (a small shield like the pause's
// buttons) at the right end of the PAUSED band opens the settings screen,
// which then has the keys until it goes back to the pause.

// A small shield on the PAUSED band (the cog, the way to the title): its hit
// square about its middle; and, this frame, whether it is lit (kept in `lit`,
// with the hover sound when it lights) and whether it was used.
FocusControl BandShield(const char* id, Point middle);
bool BandShieldUsed(oGame& g, const char* id, Point middle, const MenuEvent& ev, bool& lit);
// A small shield with a word on it (the pause's TITLE, the overlays' WATCH).
void DrawWordShield(oGame& g, Point middle, bool lit, const char* word, double alpha);

// The cog as one of the pause's focus controls ("settings").
FocusControl PauseCogControl(const oGame& g);
// The cog this frame: lit under the pointer or the focus, used by a click or
// the focus's activation. True when it opened the settings.
bool PauseCog(oGame& g, const MenuEvent& ev);
// The settings screen's keys, pad and pointer while it is open; true then
// (the pause's buttons wait).
bool PauseSettingsControls(oGame& g);
bool PauseSettingsOpen(const oGame& g);
void DrawPauseCog(oGame& g);
void DrawPauseSettingsScreen(oGame& g);
