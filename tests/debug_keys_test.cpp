// The debug mode: its toggle, its single keys and where its readout goes.
#include <functional>

#include "core/vk.h"
#include "enemy/enemy.h"
#include "recording_renderer.h"
#include "sim.h"

namespace {
constexpr int kF1 = vk::F(1), kF3 = vk::F(3);

int Key(char c) { return vk::Letter(c); }

// A joust under way, with the debug mode on and one enemy knight in the arena.
struct DebugJoust {
    Sim s;
    oGame* g = nullptr;
    // The mode is set straight in the globals, so the tests of the other keys do not depend on F1
    // and F3 working.
    explicit DebugJoust(bool debug = true) {
        s.Enter();
        s.Step(3);
        s.rt.g.debug = debug ? 1 : 0;
        g = s.GameObj();
        // This one knight is the witness for the keys that clear the arena: a count of 0
        // afterwards means they were removed, 1 that the key did nothing.
        s.rt.world.Create<oEnemy>(1500, 300, 1)->insidebounds = true;
        // Sounds of the first frames are dropped, so a later count covers only what the key under
        // test set off.
        s.sounds.clear();
    }
    int Enemies() { return s.rt.world.Count<oEnemy>(); }
};
}  // namespace

TEST(DebugKeys, ToggleNeedsF1HeldAndNoPause) {
    struct Case {
        const char* what;
        bool f1, paused;
        double debugAfter;
    };
    // Each case starts with the mode off and presses F3 once, so only turning it on is covered
    // here. The third case differs from the second in the pause alone.
    for (Case c : {Case{"F3 alone", false, false, 0}, Case{"F1 + F3", true, false, 1},
                   Case{"F1 + F3 while paused", true, true, 0}}) {
        DebugJoust j(false);
        j.s.rt.g.pause = c.paused ? 1 : 0;
        // Down leaves F1 held while Press sends F3, which makes the two keys overlap.
        if (c.f1) j.s.Down(kF1);
        j.s.Press(kF3);
        EXPECT_EQ(j.s.rt.g.debug, c.debugAfter) << c.what;
    }
}

TEST(DebugKeys, EachKeyDoesItsOneThing) {
    struct Case {
        const char* what;
        bool debug;
        std::function<void(DebugJoust&)> before;
        char key;
        std::function<void(DebugJoust&)> check;
    };
    // Each row gets a fresh joust: `before` sets the state, the key is pressed once, and `check`
    // reads the result with no further step unless it takes one itself.
    const Case cases[] = {
        {"O at wave 0", true, [](DebugJoust&) {}, 'O',
         [](DebugJoust& j) {
             EXPECT_EQ(j.g->wave, 0);
             EXPECT_EQ(j.Enemies(), 0) << "the knights are removed all the same";
         }},
        {"O at wave 3", true, [](DebugJoust& j) { j.g->wave = 3; }, 'O',
         [](DebugJoust& j) { EXPECT_EQ(j.g->wave, 2); }},
        {"P", true, [](DebugJoust& j) { j.g->wave = 1; }, 'P',
         [](DebugJoust& j) {
             EXPECT_EQ(j.g->wave, 2);
             EXPECT_EQ(j.g->teamsbeaten, 1) << "a new team, as in play";
             EXPECT_EQ(j.Enemies(), 0);
             EXPECT_EQ(j.s.Count("snHorn"), 0) << "unlike play, no horn";
         }},
        {"P at the last wave: no wave follows it", true,
         [](DebugJoust& j) {
             // Starting from maxwave while the check expects the literal 18 also pins the number
             // of waves: a change of maxwave fails this row.
             j.g->wave = j.g->maxwave;
             // P adds a beaten team when it moves on, so a wrongly accepted key would show here as
             // 10.
             j.g->teamsbeaten = 9;
         },
         'P',
         [](DebugJoust& j) {
             EXPECT_EQ(j.g->wave, 18);
             EXPECT_EQ(j.g->teamsbeaten, 9);
             EXPECT_EQ(j.Enemies(), 1) << "nothing at all happens";
         }},
        {"P with the mode off", false, [](DebugJoust& j) { j.g->wave = 1; }, 'P',
         [](DebugJoust& j) {
             EXPECT_EQ(j.g->wave, 1);
             EXPECT_EQ(j.Enemies(), 1);
         }},
        {"K at 0 wraps to 1", true, [](DebugJoust& j) { j.g->nightshader = 0; }, 'K',
         [](DebugJoust& j) { EXPECT_EQ(j.g->nightshader, 1); }},
        {"K at 0.5", true, [](DebugJoust& j) { j.g->nightshader = 0.5; }, 'K',
         [](DebugJoust& j) { EXPECT_NEAR(j.g->nightshader, 0.4, 1e-9); }},
        {"L at 1 wraps to 0", true, [](DebugJoust& j) { j.g->nightshader = 1; }, 'L',
         [](DebugJoust& j) { EXPECT_EQ(j.g->nightshader, 0); }},
        {"L at 0.5", true, [](DebugJoust& j) { j.g->nightshader = 0.5; }, 'L',
         [](DebugJoust& j) { EXPECT_NEAR(j.g->nightshader, 0.6, 1e-9); }},
        {"U holds every spawn point back", true, [](DebugJoust&) {}, 'U',
         [](DebugJoust& j) {
             EXPECT_EQ(j.Enemies(), 0);
             // A lower bound rather than an exact figure, so that frames already counted off the
             // timer do not matter.
             j.s.rt.world.With<oEnemySpawner>([](oEnemySpawner& s) { EXPECT_GT(s.timer, 999999000); });
             j.s.Step(600);
             EXPECT_EQ(j.Enemies(), 0) << "nobody is released";
         }},
    };
    for (const Case& c : cases) {
        DebugJoust j(c.debug);
        c.before(j);
        j.s.Press(Key(c.key));
        c.check(j);
    }
}

