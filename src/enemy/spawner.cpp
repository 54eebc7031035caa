#include "enemy/enemy.h"

#include "core/runtime.h"

int GetShield(const std::string& team) {
    if (team == "The Buzzards") return 1;
    if (team == "Three Bucketeers") return 2;
    if (team == "The Porkfolk") return 3;
    if (team == "The Road Knights") return 4;
    if (team == "The Evil Dead") return 5;
    if (team == "The Sparduckus") return 6;
    if (team == "The Chef Knights") return 7;
    if (team == "The Bold Kobolds") return 8;
    if (team == "The Champion") return 9;
    if (team == "Impish Rogues") return 10;
    return 0;
}

void oEnemySpawner::Create() {}
void oEnemySpawner::Update() {}
