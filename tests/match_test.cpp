// The match controller: tournament table, select phase, pause, focus, victory.
#include <algorithm>
#include <cmath>
#include <map>

#include "app/rooms.h"
#include "core/frame.h"
#include "core/vk.h"
#include "debug/final_fight.h"
#include "debug/trace.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "match/victory.h"
#include "match/waves.h"
#include "player/lives.h"
#include "recording_renderer.h"
#include "scene/camera.h"
#include "sim.h"

// Each entry of `starts` is the first knight of a wave, whose knights run up to the next entry:
// wave 1 has knights 1 to 3, and wave 18 has knight 55 alone.
TEST(Tournament, TableIsBuiltByTheRule) {
    Sim s;
    s.Enter();
    oGame* g = s.GameObj();
    const int starts[] = {0, 1, 4, 7, 8, 11, 13, 17, 19, 23, 26, 29, 33, 38, 43, 45, 49, 51, 55};
    for (int w = 0; w < oGame::kWaves; ++w) EXPECT_EQ(g->waveknightstart[size_t(w)], starts[w]) << w;
    EXPECT_EQ(g->maxwave, 18);
    int lives = 0, bosses = 0;
    // Counts the knights by personality. The five figures checked below add up to 56, which is
    // knights 0 to 55.
    std::map<std::string, int> kinds;
    for (int k = 0; k < oGame::kKnights; ++k) {
        lives += g->knightlives[size_t(k)];
        bosses += g->knightspecial[size_t(k)] == "boss";
        kinds[g->knightpersonality[size_t(k)]]++;
        EXPECT_EQ(g->knightnumber[size_t(k)], k);
    }
    EXPECT_EQ(lives, 148);
    EXPECT_EQ(bosses, 9);
    EXPECT_EQ(kinds["basic"], 22);
    EXPECT_EQ(kinds["elite"], 14);
    EXPECT_EQ(kinds["predator"], 9);
    EXPECT_EQ(kinds["heighter"], 6);
    EXPECT_EQ(kinds["jouster"], 5);
    // A knight who comes back is marked in the full name only. The short name stays plain, and the
    // skin is the one knight 0 wears.
    EXPECT_EQ(g->knightnames[2], "Clancy Bucketeer (again)");
    EXPECT_EQ(g->knightshortnames[2], "Clancy Bucketeer");
    EXPECT_EQ(g->knightskin[0], g->knightskin[2]);
    EXPECT_EQ(g->knightlives[55], 6);
    EXPECT_EQ(g->skin[15], "oldglory");
}

// Without a select phase the joust is under way after one frame, and the display is there at once
// instead of fading in.
TEST(Match, SameCharactersStartsAtFullDisplay) {
    Sim s(false);
    s.Enter();
    s.Step();
    EXPECT_TRUE(s.GameObj()->started);
    EXPECT_EQ(s.GameObj()->drawguialpha, 1);
}

TEST(Match, ManualStartFadesTheDisplayIn) {
    Sim s(true);
    s.Enter();
    s.Step(5);
    EXPECT_FALSE(s.GameObj()->started);
    s.Press(vk::Enter);
    EXPECT_TRUE(s.GameObj()->started);
    // The fade gains about 0.01 a frame, so it is near a half after these frames. Sixty more would
    // take it past 1, and the exact check below shows that it stops there.
    s.Step(49);
    EXPECT_NEAR(s.GameObj()->drawguialpha, 0.5, 0.011);
    s.Step(60);
    EXPECT_EQ(s.GameObj()->drawguialpha, 1);
}

TEST(Match, LockedCharacterCannotStart) {
    Sim s(true);
    // Character 5 is still locked in a fresh simulation. It has to be set before the room is
    // entered, since the select phase starts from the last character used.
    s.rt.g.lastskin1 = 5;
    s.Enter();
    s.Step(3);
    s.Press(vk::Enter);
    EXPECT_FALSE(s.GameObj()->started);
}

