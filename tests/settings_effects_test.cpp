// Each setting acts: volumes scale what is heard and never what plays, the
// shake levels scale the view's shake, reduced flashing softens the flashes,
// the touch keys show and act only as set, full screen and vsync reach the
// window, and player 1's keys drive the knight.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "core/sprites.h"
#include "core/vk.h"
#include "debug/trace.h"
#include "fx/effects.h"
#include "fx/shake.h"
#include "player/circle_bar.h"
#include "recording_renderer.h"
#include "scene/camera.h"
#include "sim.h"
#include "ui/title.h"

namespace {
// The trace of a frame without its settings section.
std::string TraceWithoutSettings(Sim& s, const FrameReport& f) {
    // The settings section is dropped because the runs being compared differ there on purpose.
    // Parsing and dumping again gives both sides the same key order and spacing, so the remaining
    // texts are equal exactly when their contents are.
    auto j = nlohmann::json::parse(TraceLine(s.rt, f));
    j.erase("settings");
    return j.dump();
}

// The view's left and top edges, frame by frame from frame 150, with a camera
// shake asked for then (after the two shakes of the joust's opening banner).
constexpr int kShakeAt = 150;
// The level is set before the room is entered, so it also governs the opening banner's shakes.
// Each run returns sixty pairs, one for each frame after the shake is asked for, so two runs can
// be compared index by index.
std::vector<std::pair<double, double>> ViewEdges(ShakeLevel level, bool shake) {
    Sim s;
    s.rt.settings.screenShake = level;
    s.Enter();
    s.Step(kShakeAt);
    if (shake) ShakeCamera(s.rt, 40);
    std::vector<std::pair<double, double>> out;
    for (int f = 0; f < 60; ++f) {
        s.Step();
        out.push_back({s.rt.world.view.l, s.rt.world.view.t});
    }
    return out;
}

// Takes the larger of the two axes and not the straight-line distance: edges 3 apart across and 4
// apart down give 4. The loop runs over a's length, so b must be at least as long. Two empty lists
// give 0.
double MaxApart(const std::vector<std::pair<double, double>>& a, const std::vector<std::pair<double, double>>& b) {
    double m = 0;
    for (size_t i = 0; i < a.size(); ++i)
        m = std::max({m, std::fabs(a[i].first - b[i].first), std::fabs(a[i].second - b[i].second)});
    return m;
}
}  // namespace

TEST(SettingsAct, VolumesScaleTheGainsHeard) {
    struct Case {
        Volumes v;
        double music, effects;  // the share of the game's gain that is heard
    };
    // The master level multiplies both of the others: {50, 50, 20} gives 0.5 * 0.5 = 0.25 for
    // music and 0.5 * 0.2 = 0.1 for effects. The rows with one level lowered show that music and
    // effects do not touch each other.
    const Case cases[] = {
        {{100, 100, 100}, 1, 1},   {{50, 100, 100}, 0.5, 0.5}, {{100, 40, 100}, 0.4, 1},
        {{100, 100, 0}, 1, 0},     {{0, 100, 100}, 0, 0},      {{50, 50, 20}, 0.25, 0.1},
    };
    for (const Case& c : cases) {
        Sim s;
        s.rt.settings.volume = c.v;
        s.Enter();
        s.Step(2);
        oGame* g = s.GameObj();
        ASSERT_TRUE(g && g->bgloop != kNoSound) << "the joust's music plays";
        // Gain must stay at 0.06 in every case, even with the master at 0. The settings enter only
        // in HeardGain, which is why changing them later can still reach a sound already playing.
        EXPECT_DOUBLE_EQ(s.audio.Gain(g->bgloop), 0.06) << "the game's gain is the one it asked for";
        EXPECT_NEAR(s.audio.HeardGain(g->bgloop), 0.06 * c.music, 1e-12);
        SoundHandle joust = s.audio.Play("snJoust", 10, false, 0.8);
        EXPECT_NEAR(s.audio.HeardGain(joust), 0.8 * c.effects, 1e-12);
        SoundHandle loop2 = s.audio.Play("loop2", 20, true, 0.1);
        EXPECT_NEAR(s.audio.HeardGain(loop2), 0.1 * c.music, 1e-12) << "the second loop is music too";
    }
}

