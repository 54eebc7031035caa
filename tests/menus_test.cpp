// Every screen by keyboard alone and by gamepad alone.
#include <functional>

#include "core/vk.h"
#include "sim.h"
#include "ui/title.h"

namespace {
// One input of a player: a key or a pad button, pressed for one frame.
struct Press {
    int key = -1;
    PadButton pad = PadButton::Count;
};
Press K(int key) { return {key, PadButton::Count}; }
Press P(PadButton b) { return {-1, b}; }

void Tap(Sim& s, Press p) {
    if (p.key >= 0) s.rt.input.KeyDown(p.key);
    else s.rt.input.PadButtonDown(p.pad);
    s.Step();
    if (p.key >= 0) s.rt.input.KeyUp(p.key);
    else s.rt.input.PadButtonUp(p.pad);
    s.Step();
}

// Steps until `done` holds, at most `frames` frames.
bool StepUntil(Sim& s, int frames, const std::function<bool()>& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        s.Step();
    }
    return done();
}

bool MenuUp(Sim& s) {
    auto* i = s.rt.world.First<oIntro>();
    return i && i->animdone;
}

std::string Focus(Sim& s) { return s.rt.menuFocus.screen + "/" + s.rt.menuFocus.control; }

// The keys of one way of playing: moving along a row, using the focus,
// starting the joust, pausing, going back.
struct Hands {
    const char* name;
    Press left, right, down, use, start, pause;
};
const Hands kKeyboard{"keyboard", K(vk::Left), K(vk::Right), K(vk::Down), K(vk::Enter), K(vk::Enter),
                      K(vk::Escape)};
const Hands kTabs{"Tab and Space", K(vk::Left), K(vk::Right), K(vk::Tab), K(vk::Space), K(vk::Enter),
                  K(vk::Backspace)};
const Hands kPad{"gamepad", P(PadButton::DpLeft), P(PadButton::DpRight), P(PadButton::DpDown), P(PadButton::A),
                 P(PadButton::A), P(PadButton::Start)};
}  // namespace

// Title, select, joust, pause, resume, restart, back to the title and quit,
// with nothing but one way of playing.
TEST(Menus, AWholeVisitWithOneKindOfInput) {
    for (const Hands& h : {kKeyboard, kTabs, kPad}) {
        SCOPED_TRACE(h.name);
        Sim s(true);
        if (h.use.pad != PadButton::Count) s.rt.input.PadAdd();
        s.Enter("start");
        s.Step(5);
        Tap(s, h.use);  // skips the logo
        Tap(s, h.use);  // and the slide
        ASSERT_TRUE(StepUntil(s, 400, [&] { return MenuUp(s); }));
        s.Step();
        EXPECT_EQ(Focus(s), "title/PLAY");
        EXPECT_TRUE(s.rt.menuFocus.lit);
        Tap(s, h.use);
        ASSERT_EQ(s.rt.world.Room(), "Room1");
        s.Step();
        EXPECT_EQ(Focus(s), "select/joust");
        Tap(s, h.start);
        ASSERT_TRUE(s.GameObj()->started);
        s.Step(30);
        // Pause and resume by the focus's default.
        Tap(s, h.pause);
        ASSERT_TRUE(Globals::Set(s.rt.g.pause));
        EXPECT_EQ(Focus(s), "pause/resume");
        Tap(s, h.use);
        EXPECT_FALSE(Globals::Set(s.rt.g.pause));
        // Restart with the same characters: the joust starts by itself.
        Tap(s, h.pause);
        Tap(s, h.left);
        EXPECT_EQ(Focus(s), "pause/same_characters");
        uint64_t match = s.GameObj()->id;
        Tap(s, h.use);
        ASSERT_NE(s.GameObj()->id, match);
        EXPECT_TRUE(s.GameObj()->started);
        // Choose characters again, then back to the title.
        Tap(s, h.pause);
        Tap(s, h.left);
        Tap(s, h.left);
        EXPECT_EQ(Focus(s), "pause/choose_characters");
        Tap(s, h.use);
        ASSERT_FALSE(s.GameObj()->started);
        s.Step();
        EXPECT_EQ(Focus(s), "select/joust");
        Tap(s, h.down);  // the bot partners' control under the joust button,
        EXPECT_EQ(Focus(s), "select/bot_partners");
        Tap(s, h.down);  // then the column wraps to BACK
        EXPECT_EQ(Focus(s), "select/back");
        Tap(s, h.use.key == vk::Enter ? K(vk::Space) : h.use);  // Enter would start the joust here
        ASSERT_EQ(s.rt.world.Room(), "start");
        // The title comes up again and QUIT is two entries down.
        ASSERT_TRUE(StepUntil(s, 600, [&] { return MenuUp(s); }));
        s.Step();
        Tap(s, h.down);
        Tap(s, h.down);
        EXPECT_EQ(Focus(s), "title/QUIT");
        Tap(s, h.use);
        EXPECT_TRUE(s.rt.quit);
    }
}

