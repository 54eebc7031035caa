// The replay file: what the recorder writes reads back exactly, and every
// bad line is refused with its line number and a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "debug/checkpoint.h"
#include "debug/replay_file.h"
#include "debug/trace.h"
#include "sim.h"

namespace {
using K = InputEvent::Kind;

ReplayFile Sample() {
    ReplayFile r;
    // The largest 64-bit value, 2^64 - 1. The bad lines below try the next number up, which must
    // be refused and not wrap to 0.
    r.seed = 18446744073709551615ULL;
    r.room = "Room1";
    r.displayW = 1920;
    r.displayH = 1080;
    r.windowed = true;
    r.bot = true;
    r.sets = {{"easymode", "1"}, {"skinunlocked[3]", "1"}};
    // A damaged save file: blanks, a line break of another system, the
    // replay's own comment and escape characters, bytes 0 and 255.
    r.files = {{"savegametiltfeather.txt", std::string("1\n 1 \r\n#%x\0\xff", 12), false, ""},
               {"empty.txt", "", false, ""},
               {"savegametiltfeather.txt.bak", "", true, "permission denied"}};
    // The spaces matter: held takes a single value, so they must be escaped when written, or the
    // parser would refuse the second word.
    r.heldElsewhere = "another copy of Tiltfeather is using /tmp/a b";
    // All the checkpoint sections, so each hash line needs one value for each. The bad lines count
    // on 19 of them, with "room" first.
    r.sections = checkpoint::Sections();
    // The frames must not go backwards, as the parser refuses that. The last field is the pad's id
    // or the bot partner's player, and a pad event without it belongs to pad 1. The fraction 1.0 /
    // 3 has no exact decimal form, so it reads back equal only if enough digits are written. A
    // kept_list must stand before its kept entries, because each entry's place is checked against
    // that count.
    r.events = {
        {0, {K::KeyDown, 13}},           {0, {K::KeyUp, 13}},     {0, {K::Pointer, 0, 0.1, 1.0 / 3}},
        {4, {K::MouseDown, 0}},          {4, {K::MouseUp, 1}},    {4, {K::MouseDown, 2}},
        {7, {K::Blur}},                  {7, {K::Focus}},         {9, {K::KeyDown, 5}},
        {9, {K::KeyDown, vk::F(12)}},    {9, {K::KeyUp, vk::Left}}, {9, {K::Pointer, 0, -2.5, 999}},
        {9, {K::PadAdd}},                {9, {K::PadDown, int(PadButton::DpLeft)}},
        {9, {K::PadAxis, int(PadAxis::RightTrigger), 0, 0, -32768}}, {9, {K::PadUp, int(PadButton::A)}},
        {9, {K::PadRemove}},             {9, {K::Window, 0, 900, 700}},
        // The other pads carry their ids; the bot partners press their actions.
        {9, {K::PadAdd, 0, 0, 0, 0, 3}}, {9, {K::PadDown, int(PadButton::B), 0, 0, 0, 3}},
        {9, {K::PadAxis, int(PadAxis::LeftX), 0, 0, 700, 4}}, {9, {K::PadRemove, 0, 0, 0, 0, 2}},
        {9, {K::BotDown, int(Action::Flap), 0, 0, 0, 2}}, {9, {K::BotUp, int(Action::Right), 0, 0, 0, 4}},
        // The data folder's list of kept matches: its count, then each by its name.
        {9, {K::KeptList, 2}},
        {9, Input::KeptEvent(0, {123456789012L, KeptMatch::Result::Won, 65745, true})},
        {9, Input::KeptEvent(1, {11, KeptMatch::Result::Unfinished, 0, false})},
        // Characters typed into a text field: the first and last that are kept, and a colon.
        {9, {K::Text, '!'}}, {9, {K::Text, '~'}}, {9, {K::Text, ':'}},
    };
    // Frame 5 has a hash but no events, and frame 9 has both, which covers a hash line between
    // events and one after them. Each list of hashes is as long as the sections, since a hash line
    // with another number of values is refused.
    r.checks = {{5, std::vector<uint32_t>(r.sections.size(), 0xdeadbeef)},
                {9, std::vector<uint32_t>(r.sections.size(), 7)}};
    // One more than the last frame used, 9. The end line must come after every frame with events
    // or a hash, so 9 would be refused.
    r.frames = 10;
    return r;
}

// Builds the file's text from the same line writers the tests check: header, then events and
// hashes merged by frame, then the end line. Both lists must already be sorted by frame, because
// the merge only walks forward through them.
std::string Text(const ReplayFile& r) {
    std::string s = ReplayHeaderText(r);
    size_t c = 0;
    for (const auto& e : r.events) {
        // A hash goes after its own frame's events and before those of a later frame. In the
        // sample the hash of frame 5 is written when the first event of frame 7 comes up; the one
        // of frame 9 is not below 9, so it waits for the loop after this one.
        while (c < r.checks.size() && r.checks[c].frame < e.frame) {
            s += ReplayCheckLine(r.checks[c].frame, r.checks[c].hashes);
            ++c;
        }
        s += ReplayEventLine(e.frame, e.event);
    }
    // Writes the hashes at or after the last event's frame, which no later event has pushed out.
    for (; c < r.checks.size(); ++c) s += ReplayCheckLine(r.checks[c].frame, r.checks[c].hashes);
    return s + ReplayEndLine(r.frames);
}
}  // namespace