TEST(SettingsAct, AVolumeChangeReachesPlayingSoundsInTheNextFrame) {
    Sim s;
    s.Enter();
    s.Step(2);
    SoundHandle loop = s.GameObj()->bgloop;
    ASSERT_NE(loop, kNoSound);
    // The loop has already started at the default volume, so the new level has to reach it without
    // a new Play. After one frame 0.06 * 0.25 = 0.015 is heard.
    s.rt.settings.volume.music = 25;
    s.Step();
    EXPECT_NEAR(s.audio.HeardGain(loop), 0.06 * 0.25, 1e-12);
}

// Two games run in lockstep on the same keys, one with every volume at 0. A sound that was skipped
// because it cannot be heard would show up as a difference in the list of sounds or in the trace.
TEST(SettingsAct, VolumesNeverChangeWhatPlaysOrWhatHappens) {
    Sim loud, silent;
    silent.rt.settings.volume = {0, 0, 0};
    loud.Enter();
    silent.Enter();
    for (int f = 0; f < 1200; ++f) {
        // W goes down on frames 0, 25, 50 and so on and is let go three frames later. Both games
        // get the key before either frame is run, so the inputs never differ.
        if (f % 25 == 0) {
            loud.Down(vk::Letter('W'));
            silent.Down(vk::Letter('W'));
        }
        if (f % 25 == 3) {
            loud.Up(vk::Letter('W'));
            silent.Up(vk::Letter('W'));
        }
        FrameReport a = RunFrame(loud.rt), b = RunFrame(silent.rt);
        // ASSERT ends the test at the first frame that differs. The later frames would only repeat
        // the consequences of that one.
        ASSERT_EQ(a.sounds, b.sounds) << "frame " << f;
        ASSERT_EQ(TraceWithoutSettings(loud, a), TraceWithoutSettings(silent, b)) << "frame " << f;
    }
}

TEST(SettingsAct, PresentationSettingsNeverChangeTheGame) {
    // Everything but the shaken view is the same, frame by frame, drawn for real.
    struct Case {
        const char* name;
        // A plain function pointer is enough here, since the lambdas in the table capture nothing.
        void (*set)(Settings&);
    };
    const Case cases[] = {
        {"shake off", [](Settings& s) { s.screenShake = ShakeLevel::Off; }},
        {"shake reduced", [](Settings& s) { s.screenShake = ShakeLevel::Reduced; }},
        {"reduced flashing", [](Settings& s) { s.reducedFlashing = true; }},
        {"vsync off", [](Settings& s) { s.vsync = false; }},
    };
    auto strip = [](Sim& s, const FrameReport& f) {
        auto j = nlohmann::json::parse(TraceLine(s.rt, f));
        j.erase("settings");
        // Only the view is removed, so the rest of the camera section is still compared. The check
        // for the section comes first because indexing a missing key would insert a null, and
        // erasing a key from a null throws.
        if (j.contains("camera")) j["camera"].erase("view");
        return j.dump();
    };
    for (const Case& c : cases) {
        Sim plain, other;
        c.set(other.rt.settings);
        // Each game has a renderer of its own, so the drawing code runs for both and their
        // recorded calls do not mix.
        RecordingRenderer ga, gb;
        plain.rt.gfx = &ga;
        other.rt.gfx = &gb;
        plain.Enter();
        other.Enter();
        for (int f = 0; f < 900; ++f) {
            for (Sim* s : {&plain, &other}) {
                if (f % 25 == 0) s->Down(vk::Letter('W'));
                if (f % 25 == 3) s->Up(vk::Letter('W'));
                // D is held for frames 0 to 149, 300 to 449 and 600 to 749, so the knight both
                // moves and rests while W keeps its shorter rhythm.
                if (f % 300 == 0) s->Down(vk::Letter('D'));
                if (f % 300 == 150) s->Up(vk::Letter('D'));
            }
            // The same shake is asked for in both games, so that the shake levels have something
            // to act on. Whatever they change must stay within the view that strip removes.
            if (f == 200) {
                ShakeCamera(plain.rt, 60);
                ShakeCamera(other.rt, 60);
            }
            FrameReport a = RunFrame(plain.rt), b = RunFrame(other.rt);
            ASSERT_EQ(strip(plain, a), strip(other, b)) << c.name << ", frame " << f;
        }
    }
}

