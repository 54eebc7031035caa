#pragma once

struct oIntro;

// The title menu's keyboard and pad focus, once the menu is up: PLAY, MUSIC,
// QUIT and the four links, moved by the arrows, Tab, the d-pad or the left
// stick, used by Enter, Space or the pad's A. PLAY is the default.
void TitleFocus(oIntro& intro);
// The focus look over the menu.
void DrawTitleFocus(oIntro& intro);
// The entry or link has the focus, shown.
bool TitleFocusShows(const oIntro& intro, const char* id);