TEST(Match, PauseOnlyDuringTheJoust) {
    Sim s(true);
    s.Enter();
    s.Step(3);
    s.Press(vk::Escape);
    s.Step();
    EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << "not on the select screen, which Escape leaves";
    EXPECT_EQ(s.rt.world.Room(), "start");
    // Escape has left for the start room, so the match is entered anew before the pause is tried
    // in the joust.
    s.Enter();
    s.Step(3);
    s.Press(vk::Enter);
    s.Press(vk::Escape);
    EXPECT_TRUE(Globals::Set(s.rt.g.pause));
    s.Press(vk::Backspace);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause));
    // One beep for the pause and one for the resume; the Escape on the select screen made none.
    EXPECT_EQ(s.Count("beep"), 2);
    // The defeat is set by hand, which leaves the rest of the match as it was, so only this flag
    // can be what refuses the pause.
    s.GameObj()->lost = true;
    s.Press(vk::Escape);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << "never after defeat";
}

TEST(Match, LosingFocusPausesWithOneBeep) {
    Sim s(false);
    s.Enter();
    s.Step(3);
    // Drops the sounds of entering, so that the count below is of the focus loss alone. Five
    // frames without focus must still give a single beep.
    s.sounds.clear();
    s.rt.input.SetFocus(false);
    s.Step(5);
    EXPECT_TRUE(Globals::Set(s.rt.g.pause));
    EXPECT_EQ(s.Count("beep"), 1);
    s.rt.input.SetFocus(true);
    s.Step(5);
    EXPECT_TRUE(Globals::Set(s.rt.g.pause)) << "regaining the focus does not resume";
}

TEST(Match, LosingFocusOnTheSelectScreenDoesNotPause) {
    Sim s(true);
    s.Enter();
    s.rt.input.SetFocus(false);
    s.Step(5);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause));
}

TEST(Match, WinLiftsAKnightInsideTheNewFloorOnly) {
    for (bool inside : {true, false}) {
        Sim s(false);
        s.Enter();
        s.Step(3);
        oPlayer* p = s.Player();
        p->x = 300;  // over the lava pool, where the new floor goes
        // At 1100 the knight would be caught in the new floor and is lifted by 600 to 500. At 900
        // it is clear of the floor and must not move.
        p->y = inside ? 1100 : 900;
        double y0 = p->y;
        // Called directly with no frame after it, so gravity and steering cannot blur the
        // comparison of heights.
        Win(*s.GameObj());
        EXPECT_EQ(p->y, inside ? y0 - 600 : y0) << inside;
        EXPECT_TRUE(s.GameObj()->win);
        EXPECT_TRUE(Globals::Set(s.rt.g.charbeat[0]));
    }
}

TEST(Camera, EdgeBandShowsTheWholeWidth) {
    // The two gaps lie on either side of a strict bound: 299 px is near the edge, 300 px no longer
    // is.
    for (double gap : {299.0, 300.0}) {
        Sim s(false);
        s.Enter();
        s.Step(2);
        oPlayer* p = s.Player();
        p->x = gap;
        p->y = 600;
        auto* cam = s.rt.world.First<oCamara>();
        cam->Update();
        // Near the edge the spread eases toward the whole width; elsewhere it is 500.
        EXPECT_EQ(cam->dist > 500, gap < 300) << gap;
    }
}

// The amplitude does not simply fall with the rumble: 20 gives 4 while 19 gives 6. The table
// therefore holds both, along with the small and the zero case.
TEST(Camera, ShakeAmplitudes) {
    struct Case { double rumble, amplitude; };
    for (Case c : {Case{20, 4}, Case{19, 6}, Case{4, 1}, Case{0, 0}}) {
        double r = c.rumble;
        EXPECT_NEAR(ShakeStep(r), c.amplitude, 1e-9) << c.rumble;
    }
}

