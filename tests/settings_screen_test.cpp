// The settings screen by keys, pad and pointer: going through the rows,
// changing values, rebinding each keyboard slot's keys and each player's pad
// buttons (a clash swaps, another slot's key is refused, Escape cancels,
// reserved keys are refused, reset), and going back, which writes the file.
#include <nlohmann/json.hpp>

#include "core/pad_keys.h"
#include "core/settings_file.h"
#include "core/vk.h"
#include "match/screens/settings_rows.h"
#include "match/screens/settings_screen.h"
#include "ui/title.h"
#include "sim.h"

namespace {
// Drives a settings screen of its own on top of a headless game. After the first step only the
// input and this screen are updated, so the match stands still and what changes comes from the
// screen. The room is entered first so that tests can look up the player and see new keys reach
// the knight.
struct Screen {
    Sim s;
    SettingsScreen screen;
    Screen() {
        s.Enter();
        s.Step();
        screen.Open(s.rt);
    }
    // A key down for one frame of the screen.
    void Key(int key) {
        // Press and release each get a frame, so a second call with the same key is a new press
        // and not one long hold.
        s.rt.input.KeyDown(key);
        Frame();
        s.rt.input.KeyUp(key);
        Frame();
    }
    void Pad(PadButton b) {
        s.rt.input.PadButtonDown(b);
        Frame();
        s.rt.input.PadButtonUp(b);
        Frame();
    }
    void Click(double x, double y) {
        // The input takes the pointer's place as a fraction of the screen, while tests give it in
        // screen units: half of screenW becomes 0.5.
        s.rt.input.MoveTo(x / s.rt.world.screenW, y / s.rt.world.screenH);
        s.rt.input.MouseDown(0);
        Frame();
        s.rt.input.MouseUp(0);
        Frame();
    }
    void Frame() {
        // The input has to begin its frame before the screen updates, or the screen would not see
        // the event just sent.
        s.rt.input.BeginFrame(s.rt.world.screenW, s.rt.world.screenH);
        screen.Update(s.rt);
    }
    void Down(int n) {
        for (int i = 0; i < n; ++i) Key(vk::Down);
    }
    std::string Focused() const { return screen.Focus().Focused(); }
};
}  // namespace

TEST(SettingsScreen, KeysGoThroughTheRowsAndChangeTheirValues) {
    Screen t;
    EXPECT_EQ(t.Focused(), "master_volume");
    t.Key(vk::Left);
    EXPECT_EQ(t.s.rt.settings.volume.master, 90);
    EXPECT_TRUE(t.s.audio.IsSoundPlaying("snJoust")) << "a sample at the new volume";
    t.s.audio.StopAll();
    t.Key(vk::Right);
    t.Key(vk::Right);
    EXPECT_EQ(t.s.rt.settings.volume.master, 100) << "a volume stops at its ends";
    t.s.audio.StopAll();
    t.Key(vk::Down);
    t.Key(vk::Left);
    EXPECT_EQ(t.s.rt.settings.volume.music, 90);
    EXPECT_FALSE(t.s.audio.IsSoundPlaying("snJoust")) << "the music is its own sample";
    t.Key(vk::Up);
    t.Down(3);
    EXPECT_EQ(t.Focused(), "screen_shake");
    t.Key(vk::Right);
    EXPECT_EQ(t.s.rt.settings.screenShake, ShakeLevel::Reduced);
    t.Key(vk::Right);
    t.Key(vk::Right);
    EXPECT_EQ(t.s.rt.settings.screenShake, ShakeLevel::Full) << "a choice goes round";
    t.Key(vk::Left);
    EXPECT_EQ(t.s.rt.settings.screenShake, ShakeLevel::Off);
    t.Down(4);
    EXPECT_EQ(t.Focused(), "vsync");
    t.Key(vk::Enter);
    EXPECT_FALSE(t.s.rt.settings.vsync);
    t.Key(vk::Space);
    EXPECT_TRUE(t.s.rt.settings.vsync);
    t.Key(vk::Right);
    EXPECT_FALSE(t.s.rt.settings.vsync);
    t.Key(vk::Down);
    EXPECT_EQ(t.Focused(), "sound");
    EXPECT_TRUE(t.s.rt.settings.stereo) << "stereo unless the player asks for mono";
    t.Key(vk::Enter);
    EXPECT_FALSE(t.s.rt.settings.stereo);
    EXPECT_FALSE(t.s.audio.Stereo()) << "the sound follows at once";
    t.Key(vk::Left);
    EXPECT_TRUE(t.s.rt.settings.stereo);
    EXPECT_TRUE(t.s.audio.Stereo());
    t.Key(vk::Down);
    EXPECT_EQ(t.Focused(), "timer");
    EXPECT_FALSE(t.s.rt.settings.timer) << "the timer is off unless the player asks for it";
    t.Key(vk::Enter);
    EXPECT_TRUE(t.s.rt.settings.timer);
    EXPECT_EQ(RowValue(t.s.rt, SettingRow::Timer), "ON");
    t.Key(vk::Right);
    EXPECT_FALSE(t.s.rt.settings.timer);
    t.Key(vk::Left);
    EXPECT_TRUE(t.s.rt.settings.timer);
    t.Key(vk::Down);
    EXPECT_EQ(t.Focused(), "player_keys") << "down from the last row of the left column goes on to the keys";
    t.Key(vk::Down);
    EXPECT_EQ(t.Focused(), "key_left");
    t.Key(vk::Left);
    EXPECT_NE(t.Focused(), "key_left") << "left from a key row goes across to the other column";
}

