#pragma once

struct oEgg;

// EggStuff: the rule of a caught egg. Its knight loses a life (with a slash
// mark on its row of the enemy list); at its last life the knight is beaten:
// its banner, the unlock rules and a save, its other eggs crack, and the
// wave's count of unbeaten knights drops, which at 0 brings the next wave or,
// in the last wave, the victory. The egg is removed. Runs synchronously in the
// catching frame, so every effect keeps its place in the frame's order.
void EggStuff(oEgg& e);
