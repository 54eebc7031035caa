#pragma once

struct oPlayer;
struct Object;

// Judges a contact of the player knight with another knight by height.
// Returns true when the contact removed the player knight.
bool ResolveJoust(oPlayer& p, Object& adversary);
