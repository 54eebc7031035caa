#pragma once
#include "core/object.h"

struct Runtime;
struct oGame;

// The sky with its two drifting cloud layers.
struct oFondoBg : Object {
    static constexpr Cls kClass = Cls::oFondoBg;
    double cloud1 = 0, cloud2 = 0;
    void Draw() override;
};

// Gold decorations: shown for a win (oGold, oGold2) or a completed roster (oGold3).
struct oGold : Object { static constexpr Cls kClass = Cls::oGold; };
struct oGold2 : Object { static constexpr Cls kClass = Cls::oGold2; };
struct oGold3 : Object {
    static constexpr Cls kClass = Cls::oGold3;
    void Create() override;
};
struct oGold4 : Object { static constexpr Cls kClass = Cls::oGold4; };

void CrowdForGreen(Runtime& rt);
void HideGoldAtStart(Runtime& rt);
void ShowGoldOnWin(Runtime& rt);
// The confetti drizzle of the final fight.
void ConfettiDrizzle(oGame& g);
