// settings.json: every setting written and read back, strict reading of
// damaged files, keys the game does not know kept, and the key rebinding rule.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/key_names.h"
#include "core/pad_keys.h"
#include "core/settings_file.h"
#include "core/vk.h"

namespace {
// Settings with most fields moved from what a fresh Settings holds, shared by the round trip and
// by the test of the written names, which spells out the values given here.
Settings Unusual() {
    Settings s;
    s.volume = {35, 0, 100};
    s.screenShake = ShakeLevel::Reduced;
    s.reducedFlashing = true;
    s.touchKeys = TouchKeys::Off;
    s.fullscreen = false;
    s.vsync = false;
    s.stereo = false;
    // The order within a slot is left, right, flap, ability. Index 0 is written under the key
    // bindings and index 2 under bindings3, so the numbers in the file are one higher than the
    // indexes.
    s.bindings[0] = {vk::Letter('J'), vk::Letter('L'), vk::Space, vk::Key0 + 7};
    s.bindings[2] = {vk::Letter('I'), vk::Letter('P'), vk::Letter('O'), vk::Letter('0')};
    // Pad buttons are bit masks in the order flap, ability, pause. One action may have several
    // buttons, as the ability does here with both shoulders.
    s.padButtons[1] = {PadKeys::Bit(PadButton::Y), PadKeys::Bit(PadButton::LeftShoulder) | PadKeys::Bit(PadButton::RightShoulder),
                       PadKeys::Bit(PadButton::A)};
    // The first member says that the window has a place to write; x, y, width, height and display
    // follow. A negative x is a valid place.
    s.window = {true, -1280, 24, 900, 560, 1};
    return s;
}
}  // namespace

TEST(SettingsFile, EverySettingRoundTrips) {
    // Each level of each setting, one at a time, so that no value stands in for another.
    std::vector<Settings> cases = {Settings{}, Unusual()};
    for (ShakeLevel l : {ShakeLevel::Full, ShakeLevel::Reduced, ShakeLevel::Off}) {
        // Each case begins as a fresh Settings with one thing changed, so a failure points at that
        // setting.
        cases.emplace_back();
        cases.back().screenShake = l;
    }
    for (TouchKeys t : {TouchKeys::Auto, TouchKeys::On, TouchKeys::Off}) {
        cases.emplace_back();
        cases.back().touchKeys = t;
    }
    for (int v : {0, 1, 99, 100}) {
        cases.emplace_back();
        // Master and music get different values, for example 1 and 99, so a mix-up of those two
        // keys shows. Master and effects are equal here and are told apart by the 35 and 100 of
        // Unusual.
        cases.back().volume = {v, 100 - v, v};
    }
    // A window's place at the ends of what the file takes.
    for (WindowPlace w : {WindowPlace{true, -32767, -32767, 1, 1, 0}, WindowPlace{true, 32767, 32767, 32767, 32767, 63}}) {
        // These are the last values accepted: the damaged files below go one step past some of
        // them, with x at -32768, a width of 0 and display 64, and are refused.
        cases.emplace_back();
        cases.back().window = w;
    }
    // Slots count from 1 as in the file and the arrays from 0, hence the slot - 1. Only one slot
    // is changed in each case, so Z and L can come back in every case without two slots sharing
    // them.
    for (int slot = 1; slot <= kKeySlots; ++slot) {
        cases.emplace_back();
        cases.back().bindings[size_t(slot - 1)] = {vk::F(slot), vk::Letter('Z'), vk::Keypad(slot), vk::Letter('L')};
        cases.back().padButtons[size_t(slot - 1)] = {PadKeys::Bit(PadButton::RightStick), PadKeys::Bit(PadButton::Y),
                                                     PadKeys::Bit(PadButton::A) | PadKeys::Bit(PadButton::B)};
    }
    for (int n : {1, 3}) {
        cases.emplace_back();
        cases.back().botPartners = n;
        cases.back().joustEachOther = n == 3;
        // -1 and 15 are the ends of the roster numbers the file takes; -2 and 16 are refused
        // further down. Partners jousting each other is false with 1 partner and true with 3, so
        // both values are written.
        cases.back().partnerCharacters = {n, -1, 15};
    }
    cases.emplace_back();
    cases.back().onlinePauseStopsEveryone = true;
    for (const Settings& s : cases) {
        std::string text = FormatSettings(s);
        SettingsRead r = ParseSettings(text);
        // A failed read hands back the defaults, so comparing the settings after it would only
        // hide the error message.
        ASSERT_TRUE(r.ok) << r.error << "\n" << text;
        EXPECT_EQ(r.settings, s) << text;
        // What the read kept is passed along, because it also decides which optional keys are
        // written again. Equal text shows that reading and writing a file repeatedly does not make
        // it drift.
        EXPECT_EQ(FormatSettings(r.settings, r.kept), text) << "written again, the file is the same";
    }
}

