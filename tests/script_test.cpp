// The headless script parser: every bad line is refused with its line number
// and a reason; nothing in a script reaches undefined behaviour.
#include <gtest/gtest.h>

#include "core/input.h"
#include "core/headless_window.h"
#include "core/vk.h"
#include "debug/script.h"

// The message for a bad frame depends on how its token begins. '-1', '10x' and '1.5' start with a
// digit or a minus and are quoted as not a whole number, while '+3' and 'down' are answered with
// "expected a frame number". Limits count as well as spelling: 9223372036854775807 fits a signed
// 64-bit integer and is still refused, as are key 256 and the coordinate 2000000.
TEST(Script, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* line;
        // A fragment of the expected message, not the whole of it, so a row pins the offending
        // token and the reason but leaves the rest of the wording free.
        const char* says;
    } cases[] = {
        {"0 down 99999999999", "unknown key '99999999999'"},
        {"0 down 256", "unknown key '256'"},
        {"0 down -1", "unknown key '-1'"},
        {"0 down F13", "unknown key 'F13'"},
        {"0 down F1x", "unknown key 'F1x'"},
        {"0 down 65abc", "unknown key '65abc'"},
        {"9223372036854775807 press A", "frame '9223372036854775807' is not a whole number"},
        {"99999999999999999999999 down A", "is not a whole number"},
        {"-1 down A", "frame '-1' is not a whole number"},
        {"-9223372036854775808 down A", "is not a whole number"},
        {"10x down A", "frame '10x'"},
        {"1.5 down A", "frame '1.5'"},
        {"+3 down A", "expected a frame number"},
        {"down A", "expected a frame number, found 'down'"},
        {"5", "missing event"},
        {"5 jump", "unknown event 'jump'"},
        {"5 down", "down needs a key"},
        {"5 down A B", "unexpected 'B' after down"},
        {"5 blur now", "unexpected 'now' after blur"},
        {"5 move 10", "move needs X Y"},
        {"5 move 10abc 20", "'10abc' is not a coordinate"},
        {"5 click 10 nan", "'nan' is not a coordinate"},
        {"5 click inf 10", "'inf' is not a coordinate"},
        {"5 move 1e400 0", "'1e400' is not a coordinate"},
        {"5 move 2000000 0", "'2000000' is not a coordinate"},
        {"5 move 0x10 0", "'0x10' is not a coordinate"},
        {"5 move 1 2 3", "unexpected '3' after move"},
        {"5 type", "type needs the characters to type"},
        {"5 type a b", "unexpected 'b' after type"},
        {"5 type caf\xc3\xa9", "holds a character that cannot be typed"},
    };
    for (const Case& c : cases) {
        // A fresh parser for each row, so no earlier failure can colour the next result.
        Script s;
        std::string error;
        // A good line first: the error must name the second.
        EXPECT_FALSE(s.Parse(std::string("0 focus\n") + c.line + "\n", error)) << c.line;
        EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
    }
}

// One script gathers the spellings that must be taken: a comment line, a blank line, leading
// spaces, a tab between words, a trailing comment, a CRLF ending, a lower-case key, a key by
// number, a fraction, a negative coordinate and an exponent. The last frame, 1099511627776, is 2
// to the 40th, so a frame number kept in 32 bits would fail here.
TEST(Script, GoodLinesAreTaken) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse("# a comment\n\n  3\tdown  a  # trailing comment\r\n"
                        "4 up 65\n5 press F12\n6 move 10.5 -3\n7 click 1e2 200\n1099511627776 press ENTER\n",
                        error))
        << error;
    Input in;
    HeadlessWindow win;
    // Apply feeds the events of the frame it is given and BeginFrame follows it; the questions to
    // Input come after both. The other tests here that read Input keep the same order.
    s.Apply(3, in, win, 1366, 768);
    in.BeginFrame(1366, 768);
    // The script wrote a lower-case 'a', which must name the same key as vk::KeyA.
    EXPECT_TRUE(in.Held(vk::KeyA));
    // The lines for frames 4 and later have not been applied yet, so the script still has work
    // left.
    EXPECT_FALSE(s.Empty());
}

