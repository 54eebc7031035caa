#pragma once
#include "core/object.h"

// A solid block: the only thing knights, eggs and heal eggs stand on or bump into.
struct oWall : Object {
    static constexpr Cls kClass = Cls::oWall;
    // A block moves only in its own update, so the world keeps the blocks'
    // boxes while another object's callback tests against them.
    static constexpr bool kBoxesKept = true;
    bool lowerfloor = false;
    bool activated = false;
    double timer = 0;
    double sank = 0;  // pixels the block went down in its last update
    void Create() override;
    void Update() override;
    // Marks the block as the lower floor, which is hidden (its image is oPlat1).
    void MakeLowerFloor();
};

// The image of the lower floor; it sinks with the lower-floor blocks.
struct oPlat1 : Object {
    static constexpr Cls kClass = Cls::oPlat1;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    bool activated = false;
    double timer = 0;
    double timerlava = 0;
    void Create() override;
    void Update() override;
    void Draw() override;
};

// The image of an upper ledge; it slides outward with the upper blocks.
struct oPlat2 : Object {
    static constexpr Cls kClass = Cls::oPlat2;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    bool activated = false;
    double timer = 0;
    void Create() override;
    void Update() override;
    void Draw() override;
};

// The animated lava surface.
struct oLava : Object {
    static constexpr Cls kClass = Cls::oLava;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    void Create() override;
    // Its tile on whole device pixels, meeting the next; the outermost tiles
    // repeat beyond the arena's sides when the view goes there (a shake).
    void Draw() override;
};

// True when a solid block overlaps `o`'s box placed at (px, py).
bool SolidAt(const Object& o, double px, double py);
// Moves `o` one pixel at a time by (dx, dy) while the next step is free of
// blocks, at most `limit` steps (the approach to a block before stopping).
void StepToBlock(Object& o, double dx, double dy, int limit);
// A knight resting on a sinking block goes down with it, so that it stays in
// touch and does not land again every few frames. Blocks update before the
// knights (they are created first), so the block has moved already.
void RideSinkingBlock(Object& o);
// -1 or 1: the way a ledge's block or picture slides when the upper stage collapses.
double SlideDirection(const Object& o);
// Activation of the collapse stages (the timer is left alone).
void ActivateUpperStage(struct Runtime& rt);
void ActivateLowerStage(struct Runtime& rt);
