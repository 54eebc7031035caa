#pragma once
#include <string>

#include "core/audio.h"
#include "core/object.h"
#include "fx/rig.h"

// The player's knight: a rider on an armoured chicken.
struct oPlayer : Object {
    static constexpr Cls kClass = Cls::oPlayer;

    int player = 1;
    int skin = 0;
    std::string playername = "Sire Rouge";
    std::string description = "error";
    std::string win;  // the character's ending text
    double initialoffs = 775;
    double xx = 0, yy = 0, forcexx = 0;
    double xvel = 0.3, xveldefault = 0.3, xvelground = 2;
    double maxxvel = 10, maxyvel = 13;
    double jumpforce = 9, grav = 0.45;
    int dir = 1;
    bool touchground = false;
    double springjumptimer = 0, springjumptimerdef = 8;
    bool respawningoutofbounds = false;
    bool useallcontrols = true;
    int left = 0, right = 0, up = 0, down = 0;
    int egglives = 5, maxegglives = 5;
    double bumpthreshold = 40;
    std::string passive = "chickenhop", active = "joustsmash";
    double activecooldown = 0, activecooldownmax = 900;
    double dashtimer = 0, dashsavexxvel = 10;
    double clucktimer = 0;
    SoundHandle clucksound = kNoSound, clashsound = kNoSound;
    double dusttrail = 0;
    Handle circle;
    double circlealpha = 0, circlealphaanim = 0, circlerumble = 0;
    double bordershinealpha = 0;
    double trailtimer = 0;
    double virt_key_size = 230;
    int virt_key_a_pressed = 0, virt_key_d_pressed = 0, virt_key_w_pressed = 0, virt_key_s_pressed = 0;
    bool setskinonfirstframe = true;

    Rig rig;
    PartImages parts = PartImages::Default();

    void Create() override;
    void Update() override;
    // While paused only the first frame's set-up and the debug unlock toggle run.
    void PausedUpdate() override { EveryFrame(); }
    void Draw() override;
    void DrawGui() override;

    // Keys: held/pressed by binding, and with the arrow keys as well.
    bool HeldDir(int key, int arrow) const;
    bool PressedDir(int key, int arrow) const;

private:
    void EveryFrame();
    void MatchControls();
    void SelectControls();
    void Flap();
    void Crouch(bool pressedNow);
};

// Stops the last cluck and plays a new one (held back 6 frames by `clucktimer`).
void Cluck(oPlayer& p);

// Restores the default stat block (not position, facing, skin, ring or rig).
void ResetPlayerCreate(oPlayer& p);
// Copies the key bindings of slot 1..4; any other slot changes nothing.
void GetPlayerInput(oPlayer& p, int slot);
// Creates the on-screen touch keys of the player (left, right, flap, ability, pause).
void CreateVirtualKeys(oPlayer& p);
