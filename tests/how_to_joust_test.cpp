// The instructions panel (HOW TO JOUST) shows the keys and pad buttons the
// player really has: caps from the bindings, after a rebinding too, and the
// pad's buttons once a pad was the last thing used.
#include <algorithm>

#include "core/pad_keys.h"
#include "core/vk.h"
#include "match/screens/how_to_joust.h"
#include "match/screens/settings_rows.h"
#include "recording_renderer.h"
#include "sim.h"

namespace {
struct Panel {
    Sim s{true};
    RecordingRenderer rec;
    Panel() {
        s.rt.gfx = &rec;
        s.Enter();
        s.Step(200);
        // Up the select screen's column from JOUST to HOW TO PLAY, which shows the panel
        // (W: the up arrow joins keyboard slot 2 there).
        for (int i = 0; i < 4; ++i) s.Press(vk::Letter('W'));
        s.Step();
    }
    // The words drawn over the panel, after it.
    std::vector<std::string> Words() const {
        const auto* panel = rec.Find(SPR(sGUIInstructionsBG));
        std::vector<std::string> out;
        if (!panel) return out;
        for (const auto& t : rec.texts)
            if (t.order > panel->order) out.push_back(t.text);
        return out;
    }
    bool Says(const std::string& w) const {
        auto words = Words();
        return std::find(words.begin(), words.end(), w) != words.end();
    }
    int Glyphs(int frame) const {
        int n = 0;
        for (const auto& c : rec.calls) n += c.sprite == SPR(sGUIPadGlyph) && c.frame == frame;
        return n;
    }
    void PadPress(PadButton b) {
        s.rt.input.PadButtonDown(b);
        s.Step();
        s.rt.input.PadButtonUp(b);
        s.Step();
    }
};
}  // namespace

TEST(HowToJoust, TheKeysAreThePlayersOwnAndFollowARebinding) {
    Panel t;
    ASSERT_NE(t.rec.Find(SPR(sGUIInstructionsBG)), nullptr) << "the panel is shown";
    for (const char* key : {"A", "D", "W", "S", "ESCAPE", "F", "ENTER STARTS THE JOUST"}) EXPECT_TRUE(t.Says(key)) << key;
    EXPECT_EQ(t.rec.Find(SPR(sGUIPadGlyph)), nullptr) << "no pad buttons for a keyboard player";
    ASSERT_TRUE(BindKey(t.s.rt, SettingRow::KeyFlap, vk::Space));
    ASSERT_TRUE(BindKey(t.s.rt, SettingRow::KeyLeft, vk::Letter('Q')));
    t.s.Step();
    EXPECT_TRUE(t.Says("SPACE"));
    EXPECT_TRUE(t.Says("Q"));
    EXPECT_FALSE(t.Says("W")) << "the old flap key is gone";
    EXPECT_FALSE(t.Says("A"));
}

TEST(HowToJoust, APadShowsThePadsButtonsAndAKeyBringsTheKeysBack) {
    Panel t;
    t.s.rt.input.PadAdd();
    t.s.Step();
    t.PadPress(PadButton::Y);  // the abilities' info on the select screen: it moves nothing
    ASSERT_NE(t.rec.Find(SPR(sGUIInstructionsBG)), nullptr);
    EXPECT_EQ(t.Glyphs(0), 1) << "A flaps";
    EXPECT_EQ(t.Glyphs(1), 1) << "B or X: the ability";
    EXPECT_EQ(t.Glyphs(2), 1);
    EXPECT_TRUE(t.Says("START"));
    EXPECT_TRUE(t.Says("D-PAD"));
    EXPECT_FALSE(t.Says("W"));
    EXPECT_TRUE(t.Says("A ON JOUST! STARTS THE JOUST"));
    // Player 1's flap on Y: the glyph follows.
    ASSERT_TRUE(BindPadButton(t.s.rt, SettingRow::PadFlap, PadButton::Y));
    t.s.Step();
    EXPECT_EQ(t.Glyphs(3), 1);
    EXPECT_EQ(t.Glyphs(0), 0);
    // A key pressed: the keys again.
    t.s.Press(vk::Down);
    t.s.Press(vk::Letter('W'));
    t.s.Step();
    EXPECT_TRUE(t.Says("W"));
    EXPECT_EQ(t.rec.Find(SPR(sGUIPadGlyph)), nullptr);
}

TEST(HowToJoust, EachPlayerGetsItsOwnDevicesKeys) {
    Sim s;
    RecordingRenderer rec;
    s.rt.players.Join(Device::Pad2);
    s.rt.players.Join(Device::Keyboard3);
    s.rt.players.padKeys[1].pause = PadKeys::Bit(PadButton::RightShoulder);
    DrawHowToJoustKeys(rec, s.rt, 3, 0, 0, 1);
    for (const char* key : {"H", "K", "U", "J"}) EXPECT_NE(rec.FindText(key), nullptr) << key;
    EXPECT_EQ(rec.Find(SPR(sGUIPadGlyph)), nullptr);
    rec.BeginFrame();
    DrawHowToJoustKeys(rec, s.rt, 2, 0, 0, 1);
    EXPECT_NE(rec.Find(SPR(sGUIPadGlyph)), nullptr) << "player 2 plays on a pad, whatever was used last";
    EXPECT_NE(rec.FindText("RB"), nullptr) << "its own pause button";
    EXPECT_EQ(rec.FindText("START"), nullptr);
}

// A partner's keys are its keyboard slot's, not the slot of its number; its
// pad buttons are its number's.
TEST(HowToJoust, APartnersKeysAreItsSlotsWhateverItsNumber) {
    Sim s;
    RecordingRenderer rec;
    s.rt.players.Join(Device::Keyboard4);  // player 2 on the keypad
    s.rt.players.Join(Device::Pad3);       // player 3 on pad 3
    s.rt.players.padKeys[2].flap = PadKeys::Bit(PadButton::Y);
    DrawHowToJoustKeys(rec, s.rt, 2, 0, 0, 1);
    EXPECT_EQ(rec.FindText("H"), nullptr) << "not slot 2's or 3's keys";
    EXPECT_EQ(rec.Find(SPR(sGUIPadGlyph)), nullptr);
    bool keypad = false;
    for (const auto& t : rec.texts) keypad |= t.text.find("8") != std::string::npos;
    EXPECT_TRUE(keypad) << "the keypad's 8 flaps player 2";
    rec.BeginFrame();
    DrawHowToJoustKeys(rec, s.rt, 3, 0, 0, 1);
    int y = 0;
    for (const auto& c : rec.calls) y += c.sprite == SPR(sGUIPadGlyph) && c.frame == 3;
    EXPECT_EQ(y, 1) << "player 3's own flap button, Y";
}

