#pragma once

struct oGame;

// The victory overlay's buttons answer once the closing text is up and more
// than half faded in (the opacity the previous frame's drawing left).
bool VictoryButtonsUp(const oGame& g);
