#pragma once

struct Runtime;
struct Object;

// Checks every unlock rule against the match and unlocks what holds. When an
// egg took a knight's last life, `eggKnight` is that knight's number.
void UnlockCharactersCheck(Runtime& rt, const Object* caller, int eggKnight = -1);
// Unlocks a character with its banner (nothing when already unlocked).
void UnlockSkin(Runtime& rt, const Object* caller, int index);
