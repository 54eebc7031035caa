#include "match/game.h"

#include <algorithm>
#include <cmath>

#include "arena/blocks.h"
#include "core/actions.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "enemy/enemy.h"
#include "fx/effects.h"
#include "match/debug_keys.h"
#include "match/knight_lives.h"
#include "match/take_over.h"
#include "match/tournament.h"
#include "match/unlocks.h"
#include "match/victory.h"
#include "player/abilities.h"
#include "player/player.h"
#include "player/set_skin.h"
#include "roster/save.h"
#include "roster/skins.h"
#include "scene/camera.h"
#include "scene/dressing.h"

oGame* Game(Runtime& rt) { return rt.world.First<oGame>(); }

oGame::~oGame() {
    if (rt && rt->match == this) rt->match = nullptr;
}

void oGame::OnEggCaught(Object& egg) { EggStuff(static_cast<oEgg&>(egg)); }

void oGame::OnKnightDeed(int player, KnightDeed deed) {
    if (started && !win && !lost) stats.Deed(player, deed);
}

void oGame::OnMatchLost() { stats.End(*rt, false, teamsbeaten); }

void oGame::ShakeView(double rumble) {
    if (auto* c = rt->world.Get<oCamara>(camara)) c->rumble = rumble;
}

void oGame::ShakeViewAtLeast(double rumble) {
    if (auto* c = rt->world.Get<oCamara>(camara)) c->rumble = std::max(c->rumble, rumble);
}

void oGame::Create() {
    Runtime& r = *rt;
    r.match = this;
    // The match opens in full screen, as the player's setting has it (unless
    // the command line asked for a window).
    FollowFullscreenChoice(r);
    // The victory's timers and ending text, for a new match.
    timerwin0 = 90;
    timerwin = 160;
    timerwin2 = 160;
    timerwin3 = 460;
    textwincount = 0;
    textwin = "error";
    // The progress saved so far; the match then starts on the select screen.
    LoadGame(r);
    started = win = lost = false;
    drawguialpha = drawguialpha2 = 0;
    r.g.pause = 0;
    confettimer = 0;
    startjoustimg = backimg = instructionsimg = diff1img = diff2img = diff3img = 0;
    pauseimg1 = pauseimg2 = pauseimg3 = 0;
    pausetitlelit = watchlit = false;
    speedtimer = {};
    checkplayerunlocks = false;
    // The title's music and sounds end here.
    r.audio->StopAll();
    bgloop = kNoSound;
    // The camera, over the arena's centre.
    auto* cam = r.world.Create<oCamara>(r.world.RoomWidth() / 2, r.world.RoomHeight() / 2, -1000);
    camara = r.world.HandleOf(cam);
    // The tournament from its first wave.
    wave = teamsbeaten = 0;
    newwavetime = 0;
    nightshader = 0;
    sparduckuslives = 0;
    stats = MatchStats{};
    BuildTournament(*this);
}

void StartJoust(oGame& g) {
    g.started = true;
    ChecksOnGameStart(g);
    NewTeamBanner(g, g.depth + 200);
}

void NewTeamBanner(oGame& g, double depth) {
    auto* b = MakeEffect(*g.rt, g.x, g.y, depth, -1);
    b->GUI = true;
    b->newteam = g.waveteam[size_t(g.wave)];
    b->timer = 150;
    b->alphafadeout = 0.005;
    b->rumble = 0;
}

namespace {
constexpr uint64_t kNoticeMatchFrames = 420;  // how long a match start shows the warnings: 7 s at 60 frames a second
}  // namespace

void ChecksOnGameStart(oGame& g) {
    Runtime& r = *g.rt;
    g.players = r.world.Count<oPlayer>();
    g.stats.Start(r);
    // The warnings about progress raised since the last match show at its start.
    r.notices.AtMatchStart(r.world.FrameNumber(), kNoticeMatchFrames);
    r.world.With<oPlayer>([&](oPlayer& p) {
        p.activecooldown = 1;
        CharacterChecks(p);
        if (p.skin == kGreen) CrowdForGreen(r);
        CreateVirtualKeys(p);
    });
    if (Globals::Set(r.g.music)) g.bgloop = r.audio->Play("loop", 50, true, 0.06);
    HideGoldAtStart(r);
}