// L does more than change the night shade: after U has held the spawn points back, it also makes
// them release again.
TEST(DebugKeys, LAfterUReleasesAtOnce) {
    DebugJoust j;
    j.s.Press(Key('U'));
    j.s.Step(60);
    // The arena must be empty here, or the count of 1 below would not prove that L released
    // somebody.
    ASSERT_EQ(j.Enemies(), 0);
    j.s.Press(Key('L'));
    EXPECT_EQ(j.Enemies(), 1) << "the first spawn point releases, the board of wave 0 holds one";
    j.s.rt.world.With<oEnemySpawner>([](oEnemySpawner& s) {
        // The timers are back to an ordinary wait of 480 to 960 frames; the lower bound of 477
        // leaves room for a few frames already counted down.
        EXPECT_GE(s.timer, 8 * 60 - 3);
        EXPECT_LE(s.timer, 16 * 60);
    });
}

TEST(DebugReadout, OverEverythingAndClearOfEveryScreen) {
    struct Case {
        const char* what;
        bool chooseCharacter;
        std::function<void(Sim&)> set;
    };
    const Case cases[] = {
        {"select screen", true, [](Sim&) {}},
        {"joust", false, [](Sim&) {}},
        {"pause", false, [](Sim& s) { s.rt.g.pause = 1; }},
        {"defeat", false, [](Sim& s) { s.GameObj()->lost = true; }},
    };
    for (const Case& c : cases) {
        Sim s(c.chooseCharacter);
        RecordingRenderer rec;
        // The recorder takes the renderer's place before the room is entered, so it sees the
        // drawing from the start.
        s.rt.gfx = &rec;
        s.rt.g.debug = 1;
        s.Enter();
        s.Step(200);  // the select screen and the match display have faded in
        c.set(s);
        // The state just set reaches the screen only with another frame.
        s.Step();
        const auto* label = rec.FindText("DEBUG");
        ASSERT_NE(label, nullptr) << c.what;
        const RecordingRenderer::TextCall* fps = nullptr;
        for (auto& t : rec.texts)
            if (t.text.rfind("fps: ", 0) == 0) fps = &t;
        ASSERT_NE(fps, nullptr) << c.what;
        // `next` is the number the following call would get. With 40 calls numbered 0 to 39 it is
        // 40, so the fps line must be 39 and the label 38.
        EXPECT_EQ(fps->order, rec.next - 1) << c.what << ": drawn last";
        EXPECT_EQ(label->order, rec.next - 2) << c.what;
        for (const Box& mine : {rec.BoxOf(*label), rec.BoxOf(*fps)}) {
            for (auto& call : rec.calls) {
                // Only visible things fixed to the screen can collide with the readout for good;
                // objects of the world may pass beneath it.
                if (call.space != Space::Screen || call.p.alpha <= 0) continue;
                const Box b = RecordingRenderer::BoxOf(call);
                // The pause's dimming and bands cover the whole width by design.
                if (b.r - b.l >= s.rt.world.screenW) continue;
                EXPECT_FALSE(Overlap(mine, b)) << c.what << ": over " << Sprites().Get(call.sprite).name;
            }
            for (auto& t : rec.texts) {
                // The readout's own two texts are told apart by address, as they would otherwise
                // overlap themselves.
                if (&t == label || &t == fps || t.space != Space::Screen || t.p.alpha <= 0) continue;
                EXPECT_FALSE(Overlap(mine, rec.BoxOf(t))) << c.what << ": over the text " << t.text;
            }
        }
    }
}