TEST(SettingsScreen, APadWorksItToo) {
    Screen t;
    // A pad has to be connected before its buttons are sent.
    t.s.rt.input.PadAdd();
    t.Pad(PadButton::DpDown);
    t.Pad(PadButton::DpDown);
    EXPECT_EQ(t.Focused(), "effects_volume");
    t.Pad(PadButton::DpLeft);
    EXPECT_EQ(t.s.rt.settings.volume.effects, 90);
    // The effects volume plays its sample at the new volume.
    EXPECT_TRUE(t.s.audio.IsSoundPlaying("snJoust"));
    t.Pad(PadButton::DpDown);
    // On a choice, A steps forward just as the right arrow does, from Full to Reduced.
    t.Pad(PadButton::A);
    EXPECT_EQ(t.s.rt.settings.screenShake, ShakeLevel::Reduced);
    t.Pad(PadButton::B);
    EXPECT_FALSE(t.screen.IsOpen()) << "the pad's B goes back";
}

TEST(SettingsScreen, AKeyRowWaitsForAKeyAndAClashSwaps) {
    Screen t;
    t.Down(13);
    ASSERT_EQ(t.Focused(), "key_flap");
    t.Key(vk::Enter);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::KeyFlap);
    t.Key(vk::Space);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::Count);
    EXPECT_EQ(t.s.rt.settings.bindings[0].up, vk::Space);
    EXPECT_EQ(t.s.rt.g.slots[0].up, vk::Space) << "the game reads it at once";
    EXPECT_EQ(t.s.Player()->up, vk::Space) << "and so does the knight";
    // The ability takes SPACE: the flap gets the ability's S.
    t.Down(2);
    ASSERT_EQ(t.Focused(), "key_ability") << "the flap's pad button stands between them";
    t.Key(vk::Enter);
    t.Key(vk::Space);
    EXPECT_EQ(t.s.rt.settings.bindings[0].down, vk::Space);
    EXPECT_EQ(t.s.rt.settings.bindings[0].up, vk::Letter('S'));
    // Escape cancels; keys the game keeps are refused and the row goes on waiting.
    t.Key(vk::Enter);
    for (int kept : {vk::Letter('F'), int(vk::Backspace)}) {
        t.Key(kept);
        EXPECT_EQ(t.screen.Waiting(), SettingRow::KeyAbility);
    }
    t.Key(vk::Escape);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::Count);
    EXPECT_TRUE(t.screen.IsOpen()) << "Escape cancelled the wait, not the screen";
    EXPECT_EQ(t.s.rt.settings.bindings[0].down, vk::Space);
    // Reset to defaults.
    t.Down(3);
    ASSERT_EQ(t.Focused(), "reset_keys");
    t.Key(vk::Enter);
    EXPECT_EQ(t.s.rt.settings.bindings[0], Settings::DefaultBindings());
    EXPECT_EQ(t.s.Player()->up, vk::Letter('W'));
}

