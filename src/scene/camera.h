#pragma once
#include <span>

#include "core/object.h"

struct Runtime;

// The camera: which rectangle of the arena the view shows.
struct oCamara : Object {
    static constexpr Cls kClass = Cls::oCamara;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    static constexpr double kEdgeBand = 300;  // roomshowallborder
    // With several knights: kept inside the view's sides by this much (px).
    static constexpr double kFrameMargin = 150;
    double xTo = 0, yTo = 0;
    double leastx = 0, furthestx = 0, leasty = 0, furthesty = 0;
    double dist = 0;
    double rumble = 0, rumblevalue = 0;
    bool insidebounds = false;
    void Create() override;
    void Update() override;
    // Dark bars beside the arena when the picture is wider than all of it.
    void Draw() override;
};

// The plain view's size: the design height, at the picture's shape.
void DisplayFittedView(Runtime& rt, double& vw, double& vh);
// What the view's width and height ease toward for the zoom m (the spread
// over its reference) in an arena W wide: the height as on the design's
// shape, the width at the picture's shape (vw : vh).
void ViewTargets(double W, double vw, double vh, double m, double& wTo, double& hTo);
// The view the sizing routines start a room's picture with: the design
// space fitted to the picture, as the screen space is, with the design's own
// rectangle in its middle (the title, a room laid out in the design space,
// keeps it every frame; the arena's camera moves it on).
void FitView(Runtime& rt);
void FullscreenCheck(Runtime& rt);
void FullscreenCheckChange(Runtime& rt);
// Switches full screen on or off with the view sizing that goes with it and
// keeps the choice as the player's setting (written with the settings).
void SetFullscreenNow(Runtime& rt, bool on);
// Full screen as the player's setting has it (unless the command line asked
// for a window), with the view sizing of the state the window is then in.
void FollowFullscreenChoice(Runtime& rt);
void scale_canvas(Runtime& rt, double bw, double bh, double cw, double ch, bool center);

// A player knight as the camera judges it: across, its player number, and
// whether it is above the arena (falling back in).
struct FramedKnight {
    double x = 0;
    int player = 1;
    bool above = false;
};
// The knights the camera frames (a bit per player number, player 1 the
// lowest): every one in the arena; when they spread wider than `widest`,
// player 1 and the largest group that fits with it.
unsigned FramedKnights(std::span<const FramedKnight> knights, double widest);
// The same for the knights of the room, at the plain view vw x vh.
unsigned FramedKnightsOf(Runtime& rt, double vw, double vh);
