#pragma once
#include <string>

#include "core/actions.h"
#include "core/audio.h"
#include "core/globals.h"
#include "core/gui_rows.h"
#include "core/object.h"
#include "fx/rig.h"
#include "roster/ability_keys.h"

// The player knight's stat block and the motion it starts with: what every
// new character starts from, before its passives change some of it
// (ResetPlayerCreate puts all of it back). Speeds in pixels per frame,
// accelerations in pixels per frame per frame, timers in frames.
struct PlayerStats {
    std::string playername = "Sire Rouge";
    int egglives = 5, maxegglives = 5;
    double jumpforce = 9;    // the speed of a flap upward
    double grav = 0.45;      // the fall's acceleration
    double xvel = 0.3;       // steering acceleration now (in the air or on the ground)
    double xveldefault = 0.3, xvelground = 2;  // steering acceleration in the air / on the ground
    double maxxvel = 10, maxyvel = 13;         // speed caps: hard sideways, soft up and down
    Passive passive = Passive::ChickenHop;
    Active active = Active::JoustSmash;
    double activecooldown = 0, activecooldownmax = 900;  // frames until the active is ready again
    double bumpthreshold = 40;  // pixels of height that decide a joust; closer is a bump
    bool respawningoutofbounds = false;
    double xx = 0, yy = 0, forcexx = 0;
    double springjumptimer = 0, springjumptimerdef = 8;  // the window for a super flap after landing
    SoundHandle clashsound = kNoSound, clucksound = kNoSound;
    double clucktimer = 0;
    double dusttrail = 0;
    double dashtimer = 0;
    double dashsavexxvel = 10;  // the knight's own speed cap, which a dash raises and gives back when it ends
};

// The player's row at the top left, in pixels from the screen's left edge: the
// name from kPlayerNameLeft, the eggs of its lives from kPlayerEggsFrom (the
// first egg's centre) on; the name is fitted into the room before them.
constexpr double kPlayerNameLeft = 75, kPlayerEggsFrom = 267;
constexpr double kPlayerNameRoom = kPlayerEggsFrom - kRowEggHalfWidth - kRowNameGap - kPlayerNameLeft;

// The player's knight: a rider on an armoured chicken.
struct oPlayer : Object, PlayerStats {
    static constexpr Cls kClass = Cls::oPlayer;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game

    int player = 1;
    int skin = 0;  // roster index of the character
    std::string description = "error";
    std::string win;  // the character's ending text
    double initialoffs = 775;
    int dir = 1;
    bool touchground = false;
    bool useallcontrols = true;
    int left = 0, right = 0, up = 0, down = 0;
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

    // The knight's moves from the device its player listens to (core/players.h):
    // `a` is Left, Right, Flap or Ability, or Info on the select screen.
    bool HeldDir(Action a) const;
    bool PressedDir(Action a) const;
    // Its four bound keys.
    KeySlot Keys() const;

private:
    void EveryFrame();
    void MatchControls();
    void SelectControls();
    void Flap();
    void Crouch(bool pressedNow);
};

// On the select screen: the knight's bound down key, or the pad's buttons
// for it there, is held (the character's abilities are shown).
bool InfoHeld(const oPlayer& p);

// Stops the last cluck and plays a new one (held back 6 frames by `clucktimer`).
void Cluck(oPlayer& p);

// Restores the stat block and the starting motion (not position, facing,
// skin, ring or rig).
void ResetPlayerCreate(oPlayer& p);
// Copies the key bindings of slot 1..4; any other slot changes nothing.
void GetPlayerInput(oPlayer& p, int slot);
// Creates the on-screen touch keys of the player (left, right, flap, ability, pause).
void CreateVirtualKeys(oPlayer& p);
// Where an on-screen key is drawn and touched, in the screen space of
// screenW x screenH, for keys `size` px square and `knights` rows.
enum class TouchKey { Left, Right, Flap, Ability, Pause };
struct TouchKeyRect {
    double x, y, w, h;
};
TouchKeyRect TouchKeyAt(TouchKey k, double screenW, double screenH, double size, int knights);
