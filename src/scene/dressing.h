#pragma once
#include "core/object.h"

struct Runtime;

// The sky with its two drifting cloud layers.
struct oFondoBg : Object {
    static constexpr Cls kClass = Cls::oFondoBg;
    double cloud1 = 0, cloud2 = 0;
    void Draw() override;
};

// A soft glow that follows the view.
struct oFondoGlow : Object {
    static constexpr Cls kClass = Cls::oFondoGlow;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // it follows the view, paused or not
    void Draw() override;
};

// Static backdrop pieces.
struct oFondo : Object {
    static constexpr Cls kClass = Cls::oFondo;
    void Create() override;
};
struct oFondo2 : Object {
    static constexpr Cls kClass = Cls::oFondo2;
    void Create() override;
};

// A member of the crowd: shown once `number` teams are beaten; cheers in a loop.
struct oCrowd : Object {
    static constexpr Cls kClass = Cls::oCrowd;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    int number = 9;
    bool cheer = true;
    double cheertimer = 1;
    void Create() override;
    void Update() override;
    void Draw() override;
    // Gives the member its image, playing at `factor` of the image's own speed.
    void Look(int sprite, double factor);
};
struct oCrowd19 : oCrowd {
    static constexpr Cls kClass = Cls::oCrowd19;
    void Create() override;
};
struct oCrowd27 : oCrowd {
    static constexpr Cls kClass = Cls::oCrowd27;
    void Create() override;
};

// Gold decorations: shown for a win (oGold, oGold2) or a completed roster (oGold3).
struct oGold : Object { static constexpr Cls kClass = Cls::oGold; };
struct oGold2 : Object { static constexpr Cls kClass = Cls::oGold2; };
struct oGold3 : Object {
    static constexpr Cls kClass = Cls::oGold3;
    void Create() override;
};
struct oGold4 : Object { static constexpr Cls kClass = Cls::oGold4; };

// A bubble that pops on the lava at random (also while paused).
struct oLavaBubble : Object {
    static constexpr Cls kClass = Cls::oLavaBubble;
    double timer = 0;
    bool active = false;
    void Create() override;
    void Update() override;
    void PausedUpdate() override { Update(); }  // bubbles pop on, paused or not
};

// The lava's glow, growing as night falls.
struct oLavaGlow : Object {
    static constexpr Cls kClass = Cls::oLavaGlow;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    void Create() override;
    void Draw() override;
};

void CrowdForGreen(Runtime& rt);
void HideGoldAtStart(Runtime& rt);
void ShowGoldOnWin(Runtime& rt);
// The confetti drizzle of the final fight; `timer` counts the frames to the next pieces.
void ConfettiDrizzle(Runtime& rt, double& timer);
// Places the stands, crowd, glows, bubbles and gold of the arena.
void PlaceDressing(Runtime& rt);
