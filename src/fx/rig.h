#pragma once
#include <cstdint>

#include "core/gfx.h"
#include "roster/part_images.h"

class Rng;

// The drawn rig of a knight: every part trails the knight with fixed factors,
// the rotating parts swing with its speed and spring back to a rest angle.
struct Rig {
    double drawbodyx = 0, drawbodyy = 0, drawbodyspring = 0;
    double feetcycle = 0, feetcyclespd = 15, feetcycletarget = 0;
    double drawfeet1x = 0, drawfeet1y = 0, drawfeet2x = 0, drawfeet2y = 0;
    double drawneckx = 0, drawnecky = 0, drawneckangle = 0, drawneckangletarget = 0,
           drawneckanglespd = 0, drawnecklooking = 0;
    double drawheadx = 0, drawheady = 0, drawheadangle = 0, drawheadangletarget = 0,
           drawheadanglespd = 0, drawheadlooking = 0, drawheadlookingtimer = 0;
    double drawheadblink = 0, drawheadblinktimer = 0;
    double drawlancex = 0, drawlancey = 0, drawlanceangle = 0, drawlanceangletarget = 0,
           drawlanceanglespd = 0;
    double drawtailx = 0, drawtaily = 0, drawtailangle = 0, drawtailangletarget = 0,
           drawtailanglespd = 0;
    double drawknightlegsx = 0, drawknightlegsy = 0;
    double drawknightbodyx = 0, drawknightbodyy = 0, drawknightbodyangle = 0,
           drawknightbodyangletarget = 0, drawknightbodyanglespd = 0;
    double drawknightheadx = 0, drawknightheady = 0, drawknightheadangle = 0,
           drawknightheadangletarget = 0, drawknightheadanglespd = 0, drawknightheadlooking = 0;
    double drawknightheadblink = 0, drawknightheadblinktimer = 0;
    double drawknighthairx = 0, drawknighthairy = 0, drawknighthairangle = 0,
           drawknighthairangletarget = 0, drawknighthairanglespd = 0;

    // The sine and cosine of the angle (degrees) one part turned to last
    // frame. A part at rest asks for the same angle frame after frame (the
    // feet in the air, mostly), and then the values are the very ones the
    // library gave for it.
    struct Turn {
        uint64_t degreeBits = 0;
        bool known = false;
        double sin = 0, cos = 0;
    };
    Turn feet1Turn, feet2Turn, headTurn, riderHeadTurn;
};

// Every drawn position starts at the knight's position.
void RigInit(Rig& r, double x, double y);
// Jumps of the knight: every drawn x (or y) takes the value at once.
void MoveXDrawVars(Rig& r, double v);
void MoveYDrawVars(Rig& r, double v);

struct RigMotion {
    double x, y, xx, yy;
    int dir;
    bool touchground;
};
// The per-frame follow, swing and spring of every part, after the knight moved.
// Glances and blinks draw from `rng` (the draw-time random source).
void RigUpdate(Rig& r, const RigMotion& m, Rng& rng);

// How far beyond a side edge a knight wraps around, in pixels.
constexpr double kWrapMargin = 60;
// Wrap-around kWrapMargin px beyond either side edge of an arena `w` wide; the
// drawing jumps with the knight so it does not sweep across.
void WrapAround(double& x, Rig& r, double w);
// The glow at the arena's side walls: at the left edge, mirrored at the right.
void DrawSideGlow(Renderer& g, int frame, double y, double strength, double alpha, double arenaWidth,
                  bool left, bool right);

// Reactions other rules trigger.
void RigSnapFacing(Rig& r, int dir);          // the player knight turning
void RigNod(Rig& r, int dir);                 // crouch, joust win, a new character
void RigLandingDip(Rig& r, double yy, int dir);
void RigFootKick(Rig& r, double x);           // a flap from the ground

// Draws the whole rig, back to front, at the opacity `alpha`. With
// `silhouette` every part is a flat `tint`-coloured shape.
void DrawKnightRig(Renderer& g, const Rig& r, const PartImages& p, int dir, bool touchground,
                   bool silhouette = false, Color tint = Color::White(), double alpha = 1);
