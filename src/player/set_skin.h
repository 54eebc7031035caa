#pragma once
#include <string>

struct Object;
struct PartImages;

// Applies a skin key to a knight, the match controller or an effect: the
// thirteen part images, and for a player knight also the character's
// identity, a reset of its stats, a nod, a cluck and its abilities.
void SetSkin(Object& o, const std::string& key);
// The part-image set of an object that has one, else nullptr.
PartImages* PartsOf(Object& o);