// Compares field by field, so a failure names the part that was lost. A parse failure prints the
// whole text, which makes the line number in the message usable.
TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
    const ReplayFile in = Sample();
    ReplayFile out;
    std::string error;
    ASSERT_TRUE(ParseReplay(Text(in), out, error)) << error << "\n" << Text(in);
    EXPECT_EQ(out.seed, in.seed);
    EXPECT_EQ(out.room, in.room);
    EXPECT_EQ(out.displayW, in.displayW);
    EXPECT_EQ(out.displayH, in.displayH);
    EXPECT_EQ(out.windowed, in.windowed);
    EXPECT_EQ(out.bot, in.bot);
    EXPECT_EQ(out.partners, in.partners);
    EXPECT_EQ(out.partnerSkins, in.partnerSkins);
    EXPECT_EQ(out.sets, in.sets);
    // An ASSERT and not an EXPECT: the loop indexes both lists by the length of the first and
    // would run past the end of a shorter one.
    ASSERT_EQ(out.files.size(), in.files.size());
    for (size_t i = 0; i < in.files.size(); ++i) {
        EXPECT_EQ(out.files[i].name, in.files[i].name);
        EXPECT_EQ(out.files[i].text, in.files[i].text);
        EXPECT_EQ(out.files[i].unreadable, in.files[i].unreadable);
        EXPECT_EQ(out.files[i].why, in.files[i].why);
    }
    EXPECT_EQ(out.heldElsewhere, in.heldElsewhere);
    EXPECT_EQ(out.sections, in.sections);
    ASSERT_EQ(out.events.size(), in.events.size());
    for (size_t i = 0; i < in.events.size(); ++i) {
        EXPECT_EQ(out.events[i].frame, in.events[i].frame) << i;
        EXPECT_TRUE(out.events[i].event == in.events[i].event) << i;
    }
    ASSERT_EQ(out.checks.size(), 2u);
    EXPECT_EQ(out.checks[0].hashes, in.checks[0].hashes);
    EXPECT_EQ(out.checks[1].frame, 9);
    EXPECT_EQ(out.frames, 10);
}

