#pragma once
#include "core/object.h"

// The heal egg a defeated knight leaves with the "Drop Heal Eggs" option.
struct oPlayerEgg : Object {
    static constexpr Cls kClass = Cls::oPlayerEgg;
    int number = 0;
    double timer = 300;
    double scale = 1.5;
    double xx = 7, yy = 5;
    bool grounded = false;
    double justtouchedground = 0;
    double eggangle = 0, eggangletarget = 0, egganglespd = 0;
    double angle = 0;
    double smoketimer = 0;
    void Create() override;
    void Update() override;
};

// PlayerEggStuff: the rule of a caught heal egg. The knight that dropped it
// gets one life back (not past its maximum, and only while it is still in the
// match), with a heal mark on its row and a heal sign over the egg; the egg
// is removed.
// `catcher`: the number of the knight that caught it (0: none in particular).
void PlayerEggStuff(oPlayerEgg& e, int catcher = 0);

// The shared wobble of both kinds of egg: a target angle by the timer, then a spring.
void EggWobble(double timer, double& eggangle, double& eggangletarget, double& egganglespd, double& angle);
// The squash and stretch after touching down.
void EggSquash(double& justtouchedground, double scale, double& xscale, double& yscale);
