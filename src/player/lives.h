#pragma once

struct oPlayer;
struct Object;

// Defeats the player knight: a life lost, a fall back in from high above,
// or its removal with the last life. Returns true when the knight was removed.
bool PlayerDie(oPlayer& p);