TEST(Camera, EasesTowardTheKnightsAndWidensWithTheirSpread) {
    // One update of the camera from the centre (1200, 600) with a view of
    // 1000 x 500, no shake: where it goes for a knight at (kx, 800).
    struct Case {
        const char* what;
        bool started, won;
        double kx;
        double x, y, dist;  // afterwards
        bool whole;         // the view eases out to the arena's whole width
    };
    const double W = kArenaWidth;
    // The spread moves a fifth of the way from 500 toward the arena's width in one update.
    const double band = 500 + (std::hypot(W, 0) - 500) * 0.2;  // the spread eases from 500 toward the width
    // Worked from the start at (1200, 600): a knight at 1500 pulls x by 300 / 10 to 1230, and y
    // moves by 200 / 40 to 605, or by 200 / 100 to 602 before the joust. At 300 px x goes to 1200
    // - 900 / 10 = 1110, while one pixel nearer the edge it stays at 1200.
    const Case cases[] = {
        {"during the joust: a tenth of the way across, a fortieth down", true, false, 1500, 1230, 605, 500, false},
        {"before the joust: the whole width, a hundredth down", false, false, 1500, 1200, 602, W, true},
        {"299 px from the left edge", true, false, 299, 1200, 605, band, true},
        {"300 px from the left edge", true, false, 300, 1110, 605, 500, false},
        {"299 px from the right edge", true, false, W - 299, 1200, 605, band, true},
        {"after the victory", true, true, 1500, 1200, 605, band, true},
    };
    for (const Case& c : cases) {
        Sim s(false);
        s.Enter();
        s.Step(2);
        oGame* g = s.GameObj();
        g->started = c.started;
        g->win = c.won;
        oPlayer* p = s.Player();
        p->x = c.kx;
        p->y = 800;
        auto* cam = s.rt.world.First<oCamara>();
        // Every value the update eases from is set by hand, since the frames already stepped have
        // moved the camera. Zero rumble keeps the shake out of the exact comparisons.
        cam->x = 1200;
        cam->y = 600;
        cam->dist = 500;
        cam->rumble = 0;
        cam->insidebounds = true;
        View& v = s.rt.world.view;
        v.w = 1000;
        v.h = 500;
        cam->Update();
        EXPECT_DOUBLE_EQ(cam->x, c.x) << c.what;
        EXPECT_DOUBLE_EQ(cam->y, c.y) << c.what;
        EXPECT_DOUBLE_EQ(cam->dist, c.dist) << c.what;
        // The view's size eases by a twentieth toward 1.3 times the display's
        // view at the spread (over 500 px), but never wider than the arena.
        double vw, vh;
        DisplayFittedView(s.rt, vw, vh);
        // The expected spread is the one after the update, so the view's size has to be worked out
        // from the new `dist` and not from the 500 it started with. A spread of 500 or less gives
        // a factor of 1.
        const double m = std::max(500.0, c.dist) / 500;
        EXPECT_DOUBLE_EQ(v.w, 1000 + (std::min(W, vw * m * 1.3) - 1000) * 0.05) << c.what;
        // When the width is capped at the arena, the height is capped in the same proportion, so
        // the view keeps the display's shape.
        EXPECT_DOUBLE_EQ(v.h, 500 + (std::min(W * vh / vw, vh * m * 1.3) - 500) * 0.05) << c.what;
        // Checks the case itself: whether the width really meets the cap, so that both branches of
        // the minimum above are known to be covered.
        EXPECT_EQ(std::min(W, vw * m * 1.3) == W, c.whole) << c.what;
        // Centred on the camera, inside the arena, on whole pixels.
        EXPECT_EQ(v.l, std::floor(std::clamp(c.x - v.w / 2, 0.0, W - v.w))) << c.what;
        // No clamp is expected at the top for these cameras; the limits above and below are the
        // subject of the next test.
        EXPECT_EQ(v.t, std::floor(c.y - v.h / 2)) << c.what;
    }
}

