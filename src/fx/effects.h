#pragma once
#include <string>

#include "core/object.h"
#include "roster/part_images.h"

// The one class of every short-lived visual, and (with GUI set and one kind
// filled in) of every banner.
struct oGenericFadeoutEffect : Object {
    static constexpr Cls kClass = Cls::oGenericFadeoutEffect;
    // What the world draw reads of every effect, every frame, side by side
    // (two cache lines).
    double timer = 20;
    bool fadeout = true;
    bool playanimationanderase = false;
    bool gotoangle = false;
    bool GUI = false;
    double alphafadeout = 0.02;
    double xx = 0, yy = 0;
    double rotate = 0, lerptostoprotate = 0;
    double rumble = 0, rumblevalue = 0;
    double gotoanglespeed = 0, lerptostopanglespeed = 0;
    std::string enemybeaten = "noone";
    std::string teambeaten = "noone";
    bool wavedefeated = false;
    std::string newteam = "noone";
    bool youlost = false;
    int skinunlocked = 0;
    double timer2 = 20, timer3 = 20;
    Handle p;
    PartImages parts = PartImages::Default();

    void Create() override;
    void Draw() override;
    void DrawGui() override;
    // The countdown, shake and fade shared by world effects and banners;
    // false when the effect removed itself.
    bool CommonUpdate(bool world);

private:
    // The image, shaken (apart from the world draw: headless frames, which
    // have nothing to draw into, do without it).
    [[gnu::noinline]] void DrawImage();
};

// The HUD slash mark over one row of the enemy list or the player's row.
struct oGUISlash : Object {
    static constexpr Cls kClass = Cls::oGUISlash;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    int numbery = 0;
    bool playerhurt = false;
    bool playerheal = false;
    void Create() override;
    void Draw() override {}
    void DrawGui() override;
    // How much of the mark's animation is still to run, 1 at its start.
    double FlashStrength() const;
};

// A fading disc of the trail behind the player knight.
struct oTrail : Object {
    static constexpr Cls kClass = Cls::oTrail;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game
    Color color = Color::White();
    void Update() override;
    void PausedUpdate() override { Update(); }  // the dots shrink on, paused or not
    void Draw() override;
};

struct Runtime;
oGenericFadeoutEffect* MakeEffect(Runtime& rt, double x, double y, double depth, int sprite);
oGUISlash* MakeSlash(Runtime& rt, int numbery, bool playerhurt, bool playerheal = false);

// Dust recipes, at the calling object's position and behind it.
void BigDust(Object& o);
void DieDust(Object& o);
void LandDust(Object& o);
// A puff at each foot fall; reduces `feetcycle` to its remainder by 360.
void WalkingDust(Object& o, double& feetcycle, double xx);
// A small dust cloud (dust trails, flap clouds, egg crack clouds).
oGenericFadeoutEffect* DustPuff(Object& o, double x, double y);
void ConfettiPiece(Runtime& rt, double x, double y, double alphafadeout, double alpha = 1);
void ConfettiBurst(Runtime& rt);

// A banner's screen draw: its countdown and fade and what a banner of each
// kind shows. Returns false when the banner removed itself. The banners are
// drawn by the match's screens, a floor above; they hand their drawing over
// here when the rooms are registered. Until then a banner is not drawn.
using BannerDraw = bool (*)(oGenericFadeoutEffect& e);
void SetBannerDraw(BannerDraw draw);