TEST(SettingsFile, WrittenWithTheTraceNames) {
    // The text is parsed before it is checked, so the order of the keys and the spacing are free
    // to change, but the names and the values are not.
    auto j = nlohmann::json::parse(FormatSettings(Unusual()));
    EXPECT_EQ(j["master_volume"], 35);
    EXPECT_EQ(j["music_volume"], 0);
    EXPECT_EQ(j["effects_volume"], 100);
    EXPECT_EQ(j["screen_shake"], "reduced");
    EXPECT_EQ(j["reduced_flashing"], true);
    EXPECT_EQ(j["touch_keys"], "off");
    EXPECT_EQ(j["fullscreen"], false);
    EXPECT_EQ(j["vsync"], false);
    EXPECT_EQ(j["sound"], "mono");
    // The digit key is written as the string "7", not as a number; a number in place of a key name
    // is refused when read.
    EXPECT_EQ(j["bindings"], (nlohmann::json{{"left", "J"}, {"right", "L"}, {"flap", "SPACE"}, {"ability", "7"}}));
    EXPECT_EQ(j["window"], (nlohmann::json{{"x", -1280}, {"y", 24}, {"width", 900}, {"height", 560}, {"display", 1}}));
    EXPECT_FALSE(nlohmann::json::parse(FormatSettings(Settings{})).contains("online_pause_stops_everyone"))
        << "the host's pause setting only once turned on";
    EXPECT_FALSE(nlohmann::json::parse(FormatSettings(Settings{})).contains("window"))
        << "no place is written before the window has had one";
}

TEST(SettingsFile, MissingKeysKeepTheirDefaults) {
    SettingsRead r = ParseSettings(R"({"vsync": false, "bindings": {"flap": "SPACE"}})");
    ASSERT_TRUE(r.ok) << r.error;
    Settings want;
    want.vsync = false;
    // Naming only flap changes only flap: the slot's left, right and ability keep their defaults.
    // In the code the flap key is the member called up.
    want.bindings[0].up = vk::Space;
    EXPECT_EQ(r.settings, want);
    // An object with nothing in it is a valid file that changes nothing. A text with no object at
    // all is an error, as the first of the damaged files shows.
    EXPECT_TRUE(ParseSettings("{}").ok);
    EXPECT_TRUE(ParseSettings(" \n{ }\n").ok);
}