TEST(SettingsAct, ShakeOffLeavesTheViewStill) {
    // The baseline is a run at full level with no shake asked for. Off has to match it exactly,
    // while full and reduced are measured by how far they stray from it.
    auto still = ViewEdges(ShakeLevel::Full, false);
    EXPECT_EQ(MaxApart(ViewEdges(ShakeLevel::Off, true), still), 0) << "a shake asked for moves nothing";
    double full = MaxApart(ViewEdges(ShakeLevel::Full, true), still);
    double reduced = MaxApart(ViewEdges(ShakeLevel::Reduced, true), still);
    // The bounds for full and reduced do not overlap: full must reach 3 at some frame, while
    // reduced must move the view but by no more than 2.
    EXPECT_GE(full, 3);
    EXPECT_GT(reduced, 0);
    EXPECT_LE(reduced, 2);
}

TEST(SettingsAct, ShakeOffLeavesEffectsAndTheTitleStill) {
    for (ShakeLevel level : {ShakeLevel::Full, ShakeLevel::Off}) {
        Sim s;
        s.rt.settings.screenShake = level;
        s.Enter();
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        auto* e = MakeEffect(s.rt, 1000, 700, -500, SPR(sEffectDefault));
        e->rumble = 30;
        e->timer = 60;
        double apart = 0;
        for (int f = 0; f < 20; ++f) {
            s.Step();
            // The drawn position is compared with the effect's own x and y. A shake added while
            // drawing is seen this way, and any real movement of the effect does not count as one.
            for (auto& c : rec.calls)
                if (c.sprite == SPR(sEffectDefault)) apart = std::max({apart, std::fabs(c.x - e->x), std::fabs(c.y - e->y)});
        }
        if (level == ShakeLevel::Off) EXPECT_EQ(apart, 0) << "the effect stays where it is";
        else EXPECT_GT(apart, 1) << "the effect shakes";
    }
    for (ShakeLevel level : {ShakeLevel::Full, ShakeLevel::Off}) {
        Sim s;
        s.rt.settings.screenShake = level;
        oIntro* in = s.TitleMenu();
        ASSERT_NE(in, nullptr);
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        double apart = 0;
        for (int f = 0; f < 20; ++f) {
            s.Step();
            // Only frame 0 of the parallax sprite is measured, and only sideways, against the
            // title's own xxx.
            for (auto& c : rec.calls)
                if (c.sprite == SPR(sParallax) && c.frame == 0) apart = std::max(apart, std::fabs(c.x - in->xxx));
        }
        if (level == ShakeLevel::Off) EXPECT_EQ(apart, 0) << "the title's landing moves nothing";
        else EXPECT_GT(apart, 0.5) << "the title lands with a shake";
    }
}

TEST(SettingsAct, ReducedFlashingSoftensTheFlashesAndTheBlink) {
    double flash[2] = {0, 0};
    // Both arrays are indexed by reduced, 0 for normal and 1 for reduced flashing. This one keeps
    // the lowest transparency seen, so it starts at 1.
    double hiddenRing[2] = {1, 1};
    for (int reduced = 0; reduced < 2; ++reduced) {
        Sim s;
        s.rt.settings.reducedFlashing = reduced;
        s.Enter();
        s.Step(30);
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        MakeSlash(s.rt, 1, true);
        s.Step();
        const auto* c = rec.Find(SPR(sGUIGetEggBright));
        ASSERT_TRUE(c) << "a lost life flashes the knight's row";
        flash[reduced] = c->p.alpha;
        // The ready blink of the ring: hidden for four frames unless flashing is reduced.
        oPlayer* p = s.Player();
        p->activecooldown = 0;
        p->circlealphaanim = 10;
        for (int f = 0; f < 10; ++f) {
            s.Step();
            if (auto* ring = s.rt.world.Get<oCircleBar>(p->circle)) hiddenRing[reduced] = std::min(hiddenRing[reduced], ring->transparency);
        }
    }
    // Without this check a flash of zero strength would pass the next one, since zero times any
    // factor is zero.
    EXPECT_GT(flash[0], 0.5);
    EXPECT_NEAR(flash[1], flash[0] * kFlashReduced, 1e-9);
    EXPECT_EQ(hiddenRing[0], 0) << "the ring blinks";
    EXPECT_EQ(hiddenRing[1], 1) << "the ring stays";
}

