#pragma once

struct oGame;

// The victory overlay's buttons answer once the closing text is up and more
// than half faded in (the opacity the previous frame's drawing left).
bool VictoryButtonsUp(const oGame& g);
// The victory sequence's timeline, each frame after the updates while the
// tournament is won: the title fades in, the character's ending is chosen and
// shown, then the closing text with the count of beaten characters.
void VictoryStep(oGame& g);