TEST(SettingsFile, EverySlotAndPadKeepsItsOwnAndAFileOfOnePlayerStaysAsItWas) {
    // The keys of one player who never changed the others: written back as they were.
    const char* one = R"({"master_volume": 80, "bindings": {"left": "Q", "right": "D", "flap": "W", "ability": "S"}})";
    SettingsRead r = ParseSettings(one);
    ASSERT_TRUE(r.ok) << r.error;
    // The text is written from what was just read, with nothing changed, so a key that appears
    // here would have been added by the writer alone.
    auto j = nlohmann::json::parse(FormatSettings(r.settings, r.kept));
    for (const char* key : {"bindings2", "bindings3", "bindings4", "pad_buttons", "pad_buttons2", "pad_buttons3", "pad_buttons4"})
        EXPECT_FALSE(j.contains(key)) << key << " is written only once changed";
    // A key of player 1's default slot 4 in an old file is no fault: slot 4 is not in it.
    EXPECT_TRUE(ParseSettings(R"({"bindings": {"left": "KP_4"}})").ok);
    // Each slot and each player's pad buttons, read and written back.
    const char* many = R"({"bindings3": {"flap": "O"}, "pad_buttons2": {"flap": "y", "ability": ["leftshoulder", "rightshoulder"]},
                           "pad_buttons": {"pause": "back_is_not"}})";
    // One wrong button name makes the whole text fail, including the two good groups beside it.
    // The same text without that group is then read below.
    EXPECT_FALSE(ParseSettings(many).ok);
    r = ParseSettings(R"({"bindings3": {"flap": "O"}, "pad_buttons2": {"flap": "y", "ability": ["leftshoulder", "rightshoulder"]}})");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.settings.bindings[2].up, vk::Letter('O'));
    EXPECT_EQ(r.settings.bindings[2].left, vk::Letter('H')) << "a key left out keeps the slot's default";
    // DefaultBindings takes the slot's number counted from 1, so index 1 is compared with slot 2.
    EXPECT_EQ(r.settings.bindings[1], Settings::DefaultBindings(2));
    EXPECT_EQ(r.settings.padButtons[1].flap, PadKeys::Bit(PadButton::Y));
    // A list of buttons becomes one mask with the bits of all its names, and a single string gives
    // a mask of one bit.
    EXPECT_EQ(r.settings.padButtons[1].ability, PadKeys::Bit(PadButton::LeftShoulder) | PadKeys::Bit(PadButton::RightShoulder));
    EXPECT_EQ(r.settings.padButtons[1].pause, PadKeys::Bit(PadButton::Start));
    EXPECT_EQ(r.settings.padButtons[0], PadKeys{});
    j = nlohmann::json::parse(FormatSettings(r.settings, r.kept));
    // Once a group is written it is written whole: pause was not in the text that was read, yet
    // its default appears. A single button is written as a string and several as a list. In the
    // expected value, braces around pairs that begin with a string make an object, while the two
    // bare names make an array.
    EXPECT_EQ(j["pad_buttons2"], (nlohmann::json{{"flap", "y"}, {"ability", {"leftshoulder", "rightshoulder"}}, {"pause", "start"}}));
    EXPECT_EQ(j["bindings3"], (nlohmann::json{{"left", "H"}, {"right", "K"}, {"flap", "O"}, {"ability", "J"}}));
    EXPECT_FALSE(j.contains("bindings2"));
    // Changed back to the defaults, a key once written stays written.
    Settings back = r.settings;
    // Player 2's buttons now equal the defaults, which alone would leave the group out. It is
    // still written because r.kept comes from a file that had it, and the ability shows the
    // default b and x.
    back.padButtons[1] = PadKeys{};
    j = nlohmann::json::parse(FormatSettings(back, r.kept));
    EXPECT_EQ(j["pad_buttons2"]["ability"], (nlohmann::json{"b", "x"}));
}

// Unknown keys are held apart from the settings, in kept, and put back by the writer. This works
// inside a known group too: pause is not one of the keyboard actions, yet it comes back within
// bindings.
TEST(SettingsFile, UnknownKeysAreKeptWhenWrittenAgain) {
    const char* text = R"({"master_volume": 20, "toolbar": {"x": 10, "y": [1, 2]}, "language": "fr",
                           "bindings": {"left": "Q", "pause": "P"}})";
    SettingsRead r = ParseSettings(text);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.settings.volume.master, 20);
    EXPECT_EQ(r.settings.bindings[0].left, vk::Letter('Q'));
    Settings changed = r.settings;
    // Writing changed settings with the kept part of the earlier read must give the new value for
    // what changed and the old one for the rest, so music becomes 10 and master stays 20.
    changed.volume.music = 10;
    auto j = nlohmann::json::parse(FormatSettings(changed, r.kept));
    EXPECT_EQ(j["toolbar"], (nlohmann::json{{"x", 10}, {"y", {1, 2}}}));
    EXPECT_EQ(j["language"], "fr");
    EXPECT_EQ(j["bindings"]["pause"], "P");
    EXPECT_EQ(j["bindings"]["left"], "Q");
    EXPECT_EQ(j["music_volume"], 10);
    EXPECT_EQ(j["master_volume"], 20);
}

