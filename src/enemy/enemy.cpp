#include "enemy/enemy.h"

#include "core/runtime.h"

void oEnemy::Create() {}
void oEnemy::Update() {}
void oEnemy::Draw() {}
void oEnemy::PointerPress() {}