// The online start goes through the same writer and parser, with seats, shared options and a seed
// of its own. Room, display and the rest stay at ReplayFile's defaults, so those must be values
// that the parser accepts.
TEST(ReplayFile, AnOnlineMatchsStartReadsBack) {
    ReplayFile in;
    in.online = true;
    // Machine 2 must hold at least one of the seats below; a replay whose own machine has no
    // knight is refused.
    in.onlineSelf = 2;
    in.onlineSeed = 18446744073709551615ULL;
    // One seat for each player in order, as machine, local player on it, and character. Machine 2
    // seats two knights, told apart by their local numbers 1 and 2, as no two knights may share a
    // seat. The characters -1 and 15 are the ends of the accepted range; 16 is refused below.
    in.onlineSeats = {{0, 1, 3}, {2, 1, -1}, {2, 2, 15}, {1, 4, 0}};
    in.onlineSets = {{"easymode", "1"}, {"music", "0"}};
    // An online replay may hash only sections that the machines share, so the sample's full list,
    // which has "room" in it, would be refused here.
    in.sections = {"game", "spawners"};
    in.events = {{3, {K::BotDown, int(Action::Flap), 0, 0, 0, 2}}};
    in.checks = {{59, {1, 2}}};
    in.frames = 60;
    ReplayFile out;
    std::string error;
    ASSERT_TRUE(ParseReplay(Text(in), out, error)) << error << "\n" << Text(in);
    EXPECT_TRUE(out.online);
    EXPECT_EQ(out.onlineSelf, 2);
    EXPECT_EQ(out.onlineSeed, in.onlineSeed);
    ASSERT_EQ(out.onlineSeats.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(out.onlineSeats[i].peer, in.onlineSeats[i].peer) << i;
        EXPECT_EQ(out.onlineSeats[i].local, in.onlineSeats[i].local) << i;
        EXPECT_EQ(out.onlineSeats[i].skin, in.onlineSeats[i].skin) << i;
    }
    EXPECT_EQ(out.onlineSets, in.onlineSets);
    EXPECT_EQ(out.sections, in.sections);
    // A replay of no online match says so.
    ASSERT_TRUE(ParseReplay(Text(Sample()), out, error)) << error;
    // The same ReplayFile held the online match a moment ago, so this also proves that ParseReplay
    // does not leave the earlier online flag standing.
    EXPECT_FALSE(out.online);
}

// Minus one means that the option was not given and writes no line, while 0 is a given value and
// does write one. Characters are optional, and there may be at most as many as partners: 3 with 4,
// 0 and 15 fills every place.
TEST(ReplayFile, BotPartnersFromTheCommandLineReadBack) {
    for (const auto& [partners, skins] : std::vector<std::pair<int, std::vector<int>>>{{-1, {}}, {0, {}}, {3, {}}, {3, {4, 0, 15}}}) {
        ReplayFile in = Sample();
        in.partners = partners;
        in.partnerSkins = skins;
        ReplayFile out;
        std::string error;
        ASSERT_TRUE(ParseReplay(Text(in), out, error)) << error;
        EXPECT_EQ(out.partners, partners);
        EXPECT_EQ(out.partnerSkins, skins);
        // No line at all without them: the replays recorded before read as they did.
        EXPECT_EQ(Text(in).find("partners") != std::string::npos, partners >= 0);
    }
}

// Pins the exact text of event lines, since replays already recorded must go on reading the same.
// ReplayEventLines joins a down to an up only when the same key's up comes right after it. UP
// becomes a tap, but A down, D up, A up stay three lines because D stands between, and A up before
// A down is no tap either.
TEST(ReplayFile, KeysAreWrittenByNameAndCodesNeverReadAsDigits) {
    EXPECT_EQ(ReplayEventLine(3, {K::KeyDown, vk::Letter('W')}), "3 down W\n");
    // The digit keys are named by their digit, so a bare "7" means the key 7 and not the key code
    // 7.
    EXPECT_EQ(ReplayEventLine(3, {K::KeyUp, vk::Key0 + 7}), "3 up 7\n");
    EXPECT_EQ(ReplayEventLine(3, {K::KeyDown, vk::Enter}), "3 down ENTER\n");
    // Code 5 has no name; "5" would be the digit key.
    EXPECT_EQ(ReplayEventLine(3, {K::KeyDown, 5}), "3 down 05\n");
    EXPECT_EQ(ReplayEventLine(3, {K::Pointer, 0, 0.5, 0.25}), "3 pointer 0.5 0.25\n");
    EXPECT_EQ(ReplayEventLine(3, {K::PadAxis, int(PadAxis::LeftY), 0, 0, -200}), "3 pad_axis lefty -200\n");
    EXPECT_EQ(ReplayEventLine(3, {K::PadDown, int(PadButton::Start)}), "3 pad_down start\n");
    // Pad 1's lines are written as before there were more pads; the others name theirs.
    EXPECT_EQ(ReplayEventLine(3, {K::PadDown, int(PadButton::Start), 0, 0, 0, 2}), "3 pad_down 2 start\n");
    EXPECT_EQ(ReplayEventLine(3, {K::PadAdd, 0, 0, 0, 0, 4}), "3 pad_add 4\n");
    EXPECT_EQ(ReplayEventLine(3, {K::BotDown, int(Action::Ability), 0, 0, 0, 3}), "3 bot_down 3 ability\n");
    // A key down and up in one frame is a tap; other pairs stay apart.
    EXPECT_EQ(ReplayEventLines(8, {{K::KeyDown, vk::Up}, {K::KeyUp, vk::Up}, {K::KeyDown, 65}, {K::KeyUp, 68},
                                   {K::KeyUp, 65}, {K::KeyDown, 65}}),
              "8 tap UP\n8 down A\n8 up D\n8 up A\n8 down A\n");
    // The way back: one tap line must give two events in the same frame, the down before the up,
    // or the key would be left held.
    ReplayFile r;
    std::string error;
    ASSERT_TRUE(ParseReplay("tiltfeather-replay 1\nseed 1\nroom start\ndisplay 9x9\nsections room\n8 tap UP\n9 end\n", r, error))
        << error;
    // Checked before the two events are indexed, so a tap that gave only one event stops the test
    // here.
    ASSERT_EQ(r.events.size(), 2u);
    EXPECT_TRUE(r.events[0].event == (InputEvent{K::KeyDown, vk::Up}));
    EXPECT_TRUE(r.events[1].event == (InputEvent{K::KeyUp, vk::Up}));
}