TEST(SettingsScreen, ThePlayerRowShowsEachSlotsKeysAndAnotherSlotsKeyIsRefused) {
    Screen t;
    t.Down(10);
    ASSERT_EQ(t.Focused(), "player_keys");
    // Player 3's slot: H, K, U, J.
    t.Key(vk::Right);
    t.Key(vk::Right);
    EXPECT_EQ(t.screen.Player(), 3);
    EXPECT_EQ(RowValue(t.s.rt, SettingRow::KeyFlap, 3), "U");
    t.Key(vk::Left);
    t.Key(vk::Left);
    t.Key(vk::Left);
    EXPECT_EQ(t.screen.Player(), 4) << "the players go round";
    t.Key(vk::Enter);
    EXPECT_EQ(t.screen.Player(), 1);
    struct Case {
        int player, key;
        const char* row;
        SettingRow r;
        int KeySlot::*field;
    };
    // Every slot rebinds its own key: a free key is taken, its own key swaps.
    const Case cases[] = {
        {1, vk::Letter('Q'), "key_left", SettingRow::KeyLeft, &KeySlot::left},
        {2, vk::Letter('M'), "key_right", SettingRow::KeyRight, &KeySlot::right},
        {3, vk::Space, "key_flap", SettingRow::KeyFlap, &KeySlot::up},
        {4, vk::Keypad(0), "key_ability", SettingRow::KeyAbility, &KeySlot::down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        while (t.screen.Player() != c.player) t.Key(vk::Enter);
        while (t.Focused() != c.row) t.Key(vk::Down);
        t.Key(vk::Enter);
        ASSERT_EQ(t.screen.Waiting(), c.r);
        t.Key(c.key);
        EXPECT_EQ(t.screen.Waiting(), SettingRow::Count);
        EXPECT_EQ(t.s.rt.settings.bindings[size_t(c.player - 1)].*c.field, c.key);
        EXPECT_EQ(t.s.rt.g.slots[size_t(c.player - 1)].*c.field, c.key) << "the game reads it at once";
        for (int other = c.player + 1; other <= 4; ++other)
            EXPECT_EQ(t.s.rt.settings.bindings[size_t(other - 1)], Settings::DefaultBindings(other));
        while (t.Focused() != "player_keys") t.Key(vk::Up);
    }
    // Player 2 asks for player 1's W: refused, the wait goes on and says whose it is.
    while (t.screen.Player() != 2) t.Key(vk::Enter);
    t.Down(3);
    ASSERT_EQ(t.Focused(), "key_flap");
    t.Key(vk::Enter);
    t.Key(vk::Letter('W'));
    EXPECT_EQ(t.screen.Waiting(), SettingRow::KeyFlap);
    EXPECT_EQ(t.s.rt.settings.bindings[1].up, vk::Up);
    EXPECT_FALSE(BindKey(t.s.rt, SettingRow::KeyFlap, vk::Letter('W'), 2));
    t.Key(vk::Escape);
    // Resetting player 2 leaves player 1's Q alone.
    t.Down(5);
    ASSERT_EQ(t.Focused(), "reset_keys");
    t.Key(vk::Enter);
    EXPECT_EQ(t.s.rt.settings.bindings[1], Settings::DefaultBindings(2));
    EXPECT_EQ(t.s.rt.settings.bindings[0].left, vk::Letter('Q'));
    // Slot 3's flap moved to SPACE above; player 1 takes its old U. A reset of slot 3 leaves U
    // with player 1 (two knights on one key) and gives slot 3 the rest of its defaults.
    ASSERT_TRUE(BindKey(t.s.rt, SettingRow::KeyAbility, vk::Letter('U'), 1));
    ASSERT_TRUE(BindKey(t.s.rt, SettingRow::KeyLeft, vk::Letter('Z'), 3));
    ResetKeys(t.s.rt, 3);
    const KeySlot three = t.s.rt.settings.bindings[2];
    EXPECT_EQ(three.left, vk::Letter('H'));
    EXPECT_EQ(three.up, vk::Space) << "U is player 1's now";
    EXPECT_EQ(t.s.rt.settings.bindings[0].down, vk::Letter('U'));
}

TEST(SettingsScreen, EachPlayersPadButtonsAreBoundThroughTheScreen) {
    Screen t;
    t.s.rt.input.PadAdd();
    t.Down(10);
    t.Key(vk::Right);  // player 2
    t.Down(4);
    ASSERT_EQ(t.Focused(), "pad_flap");
    EXPECT_EQ(RowValue(t.s.rt, SettingRow::PadFlap, 2), "A");
    EXPECT_EQ(RowValue(t.s.rt, SettingRow::PadAbility, 2), "B / X");
    t.Pad(PadButton::A);
    ASSERT_EQ(t.screen.Waiting(), SettingRow::PadFlap) << "the pad's A uses the row";
    t.Pad(PadButton::DpUp);
    t.Pad(PadButton::Guide);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::PadFlap) << "the d-pad steers and Guide is the system's";
    t.Pad(PadButton::B);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::Count) << "B is a button like any other here";
    EXPECT_TRUE(t.screen.IsOpen());
    const PadKeys& two = t.s.rt.settings.padButtons[1];
    EXPECT_EQ(two.flap, PadKeys::Bit(PadButton::B));
    EXPECT_EQ(two.ability, PadKeys::Bit(PadButton::X)) << "the ability gave up B and kept X";
    EXPECT_EQ(t.s.rt.players.padKeys[1], two) << "the game reads it at once";
    EXPECT_EQ(t.s.rt.settings.padButtons[0], PadKeys{}) << "player 1's are untouched";
    // The pause takes X from the ability, which is left with none and takes Start.
    t.Down(3);
    ASSERT_EQ(t.Focused(), "pad_pause");
    t.Key(vk::Enter);
    t.Pad(PadButton::X);
    EXPECT_EQ(two.pause, PadKeys::Bit(PadButton::X));
    EXPECT_EQ(two.ability, PadKeys::Bit(PadButton::Start));
    // BACK (and Escape) cancel the wait.
    t.Key(vk::Enter);
    t.Pad(PadButton::Back);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::Count);
    EXPECT_EQ(two.pause, PadKeys::Bit(PadButton::X));
    t.Key(vk::Enter);
    t.Key(vk::Escape);
    EXPECT_EQ(t.screen.Waiting(), SettingRow::Count);
    EXPECT_TRUE(t.screen.IsOpen());
    // Reset gives player 2 the defaults back.
    t.Key(vk::Down);
    ASSERT_EQ(t.Focused(), "reset_keys");
    t.Key(vk::Enter);
    EXPECT_EQ(t.s.rt.settings.padButtons[1], PadKeys{});
    EXPECT_EQ(t.s.rt.players.padKeys[1], PadKeys{});
}