// Reading is all or nothing: one bad value gives up the whole file, even where other keys are
// good. Slots are checked against each other only if they are in the file, but an empty group
// counts as being there. So left on H clashes with an empty bindings3, whose default left is H,
// while KP_4 passes above because bindings4 is absent.
TEST(SettingsFile, DamagedFilesGiveDefaultsAndSayWhy) {
    struct Case {
        const char* text;
        const char* says;  // a part of the one-line message
    };
    // Whole numbers must also be written as such, so 50.0 and 1e2 are refused although their
    // values are whole. 18446744073709551615 is the largest unsigned 64-bit number, which cut down
    // to an int would become -1, so the range has to be checked before narrowing. Numbers with
    // still more digits are refused too. Names are matched with their case, so "Full", "space" and
    // the button "A" all fail.
    const Case cases[] = {
        {"", "not valid JSON at line 1"},
        {"master_volume = 50", "not valid JSON at line 1, column 1"},
        {"{\n  \"vsync\": tru\n}", "not valid JSON at line 2"},
        {"{\"vsync\": true,}", "not valid JSON"},
        {"{\"vsync\": true} {}", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"\"full\"", "not a JSON object"},
        {"{\"vsync\": true, \"vsync\": false}", "\"vsync\" appears twice"},
        {"{\"bindings\": {\"left\": \"A\", \"left\": \"B\"}}", "\"left\" appears twice"},
        {"{\"master_volume\": 101}", "master_volume: 101 is not a whole number from 0 to 100"},
        {"{\"music_volume\": -1}", "music_volume: -1"},
        {"{\"effects_volume\": 50.0}", "effects_volume: 50.0"},
        {"{\"master_volume\": \"50\"}", "master_volume: \"50\""},
        {"{\"master_volume\": 18446744073709551615}", "master_volume"},
        {"{\"master_volume\": 1e2}", "master_volume"},
        {"{\"x\": 8e888888888888}", "not valid JSON: a number is out of range"},
        {"{\"screen_shake\": \"Full\"}", "screen_shake: \"Full\" is not"},
        {"{\"screen_shake\": 0}", "screen_shake: 0"},
        {"{\"touch_keys\": \"always\"}", "touch_keys: \"always\""},
        {"{\"reduced_flashing\": 1}", "reduced_flashing: 1 is not true or false"},
        {"{\"fullscreen\": \"true\"}", "fullscreen: \"true\""},
        {"{\"vsync\": null}", "vsync: null"},
        {"{\"bot_partners\": 4}", "bot_partners: 4 is not a whole number from 0 to 3"},
        {"{\"partner_characters\": [1, 2]}", "partner_characters: [1,2] is not a list of three roster numbers"},
        {"{\"partner_characters\": [1, 2, 16]}", "partner_characters: [1,2,16]"},
        {"{\"partner_characters\": [-2, 2, 3]}", "partner_characters"},
        {"{\"partner_characters\": [1, \"2\", 3]}", "partner_characters"},
        {"{\"partner_characters\": 3}", "partner_characters: 3"},
        {"{\"bot_partners\": -1}", "bot_partners: -1"},
        {"{\"bot_partners\": 1.0}", "bot_partners: 1.0"},
        {"{\"bot_partners\": 18446744073709551615}", "bot_partners"},
        {"{\"joust_each_other\": 1}", "joust_each_other: 1 is not true or false"},
        {"{\"online_pause_stops_everyone\": \"yes\"}", "online_pause_stops_everyone: \"yes\" is not true or false"},
        {"{\"timer\": \"on\"}", "timer: \"on\" is not true or false"},
        {"{\"sound\": \"Mono\"}", "sound: \"Mono\" is not \"stereo\" or \"mono\""},
        {"{\"sound\": false}", "sound: false"},
        {"{\"bindings\": [\"A\"]}", "bindings: [\"A\"] is not an object"},
        {"{\"bindings\": {\"flap\": \"space\"}}", "bindings.flap: \"space\" is not a key name"},
        {"{\"bindings\": {\"flap\": 32}}", "bindings.flap: 32 is not a key name"},
        {"{\"bindings\": {\"flap\": \"F13\"}}", "bindings.flap: \"F13\""},
        {"{\"bindings\": {\"ability\": \"ESCAPE\"}}", "bindings.ability: \"ESCAPE\" cannot be bound"},
        {"{\"bindings\": {\"ability\": \"F\"}}", "cannot be bound"},
        {"{\"bindings\": {\"left\": \"D\"}}", "bindings: left and right both use D"},
        {"{\"bindings3\": {\"left\": \"ESCAPE\"}}", "bindings3.left: \"ESCAPE\" cannot be bound"},
        {"{\"bindings2\": {\"left\": \"RIGHT\"}}", "bindings2: left and right both use RIGHT"},
        {"{\"bindings4\": 5}", "bindings4: 5 is not an object"},
        {"{\"bindings\": {\"left\": \"H\"}, \"bindings3\": {}}", "bindings3.left: H is bindings.left already"},
        {"{\"bindings2\": {\"flap\": \"J\"}, \"bindings3\": {}}", "bindings3.ability: J is bindings2.flap"},
        {"{\"pad_buttons\": [\"a\"]}", "pad_buttons: [\"a\"] is not an object"},
        {"{\"pad_buttons2\": {\"flap\": \"A\"}}", "pad_buttons2.flap: \"A\" is not a button"},
        {"{\"pad_buttons\": {\"flap\": \"dpup\"}}", "pad_buttons.flap: \"dpup\" is not a button"},
        {"{\"pad_buttons\": {\"pause\": \"guide\"}}", "pad_buttons.pause: \"guide\""},
        {"{\"pad_buttons\": {\"pause\": \"back\"}}", "pad_buttons.pause: \"back\""},
        {"{\"pad_buttons3\": {\"ability\": []}}", "pad_buttons3.ability: []"},
        {"{\"pad_buttons\": {\"ability\": [\"b\", \"b\"]}}", "pad_buttons.ability"},
        {"{\"pad_buttons\": {\"ability\": [\"b\", 3]}}", "pad_buttons.ability"},
        {"{\"pad_buttons4\": {\"flap\": \"b\"}}", "pad_buttons4: flap and ability both use b"},
        {"{\"pad_buttons\": {\"pause\": \"a\"}}", "pad_buttons: flap and pause both use a"},
        {"{\"pad_buttons\": {\"flap\": 0}}", "pad_buttons.flap: 0"},
        {"{\"window\": [0, 0, 800, 450]}", "window: [0,0,800,450] is not an object"},
        {"{\"window\": {\"x\": 0, \"y\": 0, \"width\": 800, \"height\": 450}}", "window: display is missing"},
        {"{\"window\": {\"x\": 0, \"y\": 0, \"width\": 0, \"height\": 450, \"display\": 0}}",
         "window.width: 0 is not a whole number from 1 to 32767"},
        {"{\"window\": {\"x\": -32768, \"y\": 0, \"width\": 800, \"height\": 450, \"display\": 0}}", "window.x: -32768"},
        {"{\"window\": {\"x\": 0, \"y\": 1.5, \"width\": 800, \"height\": 450, \"display\": 0}}", "window.y: 1.5"},
        {"{\"window\": {\"x\": 0, \"y\": 0, \"width\": 800, \"height\": \"450\", \"display\": 0}}", "window.height: \"450\""},
        {"{\"window\": {\"x\": 0, \"y\": 0, \"width\": 800, \"height\": 450, \"display\": 64}}", "window.display: 64"},
        {"{\"window\": {\"x\": 0, \"y\": 0, \"width\": 800, \"height\": 99999999999999999999, \"display\": 0}}",
         "window.height"},
        {"{\"x\": \"\xff\"}", "not valid JSON"},
        {"{\"x\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}", "nested deeper"},
    };
    for (const Case& c : cases) {
        SettingsRead r = ParseSettings(c.text);
        EXPECT_FALSE(r.ok) << c.text;
        // Only a part of the message is looked for, so a case can name just the key or the reason
        // that matters to it.
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.text << "\n  said: " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
        // The defaults must come back untouched, so nothing read before the fault may have been
        // stored in the result.
        EXPECT_EQ(r.settings, Settings{}) << c.text;
    }
}