void Win(oGame& g) {
    Runtime& r = *g.rt;
    World& w = r.world;
    w.With<oPlayer>([&](oPlayer& p) {
        // Each machine of an online match credits only its own knights' characters.
        if (p.skin >= 0 && p.skin < Globals::kRosterSize && r.players.Ours(p.player)) r.g.charbeat[size_t(p.skin)] = 1;
    });
    g.win = true;
    g.stats.End(r, true, g.teamsbeaten);
    UnlockCharactersCheck(r, nullptr);
    SaveGame(r);
    LoadGame(r);
    // A floor across the whole arena; the sinking lower floor comes back.
    auto* floor = w.Create<oWall>(-100, 1073, 0);
    floor->image_xscale = 40;
    w.With<oPlat1>([](oPlat1& p) {
        p.y = 1130;
        p.activated = false;
    });
    w.With<oPlayer>([&](oPlayer& p) {
        if (SolidAt(p, p.x, p.y)) {
            p.y -= 600;
            DieDust(p);
        }
    });
    ShowGoldOnWin(r);
    r.audio->Play("snWin", 40, false, 0.6);
    r.audio->StopSound("loop2");
    r.audio->StopSound("loop");
    if (Globals::Set(r.g.music)) r.audio->Play("loop", 40, false, 0.07);
    for (int i = 0; i < 35; ++i) ConfettiBurst(r);
}

void PauseOnPadLoss(oGame& g) {
    // The pad in use unplugged mid-joust: the player has lost their hands,
    // so the match waits, as it does when the window loses the focus.
    Runtime& r = *g.rt;
    if (!r.input.PadLost() || !g.started || g.win || g.lost || Globals::Set(r.g.pause)) return;
    r.g.pause = 1;
    r.audio->Play("beep", 10, false, 1);
}

void oGame::AfterUpdate() {
    // After every update, so that a victory won by a later object's update
    // still counts this frame.
    if (win) VictoryStep(*this);
    SpeedTimerStep(*this);
}

void oGame::Update() {
    Runtime& r = *rt;
    Input& in = r.input;
    // A restart with the same characters starts at once.
    if (!started && !Globals::Set(r.g.choosecharacter)) {
        started = true;
        drawguialpha = 1;
        r.world.With<oPlayer>([&](oPlayer& p) { SetSkin(p, RosterKeyAt(p.skin)); });
        ChecksOnGameStart(*this);
        NewTeamBanner(*this, depth + 200);
    }
    // Pause.
    const bool screenHasKeys = screens.overlays && screens.overlays->HoldsKeys(*this);
    // A press that takes a waiting knight's seat over does nothing else.
    const bool tookOver = !screenHasKeys && TakeOverWaitingKnight(*this);
    if (!tookOver && (KeysPressed(in, Action::Pause) || PadPausePressed(in, r.players)) && started && !win && !lost && !screenHasKeys) {
        r.g.pause = Globals::Set(r.g.pause) ? 0 : 1;
        r.audio->Play("beep", 10, false, 1);
    }
    PauseOnPadLoss(*this);
    if (screens.overlays) screens.overlays->EveryFrame(*this);
    // Defeat and victory are never paused.
    if (lost || win) r.g.pause = 0;
    // The match's running part: the final fight's music and confetti, the debug
    // keys, the display's fade-ins and the wave banner's timer.
    if (!Globals::Set(r.g.pause)) {
        if (teamsbeaten == 9) {
            if (bgloop != kNoSound && r.audio->IsPlaying(bgloop) && r.audio->Gain(bgloop) <= 0) {
                r.audio->Stop(bgloop);
                bgloop = kNoSound;
            }
            ConfettiDrizzle(r, confettimer);
        }
        DebugMatchKeys(*this);
        if (started) drawguialpha = std::min(1.0, drawguialpha + 0.01);
        else if (auto* cam = r.world.Get<oCamara>(camara); cam && cam->y > 0)
            drawguialpha2 = std::min(1.0, drawguialpha2 + 0.01);
        if (lost) drawguialpha = 0;
        if (newwavetime > 0) newwavetime -= 1;
        if (started && !win && !lost) stats.Step(r, wave, teamsbeaten);
        FullscreenCheckChange(r);
        DebugWorldKeys(*this);
    }
    // The select screen.
    if (!started && screens.select) screens.select->Controls(*this);
    // The overlays' buttons.
    if (!tookOver && (Globals::Set(r.g.pause) || lost || (win && VictoryButtonsUp(*this))))
        if (screens.overlays) screens.overlays->Controls(*this);
}