TEST(SettingsScreen, GoingBackWritesTheSettingsWhenTheyChanged) {
    Screen t;
    t.Key(vk::Escape);
    EXPECT_FALSE(t.screen.IsOpen());
    EXPECT_FALSE(t.s.files.Has(kSettingsFile)) << "nothing changed, nothing written";
    // Opened a second time, the screen starts again from the first row, so one press down lands on
    // the music.
    t.screen.Open(t.s.rt);
    t.Down(1);
    t.Key(vk::Left);
    EXPECT_FALSE(t.s.files.Has(kSettingsFile)) << "written when the screen is left";
    t.Key(vk::Escape);
    auto j = nlohmann::json::parse(t.s.files.Text(kSettingsFile));
    EXPECT_EQ(j["music_volume"], 90);
}

TEST(SettingsScreen, ThePointerWorksEveryPart) {
    Screen t;
    const double xc = t.s.rt.world.screenW / 2, top = t.s.rt.world.screenH / 2 + 12 - 300;
    const double master = top + 106;
    t.Click(xc - 185 + 90 * 0.3, master);  // on the bar, at 30
    EXPECT_EQ(t.s.rt.settings.volume.master, 30);
    t.Click(xc - 205, master);  // the left arrow
    EXPECT_EQ(t.s.rt.settings.volume.master, 20);
    t.Click(xc - 35, master);  // the right arrow
    EXPECT_EQ(t.s.rt.settings.volume.master, 30);
    t.Click(xc - 205, top + 106 + 44 * 5);  // touch keys: back from auto to off
    EXPECT_EQ(t.s.rt.settings.touchKeys, TouchKeys::Off);
    t.Click(xc - 35, top + 106 + 44 * 8);  // sound: stereo to mono
    EXPECT_FALSE(t.s.rt.settings.stereo);
    t.Click(xc - 35, top + 106 + 44 * 9);  // the timer: off to on
    EXPECT_TRUE(t.s.rt.settings.timer);
    t.Click(xc - 205, top + 106 + 44 * 9);  // and back
    EXPECT_FALSE(t.s.rt.settings.timer);
    t.Click(xc + 221, top + 106 + 44 * 3);  // the flap's key
    EXPECT_EQ(t.screen.Waiting(), SettingRow::KeyFlap);
    t.Key(vk::Escape);
    t.Click(xc + 385, top + 106 + 44 * 4);  // the ability's pad buttons
    EXPECT_EQ(t.screen.Waiting(), SettingRow::PadAbility);
    t.Key(vk::Escape);
    t.Click(xc + 282, top + 106);  // the player's right arrow
    EXPECT_EQ(t.screen.Player(), 2);
    t.Click(xc + 160, top + 106);  // and back
    EXPECT_EQ(t.screen.Player(), 1);
    t.Click(xc + 240, top + 106 + 44 * 8);  // BACK
    EXPECT_FALSE(t.screen.IsOpen());
}