TEST(SettingsFile, QuotedValuesAreCutShort) {
    // The message quotes the wrong value, and a damaged file can hold one of any length. With 5000
    // letters here, it still has to stay under 120 characters.
    std::string text = "{\"touch_keys\": \"" + std::string(5000, 'x') + "\"}";
    SettingsRead r = ParseSettings(text);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.error.size(), 120u) << r.error;
}

TEST(KeyNames, EveryNamedKeyReadsBack) {
    int named = 0;
    // Every code is tried, and an empty name means that the key has none. Reading each name back
    // also proves that no two keys share one, since a shared name could give back only one code.
    for (int code = 0; code < vk::Count; ++code) {
        std::string n = keynames::Name(code);
        if (n.empty()) continue;
        ++named;
        EXPECT_EQ(keynames::Code(n), code) << n;
    }
    // The sum is 95. It guards against a key losing its name, which the loop alone would pass over
    // as just another unnamed code.
    EXPECT_EQ(named, 26 + 10 + 12 + 10 + 37) << "letters, digits, F keys, the keypad's digits, the rest";
    // Names have one exact spelling, with no other case, no spaces and no leading zeros. The empty
    // string gives -1 as well, although Name returns it for keys without a name. Since codes start
    // at 0, -1 cannot be mistaken for a key.
    for (const char* wrong : {"", "a", "AA", "F0", "F13", "F01", "f1", "Left", " A", "A ", "10", "KP_10", "KP_01", "KP_"})
        EXPECT_EQ(keynames::Code(wrong), -1) << wrong;
}