TEST(Camera, TheViewStaysInsideTheArenaOnceItsTopHasComeIn) {
    // The view's top, from a camera centred at y, with a view 500 high.
    struct Case { bool inside; double y; double top; bool insideAfter; };
    const double H = kArenaHeight;
    // Half the view is 250, so a camera at -400 wants its top at -650. Once inside, it is held at
    // 0, and at the lower end at H - 500. Before that it may stay outside, until a camera at 251
    // puts the top at 1 and the flag turns on for good measure in the same update.
    for (Case c : {Case{true, -400, 0, true}, Case{true, H + 400, H - 500, true}, Case{true, 600, 350, true},
                   Case{false, -400, -650, false}, Case{false, 251, 1, true}}) {
        Sim s(false);
        s.Enter();
        s.Step(2);
        auto* cam = s.rt.world.First<oCamara>();
        // With no knight left to follow, the update does not ease the camera away from the height
        // set below.
        s.rt.world.With<oPlayer>([&](oPlayer& p) { s.rt.world.Destroy(&p); });  // the view stays where it is
        s.Step();
        cam->y = c.y;
        cam->rumble = 0;
        cam->insidebounds = c.inside;
        View& v = s.rt.world.view;
        v.h = 500;
        // Starts the view where the camera already is, so that any difference afterwards comes
        // from the clamp.
        v.t = c.y - 250;
        cam->Update();
        EXPECT_EQ(v.t, c.top) << c.y;
        EXPECT_EQ(cam->insidebounds, c.insideAfter) << c.y;
    }
}

TEST(Camera, DropsInFromAbove) {
    Sim s(true);
    s.Enter();
    auto* cam = s.rt.world.First<oCamara>();
    EXPECT_EQ(cam->y, -1500);
    s.Step(10);
    EXPECT_EQ(s.GameObj()->drawguialpha2, 0) << "the select screen waits for the camera";
    int frames = 0;
    // The limit of 600 frames ends the test if the camera never arrives, instead of hanging it.
    while (cam->y <= 0 && frames < 600) {
        s.Step();
        ++frames;
    }
    // More than 30 further frames means that the camera travels down and does not jump into place.
    EXPECT_GT(frames, 30);
    s.Step(2);
    EXPECT_GT(s.GameObj()->drawguialpha2, 0);
}

TEST(Match, KeyHeldAtASameCharacterRestartKeepsTheCharacter) {
    Sim s(false);
    s.rt.g.lastskin1 = 1;
    s.Enter();
    // The key goes down and is never released, so it is held through the first frames of the new
    // match, when a steering key could be taken for a choice of character.
    s.Down(vk::Letter('A'));
    s.Step(3);
    EXPECT_EQ(s.Player()->skin, 1);
    EXPECT_EQ(s.Player()->playername, "Sire Skyler");
}

TEST(Match, WaysOutOfThePauseOverlay) {
    Sim s(false);
    s.rt.g.lastskin1 = 1;
    s.Enter();
    s.Step(3);
    s.Press(vk::Escape);
    ASSERT_TRUE(Globals::Set(s.rt.g.pause));
    const double W = s.rt.world.screenW, H = s.rt.world.screenH;
    // `MoveTo` takes fractions of the screen, hence the divisions. The press and the release get a
    // frame each, so that the game sees both.
    auto click = [&](double x, double y) {
        s.rt.input.MoveTo(x / W, y / H);
        s.rt.input.MouseDown(0);
        s.Step();
        s.rt.input.MouseUp(0);
        s.Step();
    };
    click(W / 2 + 250, H * 0.625);  // resume
    EXPECT_FALSE(Globals::Set(s.rt.g.pause));
    EXPECT_GE(s.Count("snMenuClick"), 1);
    s.Press(vk::Escape);
    // The match is told apart by its id, because a new object could be given the address of the
    // old one.
    uint64_t id = s.GameObj()->id;
    click(W / 2, H * 0.625);  // same characters: a new match that starts at once
    EXPECT_NE(s.GameObj()->id, id);
    EXPECT_FALSE(Globals::Set(s.rt.g.choosecharacter));
    EXPECT_TRUE(s.GameObj()->started);
    EXPECT_EQ(s.Player()->playername, "Sire Skyler");
    s.Press(vk::Escape);
    // The three buttons share a height: 250 px left of the middle goes back to choosing, the
    // middle restarts with the same characters and 250 px right resumes.
    click(W / 2 - 250, H * 0.625);  // choose characters again
    EXPECT_TRUE(Globals::Set(s.rt.g.choosecharacter));
    EXPECT_FALSE(s.GameObj()->started);
}