// Typing is a text event for each character, all in the one frame.
TEST(Script, TypeFeedsEachCharacterAsText) {
    Script s;
    std::string error;
    // The dots and the colon must come through as typed, so the one line has to yield fourteen
    // Text events.
    ASSERT_TRUE(s.Parse("4 type 10.0.0.7:27960\n", error)) << error;
    Input in;
    HeadlessWindow win;
    s.Apply(4, in, win, 1366, 768);
    in.BeginFrame(1366, 768);
    std::string typed;
    // Joining the codes in event order checks the order as well as the characters: a lost, doubled
    // or swapped one changes the string. Other kinds of event are passed over, so they would not
    // fail the test.
    for (const InputEvent& e : in.FrameEvents())
        if (e.kind == InputEvent::Kind::Text) typed += char(e.code);
    EXPECT_EQ(typed, "10.0.0.7:27960");
}

// A quick tap reads as a replay records it: down and up in the one frame,
// seen as pressed in that frame and no longer held.
TEST(Script, TapIsDownAndUpInOneFrameAsInReplays) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse("2 tap SPACE\n", error)) << error;
    Input in;
    HeadlessWindow win;
    s.Apply(2, in, win, 1366, 768);
    in.BeginFrame(1366, 768);
    // Pressed has to survive the release that arrives in the same frame, while Held tells the
    // state after both events. If Pressed were worked out from the final state, a tap would go
    // unseen.
    EXPECT_TRUE(in.Pressed(vk::Space));
    EXPECT_FALSE(in.Held(vk::Space));
    // The script has nothing for frame 3, yet the frame must still be begun: that is what ends the
    // Pressed of frame 2.
    s.Apply(3, in, win, 1366, 768);
    in.BeginFrame(1366, 768);
    EXPECT_FALSE(in.Pressed(vk::Space));
    EXPECT_FALSE(s.Parse("2 tap\n", error));
    EXPECT_NE(error.find("line 1: tap needs a key"), std::string::npos) << error;
}