TEST(Menus, TheSelectScreenKeepsItsKeys) {
    Sim s(true);
    s.Enter();
    s.Step(2);
    EXPECT_EQ(s.Count("snMenuClick"), 0) << "the default focus is shown without the hover sound";
    EXPECT_EQ(s.GameObj()->startjoustimg, 1);
    const int skin = s.Player()->skin;
    // Left and Right step through the characters and leave the focus alone.
    Tap(s, K(vk::Right));
    EXPECT_NE(s.Player()->skin, skin);
    EXPECT_EQ(Focus(s), "select/joust");
    Tap(s, K(vk::Left));
    EXPECT_EQ(s.Player()->skin, skin);
    // Player 1's up key goes up the column (the up arrow is keyboard slot 2's
    // flap, which joins it); the toggles' highlight and help follow the focus.
    Tap(s, K(vk::Letter('W')));
    EXPECT_EQ(Focus(s), "select/drop_heal_eggs");
    EXPECT_EQ(s.GameObj()->diff3img, 1);
    EXPECT_EQ(s.GameObj()->startjoustimg, 0);
    Tap(s, K(vk::Space));
    EXPECT_TRUE(Globals::Set(s.rt.g.singleplayerheal));
    Tap(s, K(vk::Letter('W')));
    Tap(s, K(vk::Letter('W')));
    Tap(s, K(vk::Letter('W')));
    EXPECT_EQ(Focus(s), "select/instructions");
    EXPECT_EQ(s.rt.players.count, 1) << "nobody joined";
    EXPECT_EQ(s.GameObj()->instructionsimg, 1) << "the instructions are shown while focused";
    // Enter starts the joust wherever the focus is (Escape goes back: EscapeAndBackspaceLeaveTheSelectScreen).
    EXPECT_FALSE(s.GameObj()->started);
    Tap(s, K(vk::Enter));
    EXPECT_TRUE(s.GameObj()->started);
}

TEST(Menus, ThePadOnTheSelectScreen) {
    Sim s(true);
    s.rt.input.PadAdd();
    s.Enter();
    s.Step(2);
    const int skin = s.Player()->skin;
    Tap(s, P(PadButton::DpRight));
    EXPECT_NE(s.Player()->skin, skin) << "the d-pad steps through the characters";
    s.rt.input.PadAxisMotion(PadAxis::LeftX, kAxisMin);  // so does the stick
    s.Step();
    s.rt.input.PadAxisMotion(PadAxis::LeftX, 0);
    s.Step();
    EXPECT_EQ(s.Player()->skin, skin);
    s.rt.input.PadButtonDown(PadButton::X);  // X shows the abilities, as S does
    s.Step();
    EXPECT_TRUE(InfoHeld(*s.Player()));
    s.rt.input.PadButtonUp(PadButton::X);
    s.Step();
    Tap(s, P(PadButton::B));  // B goes back to the title
    EXPECT_EQ(s.rt.world.Room(), "start");
}

