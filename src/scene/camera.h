#pragma once
#include "core/object.h"

struct Runtime;

// The camera: which rectangle of the arena the view shows.
struct oCamara : Object {
    static constexpr Cls kClass = Cls::oCamara;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    static constexpr double kEdgeBand = 300;  // roomshowallborder
    double xTo = 0, yTo = 0;
    double leastx = 0, furthestx = 0, leasty = 0, furthesty = 0;
    double dist = 0;
    double rumble = 0, rumblevalue = 0;
    bool insidebounds = false;
    void Create() override;
    void Update() override;
    void Draw() override {}
};

// The view size fitted to the display's aspect ratio, the design height on a landscape display.
void DisplayFittedView(Runtime& rt, double& vw, double& vh);
void FullscreenCheck(Runtime& rt);
void FullscreenCheckChange(Runtime& rt);
// Switches full screen on or off with the view sizing that goes with it and
// keeps the choice as the player's setting (written with the settings).
void SetFullscreenNow(Runtime& rt, bool on);
// Full screen as the player's setting has it (unless the command line asked
// for a window), with the view sizing of the state the window is then in.
void FollowFullscreenChoice(Runtime& rt);
void scale_canvas(Runtime& rt, double bw, double bh, double cw, double ch, bool center);
