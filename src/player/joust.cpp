#include "player/joust.h"

#include "player/player.h"

bool ResolveJoust(oPlayer&, Object&) { return false; }
