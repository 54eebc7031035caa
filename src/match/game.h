#pragma once
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/match_state.h"
#include "core/object.h"
#include "match/match_stats.h"
#include "match/menu_focus.h"
#include "match/screen.h"
#include "match/speed_timer.h"
#include "roster/part_images.h"

// The match controller of the arena room: the select phase, the joust, pause,
// defeat and victory, the tournament table and the ways out of a match.
struct oGame : Object, MatchState {
    static constexpr Cls kClass = Cls::oGame;
    static constexpr bool kDrawsOnly = true;  // its draw changes nothing of the game

    SoundHandle bgloop = kNoSound;
    double confettimer = 0;
    bool checkplayerunlocks = false;
    int startjoustimg = 0, backimg = 0, instructionsimg = 0, diff1img = 0, diff2img = 0, diff3img = 0;
    bool botpartnersimg = false;  // the bot partners' control under the pointer or the focus
    bool joustotherimg = false;   // the joust-each-other control under the pointer or the focus
    int pauseimg1 = 0, pauseimg2 = 0, pauseimg3 = 0;
    bool pausetitlelit = false;  // the pause's way to the title: lit under the pointer or the focus
    bool watchlit = false;
    SpeedTimer speedtimer;       // the defeat's and victory's WATCH: lit under the pointer or the focus
    double timerwin0 = 90, timerwin = 160, timerwin2 = 160, timerwin3 = 460;
    int textwincount = 0;
    std::string textwin = "error";
    Handle camara;

    // The roster and the part-image set used for the display's portraits.
    std::vector<std::string> skin;
    PartImages parts = PartImages::Default();
    // What is shown over the arena, given when the arena room is built.
    MatchScreens screens;
    // The keyboard and pad focus of the screen that is up (select, pause,
    // defeat, victory).
    MenuFocus focus;
    // What each knight did in this match.
    MatchStats stats;

    ~oGame() override;
    void Create() override;
    void Update() override;
    // The pause toggle and the overlay buttons work while paused; the update
    // itself holds back its in-match part.
    void PausedUpdate() override { Update(); }
    void AfterUpdate() override;
    void Draw() override;
    void DrawGui() override;
    void DrawGuiEnd() override;

    void OnEggCaught(Object& egg) override;
    void ShakeView(double rumble) override;
    void ShakeViewAtLeast(double rumble) override;
    void OnKnightDeed(int player, KnightDeed deed) override;
    void OnMatchLost() override;
    long JoustFrames() const override { return long(stats.frames); }
};

// The start of the joust: set-up, music and the first team's banner.
void StartJoust(oGame& g);
void ChecksOnGameStart(oGame& g);
void Win(oGame& g);
// Pauses the joust when the gamepad in use is unplugged.
void PauseOnPadLoss(oGame& g);
// The new-team banner for the current wave's team.
void NewTeamBanner(oGame& g, double depth);

// The controller of the room, if any.
oGame* Game(struct Runtime& rt);