TEST(Bindings, AClashSwapsTheTwoKeys) {
    struct Case {
        Action action;
        int key;
        KeySlot after;
    };
    const int A = vk::Letter('A'), D = vk::Letter('D'), W = vk::Letter('W'), S = vk::Letter('S');
    // Flap has W and the ability has S. Giving S to flap hands W to the ability, so {A, D, W, S}
    // becomes {A, D, S, W}. In this way no action is left without a key and no key serves two
    // actions.
    const Case cases[] = {
        {Action::Flap, vk::Space, {A, D, vk::Space, S}},  // a free key: nothing else moves
        {Action::Flap, S, {A, D, S, W}},                  // the ability's key: the two swap
        {Action::Left, D, {D, A, W, S}},
        {Action::Ability, S, {A, D, W, S}},  // its own key: no change
    };
    for (const Case& c : cases) {
        // Rebind changes the slot in place, so each case needs a fresh one. Without an argument
        // the defaults are those of slot 1.
        KeySlot slot = Settings::DefaultBindings();
        Rebind(slot, c.action, c.key);
        EXPECT_EQ(slot, c.after) << ActionName(c.action) << " to " << keynames::Name(c.key);
    }
    // These keys can't be given to an action; the file reader likewise refuses ESCAPE and F in a
    // slot. The casts give the list a single element type, without which the loop would not
    // compile.
    for (int code : {int(vk::Escape), int(vk::Backspace), vk::Letter('F')}) EXPECT_TRUE(ReservedKey(code));
    EXPECT_FALSE(ReservedKey(vk::Space));
}