TEST(Menus, EachOverlayOpensOnItsDefault) {
    struct Case {
        const char* what;
        std::function<void(Sim&)> reach;
        const char* focus;
    };
    const Case cases[] = {
        {"pause", [](Sim& s) { Tap(s, K(vk::Escape)); }, "pause/resume"},
        {"defeat", [](Sim& s) { s.GameObj()->lost = true; s.Step(); }, "defeat/same_characters"},
        {"victory",
         [](Sim& s) {
             Win(*s.GameObj());
             StepUntil(s, 1300, [&] { return !s.rt.menuFocus.screen.empty(); });
             s.Step();
         },
         "victory/choose_characters"},
    };
    for (const Case& c : cases) {
        Sim s(false);
        s.rt.input.MoveTo(0.02, 0.02);  // the pointer off every button
        s.Enter();
        s.Step(3);
        c.reach(s);
        EXPECT_EQ(Focus(s), c.focus) << c.what;
        EXPECT_EQ(s.GameObj()->pauseimg1 + s.GameObj()->pauseimg2 + s.GameObj()->pauseimg3, 1) << c.what;
        // Escape does nothing after a defeat or a victory.
        if (std::string(c.what) != "pause") {
            Tap(s, K(vk::Escape));
            EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << c.what;
        }
    }
}

TEST(Menus, ThePadsBResumesAndNothingElse) {
    Sim s(false);
    s.rt.input.PadAdd();
    s.Enter();
    s.Step(3);
    Tap(s, P(PadButton::Start));
    ASSERT_TRUE(Globals::Set(s.rt.g.pause));
    Tap(s, P(PadButton::B));
    EXPECT_FALSE(Globals::Set(s.rt.g.pause));
    s.GameObj()->lost = true;
    s.Step();
    uint64_t match = s.GameObj()->id;
    Tap(s, P(PadButton::B));
    EXPECT_EQ(s.GameObj()->id, match) << "after a defeat B leaves nothing";
}

TEST(Menus, UnpluggingThePadPausesTheJoustOnly) {
    struct Case {
        bool choose;    // the select screen first
        bool started;   // the joust has begun when the pad goes
        bool pauses;
    };
    for (Case c : {Case{false, true, true}, Case{true, false, false}}) {
        Sim s(c.choose);
        s.rt.input.PadAdd();
        s.Enter();
        s.Step(3);
        ASSERT_EQ(s.GameObj()->started, c.started);
        s.rt.input.PadRemove();
        s.Step();
        EXPECT_EQ(Globals::Set(s.rt.g.pause), c.pauses) << c.started;
        EXPECT_EQ(s.Count("beep"), c.pauses ? 1 : 0) << c.started;
        // Plugged in again, the pad works at once (here: Start resumes).
        s.rt.input.PadAdd();
        if (c.pauses) {
            Tap(s, P(PadButton::Start));
            EXPECT_FALSE(Globals::Set(s.rt.g.pause));
        }
    }
}

TEST(Menus, ThePadFliesTheKnight) {
    Sim s(false);
    s.rt.input.PadAdd();
    s.Enter();
    s.Step(30);
    oPlayer* p = s.Player();
    ASSERT_TRUE(p->touchground);
    const double x0 = p->x;
    s.rt.input.PadButtonDown(PadButton::DpLeft);
    s.Step(20);
    s.rt.input.PadButtonUp(PadButton::DpLeft);
    EXPECT_LT(p->x, x0 - 20) << "the d-pad steers";
    const double x1 = p->x;
    s.rt.input.PadAxisMotion(PadAxis::LeftX, 30000);
    s.Step(30);
    s.rt.input.PadAxisMotion(PadAxis::LeftX, 0);
    EXPECT_GT(p->x, x1) << "the stick steers";
    s.Step(20);
    Tap(s, P(PadButton::A));
    EXPECT_FALSE(p->touchground) << "A flaps";
    EXPECT_LT(p->yy, 0);
    s.rt.input.PadAxisMotion(PadAxis::LeftX, 6000);  // inside the deadzone
    const double x2 = p->x;
    s.Step(10);
    EXPECT_NEAR(p->x, x2, 2) << "a stick at rest steers nothing";
}