TEST(SettingsAct, TouchKeysShowAndActOnlyAsSet) {
    struct Case {
        TouchKeys setting;
        bool touched;
        bool shown;
    };
    // Auto follows whether a touch was noted, while On and Off give the same answer whatever the
    // player touched.
    const Case cases[] = {
        {TouchKeys::Auto, false, false}, {TouchKeys::Auto, true, true}, {TouchKeys::On, false, true},
        {TouchKeys::Off, true, false},   {TouchKeys::Off, false, false},
    };
    for (const Case& c : cases) {
        Sim s;
        s.rt.settings.touchKeys = c.setting;
        s.Enter();
        s.Step(30);
        RecordingRenderer rec;
        s.rt.gfx = &rec;
        if (c.touched) s.rt.input.NoteTouch();
        oPlayer* p = s.Player();
        // The start is kept before the pointer goes down. MoveTo takes shares of the screen, so
        // the 100 pixels from the left and from the bottom are divided by its width and height.
        double x0 = p->x;
        // The pointer held on the left touch key, in the bottom left corner.
        s.rt.input.MoveTo(100.0 / s.rt.world.screenW, (s.rt.world.screenH - 100) / s.rt.world.screenH);
        s.rt.input.MouseDown(0);
        s.Step(20);
        const char* name = TouchKeysName(c.setting);
        EXPECT_EQ(rec.Find(SPR(sGUIvkleft)) != nullptr, c.shown) << name << (c.touched ? " touched" : "");
        // More than 50 units to the left in twenty frames counts as the key acting. With the keys
        // hidden, the same press must not carry the knight that far.
        EXPECT_EQ(p->x < x0 - 50, c.shown) << name << (c.touched ? " touched" : "") << ": the key acts";
    }
}

TEST(SettingsAct, TheTitleAndTheMatchOpenFullScreenAsSetAndFIsRemembered) {
    struct Case {
        bool setting, keepWindowed, fullscreen;
    };
    // The title follows the choice as the match does: a player who chose full
    // screen has it from the start, and one who left it keeps a window.
    for (const char* room : {"start", "Room1"})
        for (const Case& c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
            for (bool before : {false, true}) {
                Sim s;
                s.rt.settings.fullscreen = c.setting;
                s.rt.keepWindowed = c.keepWindowed;
                s.window.SetFullscreen(before);
                s.Enter(room);
                s.Step();
                // With keepWindowed the window stays as it was before the room was entered, so a
                // window already full screen remains so although the setting's own column says
                // false. Otherwise the setting decides, whatever the window was.
                const bool want = c.keepWindowed ? before : c.fullscreen;
                EXPECT_EQ(s.window.Fullscreen(), want) << room << " " << c.setting << c.keepWindowed << before;
            }
        }
    Sim s;
    s.Enter();
    s.Step(2);
    ASSERT_TRUE(s.window.Fullscreen());
    // One press has to change three things together: the window, the setting in memory and the
    // saved file. The file is read with no further step in between.
    s.Press(vk::Letter('F'));
    EXPECT_FALSE(s.window.Fullscreen());
    EXPECT_FALSE(s.rt.settings.fullscreen);
    auto saved = nlohmann::json::parse(s.files.Text("settings.json"));
    EXPECT_EQ(saved["fullscreen"], false) << "the choice is written at once";
}

TEST(SettingsAct, VsyncReachesTheWindow) {
    Sim s;
    s.Enter();
    s.Step();
    EXPECT_TRUE(s.window.vsync);
    // The change is made in a running game, so the setting has to be passed on during a frame and
    // not only on entering the room.
    s.rt.settings.vsync = false;
    s.Step();
    EXPECT_FALSE(s.window.vsync);
}
