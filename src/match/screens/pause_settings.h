#pragma once

struct oGame;

// The settings over the pause: a cog (a small shield like the pause's
// buttons) at the right end of the PAUSED band opens the settings screen,
// which then has the keys until it goes back to the pause.

// This frame's pointer on the cog, or the settings screen's keys, pad and
// pointer while it is open. True when it took the frame's input (the pause's
// buttons wait).
bool PauseSettingsControls(oGame& g);
// Opens the settings screen over the pause.
void OpenPauseSettings(oGame& g);
bool PauseSettingsOpen(const oGame& g);
// The cog, or the settings screen over the pause.
void DrawPauseSettings(oGame& g);