namespace {
void ClickAt(Sim& s, double x, double y) { s.ClickAt(x, y); }
}  // namespace

TEST(SettingsScreen, TheCogOnThePauseOpensItAndEscapeGoesBackToThePause) {
    Sim s;
    s.Enter();
    s.Step(30);
    s.Press(vk::Escape);
    ASSERT_TRUE(Globals::Set(s.rt.g.pause));
    ClickAt(s, s.rt.world.screenW - 95, s.rt.world.screenH / 4 + 13);
    oGame* g = s.GameObj();
    ASSERT_TRUE(g->screens.overlays->HoldsKeys(*g)) << "the settings are open";
    // Their rows are where the pause's buttons were: a click there changes a setting, not the match.
    ClickAt(s, s.rt.world.screenW / 2 - 225, s.rt.world.screenH / 2 + 12 - 300 + 106 + 44 * 3);
    EXPECT_EQ(s.rt.settings.screenShake, ShakeLevel::Off);
    EXPECT_TRUE(Globals::Set(s.rt.g.pause));
    s.Press(vk::Escape);
    EXPECT_FALSE(g->screens.overlays->HoldsKeys(*g));
    EXPECT_TRUE(Globals::Set(s.rt.g.pause)) << "Escape went back to the pause";
    EXPECT_EQ(nlohmann::json::parse(s.files.Text(kSettingsFile))["screen_shake"], "off");
    s.Press(vk::Escape);
    EXPECT_FALSE(Globals::Set(s.rt.g.pause));
}

TEST(SettingsScreen, TheCogOnTheTitleOpensItAndTheMenuWaits) {
    Sim s;
    oIntro* in = s.TitleMenu();
    ASSERT_NE(in, nullptr);
    s.Step();
    ClickAt(s, 1290, 72);
    ASSERT_TRUE(in->settings.IsOpen());
    // The same point is clicked twice in this test. With the settings open it must do nothing, and
    // once they are closed it starts the match, which proves that the first click was on the
    // button and was held back.
    ClickAt(s, 1200, 370);  // on PLAY, beside the panel
    EXPECT_EQ(s.rt.world.Room(), "start");
    s.Press(vk::Escape);
    EXPECT_FALSE(in->settings.IsOpen());
    ClickAt(s, 1200, 370);
    s.Step();
    EXPECT_EQ(s.rt.world.Room(), "Room1") << "the menu works again";
}

// The full-screen row says what the window is, not what was remembered: a
// run kept in a window (--windowed) with full screen chosen shows OFF, and
// using the row switches the window itself.
TEST(SettingsScreen, TheFullScreenRowShowsTheWindowAsItIs) {
    Sim s;
    s.rt.settings.fullscreen = true;
    s.rt.keepWindowed = true;
    s.Enter();
    s.Step();
    ASSERT_FALSE(s.window.Fullscreen());
    EXPECT_EQ(RowValue(s.rt, SettingRow::Fullscreen), "OFF");
    EXPECT_TRUE(StepRow(s.rt, SettingRow::Fullscreen, 1));
    EXPECT_TRUE(s.window.Fullscreen());
    EXPECT_TRUE(s.rt.settings.fullscreen);
    EXPECT_EQ(RowValue(s.rt, SettingRow::Fullscreen), "ON");
    EXPECT_TRUE(StepRow(s.rt, SettingRow::Fullscreen, 1));
    EXPECT_FALSE(s.window.Fullscreen());
    EXPECT_FALSE(s.rt.settings.fullscreen) << "the choice follows the switch";
    EXPECT_EQ(RowValue(s.rt, SettingRow::Fullscreen), "OFF");
}
