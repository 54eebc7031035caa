#pragma once

struct Runtime;

// The heaviest moment of a tournament, made at once in a running arena: the
// last wave against the champion, with three ghost knights beside him. The
// benchmark measures it and the tests play it; both need the same fight.
void StageFinalFight(Runtime& rt);