// Each case damages the good sample in one place and expects a refusal that names the line. A row
// fails both when the bad text is accepted and when it is refused for another reason.
TEST(ReplayFile, BadLinesAreRefusedNamingTheLine) {
    // Each case replaces one line of a good file (or adds one), and names the
    // line it expects in the message with what it says.
    const std::string good = Text(Sample());
    struct Case {
        // Only the start of the line is needed, and the first line that begins with it is the one
        // replaced, whole.
        const char* find;     // the line to replace ("" adds `with` at the end)
        // An empty text leaves a blank line in place of the old one. For "10 end" that takes away
        // the end line and nothing else.
        const char* with;
        // A part of the message is enough, so long messages can be given by their beginning.
        const char* says;
    } cases[] = {
        {"tiltfeather-replay 1", "tiltfeather-replay 2", "line 1: replay version '2' is not known"},
        {"tiltfeather-replay 1", "tiltfeather-replay", "line 1: not a replay"},
        {"tiltfeather-replay 1", "0 down A", "line 1: not a replay"},
        {"seed 18446744073709551615", "seed 18446744073709551616", "line 2: seed '18446744073709551616' is not a whole number"},
        {"seed 18446744073709551615", "seed -1", "line 2: seed '-1'"},
        {"seed 18446744073709551615", "seed 1 2", "line 2: unexpected '2' after seed"},
        {"room Room1", "room Room2", "line 3: room takes start or Room1"},
        {"display 1920x1080", "display 0x1080", "line 4: display takes WIDTHxHEIGHT"},
        {"display 1920x1080", "display 99999999999999999999x1", "line 4: display takes WIDTHxHEIGHT"},
        {"windowed 1", "windowed yes", "line 5: windowed takes 0 or 1"},
        {"bot 1", "seed 4", "line 6: seed is given twice"},
        {"bot 1", "colour 4", "line 6: unknown line 'colour'"},
        {"set easymode=1", "set easymode", "line 7: set takes GLOBAL=VALUE"},
        {"set easymode=1", "set =1", "line 7: set takes GLOBAL=VALUE"},
        {"file empty.txt 0", "file empty.txt 3 ab", "line 10: file empty.txt holds 2 bytes, not the 3"},
        {"file empty.txt 0", "file ../empty.txt 0", "line 10: file name '../empty.txt' may hold only"},
        {"file empty.txt 0", "file .hidden 0", "line 10: file name '.hidden' is not a plain file name"},
        {"file empty.txt 0", "file savegametiltfeather.txt 0", "line 10: file savegametiltfeather.txt is given twice"},
        {"file empty.txt 0", "file e.txt 2 %4", "line 10: file e.txt: a '%' must be followed by two hex digits"},
        {"file empty.txt 0", "file e.txt 1 %zz", "line 10: file e.txt: a '%' must be followed by two hex digits"},
        {"file empty.txt 0", "file e.txt 99999999 a", "line 10: file length '99999999' is not a whole number from 0 to 65536"},
        {"file empty.txt 0", "file e.txt 0 a", "line 10: unexpected 'a' after the file's text"},
        {"file empty.txt 0", "file e.txt 2", "line 10: file e.txt has no text"},
        {"sections room", "sections room nosuch", "line 13: unknown section 'nosuch'"},
        {"sections room", "sections room room", "line 13: section room is given twice"},
        {"sections room", "sections", "line 13: sections needs at least one section"},
        {"unreadable savegametiltfeather.txt.bak permission%20denied", "unreadable x.bak", "line 11: unreadable takes NAME WHY"},
        {"unreadable savegametiltfeather.txt.bak permission%20denied", "unreadable empty.txt why", "line 11: file empty.txt is given twice"},
        {"unreadable savegametiltfeather.txt.bak permission%20denied", "unreadable x.bak %g", "line 11: unreadable x.bak: a '%' must be followed"},
        {"held another", "held", "line 12: held needs 1 value"},
        {"held another", "partners", "line 12: partners needs the number of bot partners"},
        {"held another", "partners 4", "line 12: partners '4' is not a whole number from 0 to 3"},
        {"held another", "partners 1 4 5", "line 12: partners 1 takes at most 1 characters"},
        {"held another", "partners 1 16", "line 12: partner character '16' is not a roster index from 0 to 15"},
        {"held another", "held a b", "line 12: unexpected 'b' after held"},
        // An online match's start: this machine, the host's seed, each knight's seat by player.
        {"held another", "online 0 4", "line 12: online takes SELF SEED and at least one PEER:LOCAL:SKIN"},
        {"held another", "online 4 1 0:1:0", "line 12: online: machine '4' is not a whole number from 0 to 3"},
        {"held another", "online 0 -1 0:1:0", "line 12: online: seed '-1'"},
        {"held another", "online 0 1 0:1", "line 12: online: knight '0:1' is not PEER:LOCAL:SKIN"},
        {"held another", "online 0 1 0:1:16", "line 12: online: knight '0:1:16'"},
        {"held another", "online 0 1 0:0:1", "line 12: online: knight '0:0:1'"},
        {"held another", "online 0 1 4:1:1", "line 12: online: knight '4:1:1'"},
        {"held another", "online 0 1 0:1:x", "line 12: online: knight '0:1:x'"},
        {"held another", "online 0 1 0:1:1 0:1:2", "line 12: online: knight 0:1:2 is another knight's seat"},
        {"held another", "online 1 1 0:1:1", "line 12: online: machine 1 has no knight in the match"},
        {"held another", "online 0 1 0:1:1 1:1:2 2:1:3 3:1:4 3:2:5", "line 12: online names at most 4 knights"},
        {"held another", "online 0 1 0:1:1\nonline 0 1 0:1:1", "line 13: online is given twice"},
        {"held another", "shared easymode", "line 12: shared takes OPTION=VALUE"},
        {"held another", "shared skinunlocked[3]=1", "line 12: shared: 'skinunlocked[3]' is not an option that moves"},
        {"held another", "online 0 1 0:1:1\nshared easymode=1\nshared easymode=0", "line 14: shared easymode is given twice"},
        {"held another", "shared easymode=1", "line 14: shared options come only with an online line"},
        {"held another", "online 0 1 0:1:-1", "line 14: an online match hashes only shared sections, not 'room'"},
        {"0 down ENTER", "0 jump", "line 14: unknown event 'jump'"},
        {"0 down ENTER", "0 down NOSUCH", "line 14: unknown key 'NOSUCH'"},
        {"0 down ENTER", "0 down 99999999999", "line 14: unknown key '99999999999'"},
        {"0 down ENTER", "0 down 256", "line 14: unknown key '256'"},
        {"0 down ENTER", "0 down", "line 14: down needs a key"},
        {"0 down ENTER", "0 tap", "line 14: tap needs a key"},
        {"0 down ENTER", "0 down A B", "line 14: unexpected 'B' after down"},
        {"0 down ENTER", "0 lmb_down 1", "line 14: unexpected '1' after lmb_down"},
        {"0 down ENTER", "0 pointer nan 0", "line 14: pointer: 'nan' is not a fraction"},
        {"0 down ENTER", "0 pointer 1e400 0", "line 14: pointer: '1e400'"},
        {"0 down ENTER", "0 pointer 1001 0", "line 14: pointer: '1001'"},
        {"0 down ENTER", "0 pointer 0x1 0", "line 14: pointer: '0x1'"},
        {"0 down ENTER", "0 pointer 0.5", "line 14: pointer needs FX FY"},
        {"0 down ENTER", "0 pad_down", "line 14: pad_down needs a BUTTON"},
        {"0 down ENTER", "0 pad_down trigger", "line 14: unknown pad button 'trigger' (one of a b x y"},
        {"0 down ENTER", "0 pad_add 1 2", "line 14: unexpected '2' after pad_add"},
        {"0 down ENTER", "0 pad_add 5", "line 14: pad id '5' is not a whole number from 1 to 4"},
        {"0 down ENTER", "0 pad_down 0 a", "line 14: pad id '0' is not a whole number from 1 to 4"},
        {"0 down ENTER", "0 pad_axis 2 leftx", "line 14: pad_axis needs AXIS VALUE"},
        {"0 down ENTER", "0 bot_down 2", "line 14: bot_down needs PLAYER ACTION"},
        {"0 down ENTER", "0 bot_down 5 flap", "line 14: bot_down: player '5' is not a whole number from 1 to 4"},
        {"0 down ENTER", "0 bot_up 2 jump", "line 14: bot_up: unknown action 'jump'"},
        {"0 down ENTER", "0 bot_up 2 flap x", "line 14: unexpected 'x' after bot_up"},
        {"0 down ENTER", "0 pad_axis leftx", "line 14: pad_axis needs AXIS VALUE"},
        {"0 down ENTER", "0 pad_axis lefty 32768", "line 14: pad_axis: '32768' is not a whole number from -32768 to 32767"},
        {"0 down ENTER", "0 pad_axis lefty 1.5", "line 14: pad_axis: '1.5'"},
        {"0 down ENTER", "0 pad_axis stick 0", "line 14: unknown pad axis 'stick'"},
        {"0 down ENTER", "0 window 900", "line 14: window needs W H"},
        {"0 down ENTER", "0 window 0 700", "line 14: window: '0' is not a whole number from 1 to 16384"},
        {"0 down ENTER", "0 window 900 16385", "line 14: window: '16385'"},
        {"0 down ENTER", "0 window 900.5 700", "line 14: window: '900.5'"},
        {"0 down ENTER", "0 window 900 700 1", "line 14: unexpected '1' after window"},
        {"0 down ENTER", "0 kept_list", "line 14: kept_list needs the number of kept matches"},
        {"0 down ENTER", "0 kept_list 11", "line 14: kept_list: '11' is not a whole number from 0 to 10"},
        {"0 down ENTER", "0 kept_list -1", "line 14: kept_list: '-1'"},
        {"0 down ENTER", "0 kept_list 2 3", "line 14: unexpected '3' after kept_list"},
        {"0 down ENTER", "0 kept 0", "line 14: kept needs PLACE NAME"},
        {"0 down ENTER", "0 kept 0 000001-won-0m01.00s.replay", "line 14: kept: place '0' is not within the kept_list before it (0 matches)"},
        {"0 down ENTER", "0 kept_list 2\n0 kept 2 000001-won-0m01.00s.replay", "line 15: kept: place '2' is not within"},
        {"0 down ENTER", "0 kept_list 2\n0 kept_list 1\n0 kept 1 000001-won-0m01.00s.replay", "line 16: kept: place '1'"},
        {"0 down ENTER", "0 kept_list 1\n0 kept x 000001-won-0m01.00s.replay", "line 15: kept: place 'x'"},
        {"0 down ENTER", "0 kept_list 1\n0 kept 0 notes.txt", "line 15: kept: 'notes.txt' is not the name of a kept match"},
        {"0 down ENTER", "0 kept_list 1\n0 kept 0 000001-won-0m60.00s.replay", "line 15: kept: '000001-won-0m60.00s.replay'"},
        {"0 down ENTER", "0 kept_list 1\n0 kept 0 1-won-0m01.00s.replay", "line 15: kept: '1-won-0m01.00s.replay'"},
        {"0 down ENTER", "0 kept_list 1\n0 kept 0 000001-drawn-0m01.00s.replay", "line 15: kept: '000001-drawn"},
        {"0 down ENTER", "0 kept_list 1\n0 kept 0 000001-won-0m01.00s.replay x", "line 15: unexpected 'x' after kept"},
        {"0 down ENTER", "0 text", "line 14: text needs a character code"},
        {"0 down ENTER", "0 text 32", "line 14: text: '32' is not a character code from 33 to 126"},
        {"0 down ENTER", "0 text 127", "line 14: text: '127'"},
        {"0 down ENTER", "0 text a", "line 14: text: 'a'"},
        {"0 down ENTER", "0 text 65 66", "line 14: unexpected '66' after text"},
        {"0 down ENTER", "0", "line 14: missing event"},
        {"0 down ENTER", "-1 down ENTER", "line 14: unknown line '-1'"},
        {"0 down ENTER", "2000000000000 down ENTER", "line 14: frame '2000000000000' is not a whole number"},
        {"0 down ENTER", "0 end", "line 14: a replay runs at least one frame"},
        {"4 lmb_down", "3 hash 00000000", "line 17: hash has 1 values for 19 sections"},
        {"4 lmb_down", "4 hash 0000000g 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "line 17: hash '0000000g' is not eight hex digits"},
        {"7 blur", "3 blur", "line 21: frame 3 comes after frame 5"},
        {"4 lmb_down", "seed 4", "line 17: 'seed': the start of the run comes before the first frame line"},
        {"10 end", "9 end", "must come after the last frame with events or a hash"},
        {"10 end", "10 end now", "unexpected 'now' after end"},
        {"10 end", "", "no end line: the recording was cut short"},
        {"", "11 down A", "nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // An empty `find` means adding a line after the good text, that is, after its end line.
        if (*c.find) {
            // Looking for the line break before `find` keeps it from matching in the middle of a
            // line. The first line has no break before it, so a search that finds nothing falls
            // back to position 0; otherwise the + 1 steps over the break.
            size_t at = text.find(std::string("\n") + c.find);
            at = at == std::string::npos ? 0 : at + 1;
            // Position 0 is also what a text that is nowhere in the sample gives. Without this
            // check such a row would damage the version line instead and test the wrong thing, so
            // it is reported and skipped, and the other rows still run.
            if (text.compare(at, std::string(c.find).size(), c.find) != 0) {
                ADD_FAILURE() << "no line '" << c.find << "' in\n" << good;
                continue;
            }
            // The line break itself is kept, so the following lines hold their numbers unless
            // `with` brings breaks of its own.
            size_t end = text.find('\n', at);
            text.replace(at, end - at, c.with);
        } else {
            text += std::string(c.with) + "\n";
        }
        // Made anew for each row, so a message left by the row before cannot satisfy this one.
        ReplayFile r;
        std::string error;
        EXPECT_FALSE(ParseReplay(text, r, error)) << c.with;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.with << " -> " << error;
    }
}

// A recording cut anywhere in its last line (a kill, a full disk) says it
// was cut short, whatever the cut left of the line.
TEST(ReplayFile, ARecordingCutInTheMiddleOfALineSaysItWasCutShort) {
    // Eight lines, of which the hash line is the seventh and the end line the eighth; the expected
    // messages below use these numbers.
    const std::string good =
        "tiltfeather-replay 1\nseed 1\nroom start\ndisplay 9x9\nsections room player\n"
        "3 down A\n4 hash 0123abcd 89abcdef\n7 end\n";
    ReplayFile r;
    std::string error;
    // The uncut text must be good, or the refusals below would prove nothing about the cuts.
    ASSERT_TRUE(ParseReplay(good, r, error)) << error;
    const size_t hashAt = good.find("4 hash"), endAt = good.find("7 end");
    // Tries every cut from one character into the hash line up to "7 en". The loop stops before
    // the cut that would lose only the final line break, where the end line can still be read in
    // full.
    for (size_t cut = hashAt + 1; cut < good.size() - 1; ++cut) {
        if (cut == endAt) continue;  // a whole line's end: only the end line is missing
        SCOPED_TRACE(good.substr(0, cut));
        EXPECT_FALSE(ParseReplay(good.substr(0, cut), r, error));
        const std::string line = cut < endAt ? "line 7: " : "line 8: ";
        // Cut just before its end, a line may still read whole: then only the end line is missing.
        const bool whole = cut == endAt - 1;
        // The whole message is compared, so a more specific complaint does not pass. Cut after "4
        // hash 0123abcd", the line holds one value for two sections, but with no line break after
        // it the cut is what must be reported.
        EXPECT_EQ(error, line + (whole ? "no end line: the recording was cut short"
                                       : "the recording was cut short in the middle of this line"));
    }
    // Here the hash line is complete with its line break, so no line was cut and just the end line
    // is lacking.
    EXPECT_FALSE(ParseReplay(good.substr(0, endAt), r, error));
    EXPECT_NE(error.find("no end line: the recording was cut short"), std::string::npos) << error;
    // The same line, damaged but whole, is still named for what is wrong with it.
    EXPECT_FALSE(ParseReplay(good.substr(0, hashAt) + "4 hash 0123abcd\n7 end\n", r, error));
    // The same shortened hash line as in one of the cuts, but ended by a line break. That break is
    // what tells a damaged line from an unfinished one.
    EXPECT_NE(error.find("hash has 1 values for 2 sections"), std::string::npos) << error;
}

TEST(ReplayFile, AStartWithoutItsRequiredLinesIsRefused) {
    ReplayFile r;
    std::string error;
    EXPECT_FALSE(ParseReplay("", r, error));
    EXPECT_NE(error.find("line 1: not a replay"), std::string::npos) << error;
    EXPECT_FALSE(ParseReplay("tiltfeather-replay 1\nseed 1\nroom start\ndisplay 10x10\n0 down A\n1 end\n", r, error));
    EXPECT_NE(error.find("line 5: the start of the run has no sections line"), std::string::npos) << error;
    // Comments and blank lines are allowed wherever a line may stand.
    EXPECT_TRUE(ParseReplay("tiltfeather-replay 1 \r\n# made by hand\nseed 1\nroom start\n\ndisplay 10x10\nsections room\n"
                            "0 down A  # a key\n\n1 end\n\n",
                            r, error))
        << error;
    // The comment lines, the blank lines, the words after '#' and the "\r" at the end of the first
    // line must not turn into events.
    EXPECT_EQ(r.events.size(), 1u);
}

// Compares the names of the trace's sections with those that replays hash, taken from a live state
// and not from a second list kept by hand.
TEST(ReplayFile, CheckpointsHashEverySectionOfTheTrace) {
    // A section added to the trace must be added to the checkpoints too (and
    // the fixture replays recorded again), or replays would not see it.
    Sim s(false);
    s.Enter();
    s.Step(3);
    // An empty FrameReport is enough, because only the names of the state's sections are used and
    // not their values.
    nlohmann::json state = TraceState(s.rt, FrameReport{});
    // The frame number and the log are left out, as they are the two trace entries that the
    // checkpoints do not hash.
    std::vector<std::string> keys;
    for (auto& [k, v] : state.items())
        if (k != "frame" && k != "log") keys.push_back(k);
    std::vector<std::string> sections = checkpoint::Sections();
    // Both are sorted because only the set of names is compared here. In a replay the order does
    // count, since its hashes are matched to the sections by place.
    std::sort(keys.begin(), keys.end());
    std::sort(sections.begin(), sections.end());
    // Equality works both ways: it fails for a trace section that is not hashed and for a hashed
    // section that the trace no longer has.
    EXPECT_EQ(keys, sections);
}
