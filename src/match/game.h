#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/object.h"
#include "fx/rig.h"

// The match controller of the arena room: the select phase, the joust, pause,
// defeat and victory, the tournament table and the ways out of a match.
struct oGame : Object {
    static constexpr Cls kClass = Cls::oGame;
    static constexpr int kWaves = 19;
    static constexpr int kKnights = 56;

    bool started = false, win = false, lost = false;
    double drawguialpha = 0, drawguialpha2 = 0;
    int wave = 0, teamsbeaten = 0;
    double newwavetime = 0;
    double nightshader = 0;
    int sparduckuslives = 0;
    SoundHandle bgloop = kNoSound;
    double confettimer = 0;
    bool checkplayerunlocks = false;
    int startjoustimg = 0, backimg = 0, instructionsimg = 0, diff1img = 0, diff2img = 0, diff3img = 0;
    int pauseimg1 = 0, pauseimg2 = 0, pauseimg3 = 0;
    double timerwin0 = 90, timerwin = 160, timerwin2 = 160, timerwin3 = 460;
    int textwincount = 0;
    std::string textwin = "error";
    Handle camara;

    // The roster and the part-image set used for the display's portraits.
    std::vector<std::string> skin;
    PartImages parts = PartImages::Default();

    // The tournament, by wave and by knight number.
    std::array<std::string, kWaves> waveteam, wavesaying, waveloss;
    std::array<int, kWaves> waveamount{}, waveknightstart{}, wavemaxenemies{}, waveunits{};
    std::array<std::string, kKnights> knightnames, knightshortnames, knightpersonality, knightspecial,
        knightskin;
    std::array<int, kKnights> knightlives{}, knightnumber{};
    int maxwave = 0;

    void Create() override;
    void Update() override;
    void Draw() override;
    void DrawGui() override;
    void DrawGuiEnd() override;
};

// The start of the joust: set-up, music and the first team's banner.
void StartJoust(oGame& g);
void ChecksOnGameStart(oGame& g);
void Win(oGame& g);
// The new-team banner for the current wave's team.
void NewTeamBanner(oGame& g, double depth);

// The controller of the room, if any.
oGame* Game(struct Runtime& rt);
