#pragma once
#include "core/object.h"

struct oPlayer;

// The cooldown ring that hovers on the rider and fills as the active ability recharges.
struct oCircleBar : Object {
    static constexpr Cls kClass = Cls::oCircleBar;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    Handle dad;
    double value = 200, maxx = 250;
    Color color{255, 77, 119};
    double radius = 100, width = 20;
    double transparency = 0;
    void AfterUpdate() override;
    void Draw() override;
};

// The last step of the knight's update: a trail dot every second frame and
// the ring placed on the rider.
void PlaceTrailAndRing(oPlayer& p);