TEST(Match, FullScreenKey) {
    Sim s(false);
    s.window.displayW = 1920;
    s.window.displayH = 1080;
    s.Enter();
    s.Step(2);
    bool before = s.window.Fullscreen();
    s.Press(vk::Letter('F'));
    EXPECT_NE(s.window.Fullscreen(), before);
    // The starting state is not assumed, so either result of the switch is checked. In full screen
    // the view is 768 high and takes the display's shape: 768 * 1920 / 1080 = 1365.3, which is why
    // the width has a tolerance.
    if (s.window.Fullscreen()) {
        EXPECT_NEAR(s.rt.world.screenW, 1365, 1);
        EXPECT_EQ(s.rt.world.screenH, 768);
    } else {
        EXPECT_EQ(s.rt.world.screenW, 1366);
    }
}

TEST(Match, TheMatchMusicEndsAsTheFinalTeamComesAndBothLoopsEndAtTheVictory) {
    // The victory may come after the match's tune has faded and stopped, or while it is still
    // fading. Neither loop may outlive it in either case.
    for (bool fadedOut : {true, false}) {
        Sim s(false);
        s.rt.g.music = 1;
        s.Enter();
        s.Step(3);
        oGame* g = s.GameObj();
        // Keeps its own copy of the handle, because the match clears `bgloop` once the faded loop
        // is stopped.
        const SoundHandle match = g->bgloop;
        ASSERT_TRUE(s.audio.IsPlaying(match));
        // The final team comes: the match's tune fades out, the final fight's starts.
        g->wave = 18;
        // One short of nine: the call below counts the team itself, and that brings on the final
        // team.
        g->teamsbeaten = 8;
        NewWaveEffects(*g, *g);
        ASSERT_EQ(g->teamsbeaten, 9);
        EXPECT_TRUE(s.audio.IsSoundPlaying("loop2"));
        if (fadedOut) {
            // Five seconds of fading, and the silent loop is stopped.
            s.Step(5 * 60 + 2);
            EXPECT_FALSE(s.audio.IsPlaying(match));
            EXPECT_EQ(g->bgloop, kNoSound);
        } else {
            s.Step(60);
            ASSERT_TRUE(s.audio.IsPlaying(match)) << "still fading";
        }
        Win(*g);
        s.Step();
        EXPECT_FALSE(s.audio.IsPlaying(match)) << fadedOut;
        EXPECT_FALSE(s.audio.IsSoundPlaying("loop2")) << fadedOut;
        // The victory plays the match's tune once, not as a loop: it ends.
        EXPECT_TRUE(s.audio.IsSoundPlaying("loop")) << fadedOut;
        // Five minutes of frames, enough for a tune played once to end, while a loop would still
        // be sounding.
        s.Step(60 * 60 * 5);
        EXPECT_FALSE(s.audio.IsSoundPlaying("loop")) << fadedOut;
    }
}

