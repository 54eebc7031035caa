#include "enemy/enemy.h"

#include "core/runtime.h"

void oEgg::Create() {}
void oEgg::Update() {}
void oEgg::Draw() {}
oEgg* DropEgg(Runtime&, double, double, int, bool) { return nullptr; }
void EggStuff(oEgg&) {}
