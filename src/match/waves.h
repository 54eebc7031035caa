#pragma once

struct oGame;
struct Object;
struct Runtime;

// What a new wave brings; `caller` is the object that ended the wave (its
// position and depth place the effects). Called right after `wave` rose by one.
void NewWaveEffects(oGame& g, Object& caller);
// Heals the player knight by n (nothing when already at its maximum).
void HealPlayer(Runtime& rt, int n);