// A row follows a pad_add without an id, which means pad 1: adding pad 1 again is refused, adding
// pad 2 is taken. A number straight after the event is read as the pad's id, so "pad_down 1" lacks
// its button rather than naming one. Button names are lower case, so 'A' is unknown, and axis
// values must be whole numbers from -32768 to 32767.
TEST(Script, PadLinesAreReadStrictly) {
    struct Case {
        const char* line;
        const char* says;  // empty: taken
    } cases[] = {
        {"1 pad_down a", ""},
        {"1 pad_press dpright", ""},
        {"1 pad_axis leftx -32768", ""},
        {"1 pad_axis righttrigger 32767", ""},
        {"1 pad_remove", ""},
        {"1 pad_down A", "unknown pad button 'A' (one of a b x y back guide start"},
        {"1 pad_down triangle", "unknown pad button 'triangle'"},
        {"1 pad_up", "pad_up needs a BUTTON"},
        {"1 pad_press a b", "unexpected 'b' after pad_press"},
        {"1 pad_axis leftx", "pad_axis needs AXIS VALUE"},
        {"1 pad_axis leftx 32768", "'32768' is not a whole number from -32768 to 32767"},
        {"1 pad_axis lefty -32769", "'-32769' is not a whole number"},
        {"1 pad_axis lefty 0.5", "'0.5' is not a whole number"},
        {"1 pad_axis lefty 1e3", "'1e3' is not a whole number"},
        {"1 pad_axis stick 0", "unknown pad axis 'stick' (one of leftx lefty rightx righty lefttrigger righttrigger)"},
        {"1 pad_axis leftx 0 0", "unexpected '0' after pad_axis"},
        {"1 pad_remove now", "unexpected 'now' after pad_remove"},
        {"1 pad_add", "pad_add while the pad is plugged in"},
        {"1 pad_add 2", ""},
        {"1 pad_add 1", "pad_add while the pad is plugged in"},
        {"1 pad_down 1 a", ""},
        {"1 pad_axis 1 leftx 5", ""},
        {"1 pad_down 2 a", "pad_down with no pad 2 plugged in"},
        {"1 pad_down 5 a", "pad id '5' is not a whole number from 1 to 4"},
        {"1 pad_down 0 a", "pad id '0'"},
        {"1 pad_down 1", "pad_down needs a BUTTON"},
        {"1 pad_axis 1 leftx 5 6", "unexpected '6' after pad_axis"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        bool ok = s.Parse(std::string("0 pad_add\n") + c.line + "\n", error);
        // An empty text marks a row that must be taken, so one comparison covers both outcomes;
        // the message is looked at further down for the refused rows alone.
        EXPECT_EQ(ok, *c.says == '\0') << c.line << " -> " << error;
        if (*c.says) {
            EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << c.line << " -> " << error;
            EXPECT_NE(error.find(c.says), std::string::npos) << c.line << " -> " << error;
        }
    }
}

TEST(Script, ThePadIsPluggedInBeforeItIsUsed) {
    struct Case {
        const char* script;
        const char* says;  // empty: taken
    } cases[] = {
        {"5 pad_down a\n", "line 1: pad_down with no pad plugged in at frame 5 (pad_add first)"},
        {"9 pad_add\n5 pad_press a\n", "line 2: pad_press with no pad plugged in at frame 5"},  // frame order counts
        {"5 pad_press a\n0 pad_add\n", ""},
        {"0 pad_add\n3 pad_remove\n4 pad_axis leftx 100\n", "line 3: pad_axis with no pad plugged in at frame 4"},
        {"0 pad_add\n3 pad_remove\n4 pad_add\n5 pad_down b\n", ""},
        {"0 pad_add\n3 pad_press a\n4 pad_remove\n", ""},  // the press's release at 4 is not at fault
        {"0 pad_remove\n", "line 1: pad_remove with no pad plugged in"},
        // Each pad by itself: pad 1 plugged in is not pad 3.
        {"0 pad_add\n1 pad_down 3 a\n", "line 2: pad_down with no pad 3 plugged in at frame 1 (pad_add 3 first)"},
        {"0 pad_add 3\n1 pad_press 3 a\n2 pad_add\n3 pad_remove 3\n", ""},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        EXPECT_EQ(s.Parse(c.script, error), *c.says == '\0') << c.script << " -> " << error;
        // No separate check of the prefix is needed, because these fragments carry their own line
        // number.
        if (*c.says) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.script << " -> " << error;
        }
    }
}

TEST(Script, PadEventsReachTheInput) {
    Script s;
    std::string error;
    ASSERT_TRUE(s.Parse("0 pad_add\n1 pad_press a\n1 pad_axis leftx 32767\n2 pad_down start\n3 pad_remove\n", error))
        << error;
    Input in;
    HeadlessWindow win;
    // Plays one frame in the order the tests rely on, events first and then BeginFrame. The calls
    // below go up one frame at a time, because Pressed and PadLost are read for the frame just
    // begun.
    auto frame = [&](long f) {
        s.Apply(f, in, win, 1366, 768);
        in.BeginFrame(1366, 768);
    };
    frame(0);
    EXPECT_TRUE(in.PadConnected());
    frame(1);
    EXPECT_TRUE(in.PadPressed(PadButton::A));
    // The axis value 32767 is the far end of leftx, and it must also read as the stick being held
    // to the right.
    EXPECT_TRUE(in.StickHeld(StickDir::Right));
    frame(2);
    // No line of the script releases A; the release at frame 2 comes from the pad_press of frame
    // 1.
    EXPECT_FALSE(in.PadHeld(PadButton::A)) << "a press lets go the next frame";
    EXPECT_TRUE(in.PadHeld(PadButton::Start));
    frame(3);
    EXPECT_TRUE(in.PadLost());
    // Start went down at frame 2 and has no pad_up, so unplugging the pad must itself let go of
    // what was held. Otherwise the button would stay down with no pad left to release it.
    EXPECT_FALSE(in.PadHeld(PadButton::Start));
}