TEST(Match, VictoryTimeline) {
    Sim s(false);
    s.Enter();
    s.Step(3);
    oGame* g = s.GameObj();
    Win(*g);
    // Zero means not seen yet. Each condition in the loop tests for it, so only the first frame of
    // an event is kept.
    int endingAt = 0, closingAt = 0, buttonsAt = 0;
    for (int f = 1; f <= 1300; ++f) {
        s.Step();
        // The victory text holds the word "error" until the ending sets it, so the first other
        // value marks the ending's start.
        if (!endingAt && g->textwin != "error") endingAt = f;
        // `rfind` with position 0 can only match at the very beginning, so this asks whether the
        // text starts with the words.
        if (!closingAt && g->textwin.rfind("Thanks for playing", 0) == 0) closingAt = f;
        if (!buttonsAt && VictoryButtonsUp(*g)) buttonsAt = f;
    }
    EXPECT_EQ(endingAt, 251);
    EXPECT_EQ(closingAt, 1030);
    EXPECT_NEAR(buttonsAt, 1146, 1);
    // The simulation begins with no character beaten, so this victory is the first of the 16.
    EXPECT_EQ(g->textwin.find("1 out of 16 characters!") != std::string::npos, true) << g->textwin;
}

// The screens, banners and knights leave out what only draws when there is
// nothing to draw into (the headless run); drawn or not, a frame's rules are
// the same: the final fight with a banner of every kind, a pause and the
// defeat give the very same trace whether every frame is drawn or none.
TEST(Match, DrawingEveryFrameOrNoneGivesTheSameGame) {
    // Plays the same script from a fresh simulation and returns one line of trace for each frame.
    // The renderer is the only thing that differs between the two runs.
    auto run = [](bool draw) {
        Sim s;
        RecordingRenderer recorder;
        if (draw) s.rt.gfx = &recorder;
        s.Enter();
        s.Step();
        StageFinalFight(s.rt);
        // Sets what the banners have in common and leaves the kind to `fill`. It is a generic
        // lambda, so each call can pass a lambda of its own.
        auto banner = [&](auto fill) {
            auto* b = MakeEffect(s.rt, 600, 400, -200, -1);
            b->GUI = true;
            b->timer = 150;
            b->rumble = 20;
            b->alphafadeout = 0.02;
            fill(*b);
        };
        banner([](oGenericFadeoutEffect& b) { b.enemybeaten = "Sir Testalot"; });
        banner([](oGenericFadeoutEffect& b) { b.teambeaten = "The Buzzards"; });  // hands over to a new team's
        banner([](oGenericFadeoutEffect& b) { b.wavedefeated = true; });
        banner([](oGenericFadeoutEffect& b) { b.skinunlocked = 3; });
        std::vector<std::string> trace;
        for (int f = 0; f < 1200; ++f) {
            // Frames 200 to 259 are paused, so the trace also covers banners that are on screen
            // while the game stands still.
            if (f == 200) s.rt.g.pause = 1;
            if (f == 260) s.rt.g.pause = 0;
            if (f == 600)
                if (oPlayer* p = s.Player()) {
                    // Taking the knight down to one life makes this death the defeat, which brings
                    // up the "youlost" banner.
                    p->egglives = 1;
                    PlayerDie(*p);
                }
            FrameReport report = RunFrame(s.rt);
            trace.push_back(TraceLine(s.rt, report));
        }
        // Guards the comparison: if the drawn run had drawn nothing, the two traces would agree
        // without proving anything.
        EXPECT_EQ(!recorder.calls.empty(), draw);
        return trace;
    };
    const std::vector<std::string> headless = run(false), drawn = run(true);
    ASSERT_EQ(headless.size(), drawn.size());
    // Stops at the first frame that differs, since the frames after it would most likely differ as
    // well and hide the cause.
    for (size_t f = 0; f < headless.size(); ++f) ASSERT_EQ(headless[f], drawn[f]) << "frame " << f;
    // Two of these kinds are not made by hand: "newteam" follows from the beaten team's banner and
    // "youlost" from the defeat. Searching one trace is enough, as both are equal by now.
    for (const char* kind : {"enemybeaten", "teambeaten", "wavedefeated", "skinunlocked", "newteam", "youlost"}) {
        const std::string shown = std::string("\"kind\":\"") + kind + "\"";
        EXPECT_TRUE(std::any_of(headless.begin(), headless.end(),
                                [&](const std::string& line) { return line.find(shown) != std::string::npos; }))
            << "a banner " << kind << " is shown";
    }
}
