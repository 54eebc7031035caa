// The online screens: PLAY ONLINE on the title and its menu (fields typed by
// the keyboard or the pad's picker), the online select screen, and the
// overlay over an online match, which never changes the world.
#include <string>
#include <vector>

#include "app/rooms.h"
#include "core/snapshot.h"
#include "core/vk.h"
#include "online_fixture.h"
#include "recording_renderer.h"
#include "sim.h"
#include "ui/online_menu.h"
#include "ui/online_overlay.h"
#include "ui/online_select.h"
#include "ui/text_field.h"
#include "ui/title.h"

namespace {
void TypeText(Sim& s, const std::string& text) {
    for (char c : text) s.rt.input.Typed(c);
}

// The title's menu with PLAY ONLINE used by the keys: Left from PLAY, then Enter.
oIntro* OpenOnlineMenu(Sim& s) {
    oIntro* in = s.TitleMenu();
    EXPECT_NE(in, nullptr);
    s.Step(2);
    EXPECT_EQ(s.rt.menuFocus.control, "PLAY");
    s.Tap(vk::Left);
    EXPECT_EQ(s.rt.menuFocus.control, kPlayOnline);
    s.Tap(vk::Enter);
    EXPECT_TRUE(in->online.IsOpen());
    return in;
}

void ClickAt(Sim& s, const FocusRect& r) { s.ClickAt(r.x + r.w / 2, r.y + r.h / 2); }

// One frame of the window's events as the overlay has them, after the match's frame.
void OverlayFrame(Sim& s, OnlineOverlay& ov, Input& in, const std::vector<InputEvent>& events) {
    for (const InputEvent& e : events) in.Feed(e);
    in.BeginFrame(s.rt.world.screenW, s.rt.world.screenH);
    ov.Update(s.rt, in);
}
}  // namespace

TEST(TextFieldEditing, TypingErasingAndLimits) {
    struct Case {
        const char* name;
        TextField::Kind kind;
        size_t limit;
        std::string typed;  // '<' stands for a Backspace
        std::string text;
        std::string shown;
    } cases[] = {
        {"an address as typed", TextField::Kind::Address, 64, "192.168.1.7:27960", "192.168.1.7:27960", "192.168.1.7:27960"},
        {"a name and an IPv6 address", TextField::Kind::Address, 64, "den-pc_2 [::1]:27961", "den-pc_2[::1]:27961",
         "den-pc_2[::1]:27961"},
        {"no spaces, quotes or slashes in an address", TextField::Kind::Address, 64, "a b'c/d\"e", "abcde", "abcde"},
        {"backspace takes the last one", TextField::Kind::Address, 64, "10.0.0.99<<1", "10.0.0.1", "10.0.0.1"},
        {"backspace on an empty field", TextField::Kind::Address, 64, "<<a", "a", "a"},
        {"the limit keeps the first", TextField::Kind::Address, 5, "abcdefg", "abcde", "abcde"},
        {"room again after a backspace", TextField::Kind::Address, 3, "abcd<e", "abe", "abe"},
        {"a password takes anything printable, shown hidden", TextField::Kind::Password, 24, "s3cr3t!#", "s3cr3t!#",
         "********"},
        {"no space in a password either", TextField::Kind::Password, 24, "a b", "ab", "**"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextField f(c.kind, c.limit);
        for (char ch : c.typed) {
            if (ch == '<') f.Erase();
            else f.Type(ch);
        }
        EXPECT_EQ(f.Text(), c.text);
        EXPECT_EQ(f.Shown(), c.shown);
    }
    TextField f(TextField::Kind::Address, 64);
    EXPECT_FALSE(f.Type(char(200))) << "outside ASCII";
    EXPECT_FALSE(f.Type('\n'));
    EXPECT_FALSE(f.Erase());
}

TEST(TextFieldEditing, TheFramesTextEventsAndBackspaceEditIt) {
    Input in;
    TextField f(TextField::Kind::Address, kAddressLimit);
    in.Typed('1');
    in.Typed('2');
    EXPECT_FALSE(in.Feed({InputEvent::Kind::Text, 31})) << "a control character is no text";
    EXPECT_FALSE(in.Feed({InputEvent::Kind::Text, 127}));
    in.BeginFrame(1366, 768);
    EXPECT_TRUE(f.Edit(in));
    EXPECT_EQ(f.Text(), "12");
    in.KeyDown(vk::Backspace);
    in.BeginFrame(1366, 768);
    EXPECT_TRUE(f.Edit(in));
    EXPECT_EQ(f.Text(), "1");
    in.BeginFrame(1366, 768);
    EXPECT_FALSE(f.Edit(in)) << "a held Backspace takes one";
}

TEST(TextFieldEditing, ThePickersKeysAreItsCharacters) {
    EXPECT_EQ(CharPicker::CharOf(CharPicker::IdOf('7')), '7');
    EXPECT_EQ(CharPicker::CharOf(CharPicker::IdOf('.')), '.');
    EXPECT_EQ(CharPicker::CharOf(CharPicker::IdOf(':')), ':');
    EXPECT_EQ(CharPicker::CharOf(CharPicker::IdOf('Q')), 'Q');
    EXPECT_EQ(CharPicker::CharOf(CharPicker::IdOf('q')), 0) << "the picker's letters are capitals";
    EXPECT_EQ(CharPicker::CharOf(CharPicker::kDone), 0);
    EXPECT_EQ(CharPicker::CharOf("key"), 0);
    // Every character of an IPv4 address with its port is on it.
    for (char c : std::string("0123456789.:")) EXPECT_NE(CharPicker::CharOf(CharPicker::IdOf(c)), 0) << c;
}

TEST(OnlineMenu, EnterOnPlayStillStartsTheOfflineGame) {
    Sim s;
    ASSERT_NE(s.TitleMenu(), nullptr);
    s.Step(2);
    EXPECT_EQ(s.rt.menuFocus.control, "PLAY") << "PLAY keeps the focus the bot's Enter needs";
    s.Tap(vk::Enter);
    s.Step();
    EXPECT_EQ(s.rt.world.Room(), "Room1");
    EXPECT_FALSE(s.rt.online.ask.search) << "nothing online was asked";
}

TEST(OnlineMenu, KeyboardHostsAndJoinsTheTypedAddressWithItsPassword) {
    Sim s;
    oIntro* in = OpenOnlineMenu(s);
    EXPECT_TRUE(s.rt.online.ask.search) << "games on the network are looked for";
    EXPECT_TRUE(s.rt.textWanted);
    EXPECT_EQ(s.rt.menuFocus.screen, "online");
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kHost);
    // Typed anywhere on the menu, the address starts.
    TypeText(s, "192.168.1.7");
    s.Step();
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kAddress);
    s.Tap(vk::Backspace);
    TypeText(s, "8:27960");
    s.Step();
    EXPECT_EQ(in->online.Address().Text(), "192.168.1.8:27960");
    // F is typed, not a switch to full screen.
    const bool full = s.rt.window->Fullscreen();
    s.rt.input.KeyDown(vk::Letter('F'));
    s.rt.input.Typed('f');
    s.Step();
    s.rt.input.KeyUp(vk::Letter('F'));
    EXPECT_EQ(s.rt.window->Fullscreen(), full);
    s.Tap(vk::Backspace);
    // The password under it, then Enter in it joins.
    s.Tap(vk::Down);
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kPassword);
    TypeText(s, "Gr8!");
    s.Step();
    EXPECT_EQ(in->online.Password().Text(), "Gr8!");
    s.Tap(vk::Enter);
    EXPECT_EQ(s.rt.online.ask.join, "192.168.1.8:27960");
    EXPECT_EQ(s.rt.online.ask.password, "Gr8!");
    // Up to the host's pause setting (by the address): Enter turns it on and off.
    s.Tap(vk::Up);
    s.Tap(vk::Up);
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kPauseAll);
    ASSERT_FALSE(s.rt.settings.onlinePauseStopsEveryone);
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.rt.settings.onlinePauseStopsEveryone);
    EXPECT_FALSE(s.rt.online.ask.host) << "the setting alone hosts nothing";
    // Up to HOST, Enter hosts on the game's port.
    s.Tap(vk::Up);
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kHost);
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.rt.online.ask.host);
    EXPECT_EQ(s.rt.online.ask.port, kDefaultNetPort);
    // Escape goes back to the title's menu, which has the keys again.
    s.Tap(vk::Escape);
    EXPECT_FALSE(in->online.IsOpen());
    EXPECT_TRUE(s.rt.online.ask.stopSearch);
    EXPECT_FALSE(s.rt.textWanted);
    s.Step();
    EXPECT_EQ(s.rt.menuFocus.screen, "title");
}

TEST(OnlineMenu, JoinWithoutAnAddressAsksForOne) {
    Sim s;
    oIntro* in = OpenOnlineMenu(s);
    for (const char* id : {OnlineMenu::kPauseAll, OnlineMenu::kAddress}) {
        s.Tap(vk::Down);
        EXPECT_EQ(s.rt.menuFocus.control, id) << "down the left column";
    }
    s.Tap(vk::Right);
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kJoin);
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.rt.online.ask.join.empty());
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kAddress) << "the focus goes where the address is typed";
    EXPECT_TRUE(in->online.IsOpen());
}

TEST(OnlineMenu, ThePadTypesTheAddressOnThePicker) {
    Sim s;
    oIntro* in = OpenOnlineMenu(s);
    s.rt.input.PadAdd(1);
    s.Step();
    // The host's pause setting on the way, turned on by A.
    s.TapPad(PadButton::DpDown, 1);
    ASSERT_EQ(s.rt.menuFocus.control, OnlineMenu::kPauseAll);
    s.TapPad(PadButton::A, 1);
    EXPECT_TRUE(s.rt.settings.onlinePauseStopsEveryone);
    s.TapPad(PadButton::DpDown, 1);
    ASSERT_EQ(s.rt.menuFocus.control, OnlineMenu::kAddress);
    s.TapPad(PadButton::A, 1);
    ASSERT_EQ(in->online.Picking(), &in->online.Address());
    EXPECT_EQ(s.rt.menuFocus.control, CharPicker::IdOf('0'));
    // 1, then down a row and back: the picker's keys go by direction.
    s.TapPad(PadButton::DpRight, 1);
    s.TapPad(PadButton::A, 1);
    s.TapPad(PadButton::A, 1);
    EXPECT_EQ(in->online.Address().Text(), "11");
    // To '.' on the last row: down three, right to its place.
    for (int i = 0; i < 3; ++i) s.TapPad(PadButton::DpDown, 1);
    for (int i = 0; i < 5; ++i) s.TapPad(PadButton::DpRight, 1);
    EXPECT_EQ(s.rt.menuFocus.control, CharPicker::IdOf('.'));
    s.TapPad(PadButton::A, 1);
    EXPECT_EQ(in->online.Address().Text(), "11.");
    s.TapPad(PadButton::DpDown, 1);
    EXPECT_EQ(s.rt.menuFocus.control, CharPicker::kDone);
    s.TapPad(PadButton::DpLeft, 1);
    EXPECT_EQ(s.rt.menuFocus.control, CharPicker::kDelete);
    s.TapPad(PadButton::A, 1);
    EXPECT_EQ(in->online.Address().Text(), "11");
    // B closes the picker, not the menu; the focus is back on the field.
    s.TapPad(PadButton::B, 1);
    EXPECT_EQ(in->online.Picking(), nullptr);
    EXPECT_TRUE(in->online.IsOpen());
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kAddress);
    s.TapPad(PadButton::B, 1);
    EXPECT_FALSE(in->online.IsOpen());
}

TEST(OnlineMenu, ThePointerHostsAndJoinsAFoundGame) {
    Sim s;
    oIntro* in = OpenOnlineMenu(s);
    s.rt.online.phase = OnlinePhase::Searching;
    s.rt.online.found = {{"192.168.1.20:27960", "LAPTOP", 2, false}, {"192.168.1.30:27960", "DEN PC", 0, true}};
    s.Step();
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::FoundId(0)));
    EXPECT_EQ(s.rt.online.ask.join, "192.168.1.20:27960");
    EXPECT_EQ(in->online.Address().Text(), "192.168.1.20:27960");
    // A full game is passed over; one with a password waits for it.
    s.rt.online.ask.join.clear();
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::FoundId(1)));
    EXPECT_TRUE(s.rt.online.ask.join.empty());
    s.rt.online.found[1].freeSeats = 1;
    s.Step();
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::FoundId(1)));
    EXPECT_TRUE(s.rt.online.ask.join.empty()) << "no password typed yet";
    EXPECT_EQ(s.rt.menuFocus.control, OnlineMenu::kPassword);
    TypeText(s, "pw");
    s.Step();
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::FoundId(1)));
    EXPECT_EQ(s.rt.online.ask.join, "192.168.1.30:27960");
    EXPECT_EQ(s.rt.online.ask.password, "pw");
    // The host's pause setting, by a click each way.
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::kPauseAll));
    EXPECT_TRUE(s.rt.settings.onlinePauseStopsEveryone);
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::kPauseAll));
    EXPECT_FALSE(s.rt.settings.onlinePauseStopsEveryone);
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::kHost));
    EXPECT_TRUE(s.rt.online.ask.host);
    // A click on the field opens the picker, whose keys the pointer types with.
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::kPassword));
    ASSERT_EQ(in->online.Picking(), &in->online.Password());
    ClickAt(s, OnlineMenuRect(s.rt, CharPicker::IdOf('Z')));
    ClickAt(s, OnlineMenuRect(s.rt, CharPicker::kDone));
    EXPECT_EQ(in->online.Password().Text(), "pwZ");
    EXPECT_EQ(in->online.Picking(), nullptr);
    ClickAt(s, OnlineMenuRect(s.rt, OnlineMenu::kBack));
    EXPECT_FALSE(in->online.IsOpen());
}

TEST(OnlineMenu, TheLobbyOpeningGoesToTheOnlineSelectRoom) {
    Sim s;
    OpenOnlineMenu(s);
    s.Tap(vk::Enter);
    ASSERT_TRUE(s.rt.online.ask.host);
    s.rt.online.role = OnlineRole::Host;
    s.rt.online.phase = OnlinePhase::Connecting;
    s.rt.online.status = "Waiting for players on port 27960";
    s.rt.online.ask.host = false;  // the session took it
    s.Step(3);
    EXPECT_EQ(s.rt.world.Room(), "start");
    s.Tap(vk::Enter);
    EXPECT_FALSE(s.rt.online.ask.host) << "HOST waits while the session connects";
    online_fixture::Lobby(s.rt, OnlineRole::Host);
    s.Step(2);
    EXPECT_EQ(s.rt.world.Room(), kOnlineSelectRoom);
    EXPECT_FALSE(s.rt.textWanted);
    ASSERT_NE(s.rt.world.First<oOnlineSelect>(), nullptr);
}

namespace {
// The online select screen with the fixture's lobby, this machine the host.
oOnlineSelect* EnterLobby(Sim& s, OnlineRole role = OnlineRole::Host, int self = 0) {
    online_fixture::Lobby(s.rt, role, self);
    s.Enter(kOnlineSelectRoom);
    s.Step(2);
    return s.rt.world.First<oOnlineSelect>();
}
}  // namespace

TEST(OnlineSelect, ChoosesOnlyFreeCharactersUnlockedHere) {
    Sim s;
    oOnlineSelect* o = EnterLobby(s);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(s.rt.online.ask.pick[0], -1) << "nothing chosen yet";
    EXPECT_EQ(s.rt.menuFocus.control, oOnlineSelect::SeatId(0));
    // The player's last character first: 0, free (1 and 2 are taken by the others; the rest locked here).
    s.Tap(vk::Right);
    EXPECT_EQ(s.rt.online.ask.pick[0], 0);
    s.Tap(vk::Right);
    EXPECT_EQ(s.rt.online.ask.pick[0], 0) << "no other is free: it stays";
    s.rt.online.seats[1].skin = -1;  // the second machine's player changes their mind
    s.Tap(vk::Right);
    EXPECT_EQ(s.rt.online.ask.pick[0], 1);
    s.Tap(vk::Left);
    EXPECT_EQ(s.rt.online.ask.pick[0], 0);
    EXPECT_TRUE(CharacterTaken(s.rt, 0, 2));
    EXPECT_FALSE(CharacterTaken(s.rt, 2, 2)) << "a seat's own choice is not taken from it";
    EXPECT_EQ(NextFreeCharacter(s.rt, 0, 0, -1), 1);
    s.rt.online.seats[1].skin = 1;
    EXPECT_EQ(NextFreeCharacter(s.rt, 0, 0, 1), 0);
    // Every character unlocked here another knight's: a locked one no one has, as the host allows.
    s.rt.g.skinunlocked[0] = 0;
    EXPECT_EQ(NextFreeCharacter(s.rt, 0, 0, 1), 3);
}

TEST(OnlineSelect, ReadyThenTheHostsStartOnceEverySeatIsReady) {
    Sim s;
    oOnlineSelect* o = EnterLobby(s);
    ASSERT_NE(o, nullptr);
    const FocusControl* start = o->focus.Find(oOnlineSelect::kStart);
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->enabled) << "this seat is not ready";
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.rt.online.ask.ready[0]);
    EXPECT_EQ(s.rt.online.ask.pick[0], 0) << "ready with no choice made: the last character";
    // The session tells the seat ready: START can be used.
    s.rt.online.seats[0].skin = 0;
    s.rt.online.seats[0].ready = true;
    s.Step();
    EXPECT_TRUE(o->focus.Find(oOnlineSelect::kStart)->enabled);
    s.Tap(vk::Down);
    EXPECT_EQ(s.rt.menuFocus.control, oOnlineSelect::kStart);
    s.Tap(vk::Enter);
    EXPECT_TRUE(s.rt.online.ask.start);
    // Another step of the character is a new choice: not ready.
    s.rt.online.seats[1].skin = -1;
    s.Tap(s.rt.g.slots[0].up);  // the up arrow would join keyboard slot 2 here
    s.Tap(vk::Right);
    EXPECT_FALSE(s.rt.online.ask.ready[0]);
}

TEST(OnlineSelect, AJoiningMachineHasNoStartAndThePointerChoosesAndLeaves) {
    Sim s;
    oOnlineSelect* o = EnterLobby(s, OnlineRole::Join, 1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->focus.Find(oOnlineSelect::kStart), nullptr);
    EXPECT_EQ(o->focus.Find(oOnlineSelect::SeatId(0)), nullptr) << "another machine's seat is not this one's to choose";
    s.rt.online.seats[0].skin = -1;
    ClickAt(s, OnlineSeatArrow(s.rt, 1, 1));
    EXPECT_EQ(s.rt.online.ask.pick[0], 0);
    ClickAt(s, OnlineSeatArrow(s.rt, 1, 1));
    EXPECT_EQ(s.rt.online.ask.pick[0], 1);
    EXPECT_FALSE(s.rt.online.ask.ready[0]);
    ClickAt(s, OnlineSeatRect(s.rt, 1));
    EXPECT_TRUE(s.rt.online.ask.ready[0]) << "a click on the card, away from its arrows";
    ClickAt(s, OnlineSelectButton(s.rt, oOnlineSelect::kLeave));
    EXPECT_TRUE(s.rt.online.ask.leave);
    EXPECT_EQ(s.rt.world.Room(), "start");
}

TEST(OnlineSelect, AnEndedSessionSaysWhyAndAPressGoesToTheTitle) {
    Sim s;
    EnterLobby(s, OnlineRole::Join, 1);
    s.rt.online.phase = OnlinePhase::Ended;
    s.rt.online.status = "The host left the match";
    s.Step(5);
    EXPECT_EQ(s.rt.world.Room(), kOnlineSelectRoom) << "it waits for a press";
    EXPECT_EQ(s.rt.menuFocus.screen, "online ended");
    s.Tap(vk::Space);
    s.Step();
    EXPECT_EQ(s.rt.world.Room(), "start");
    EXPECT_TRUE(s.rt.online.ask.leave);
}

TEST(OnlineOverlay, ThePauseIsThisMachinesAndKeepsItsPressesFromTheMatch) {
    Sim s;
    online_fixture::Playing(s.rt);
    OnlineOverlay ov;
    Input in;
    auto frame = [&](std::vector<InputEvent> events) { OverlayFrame(s, ov, in, events); };
    const InputEvent esc{InputEvent::Kind::KeyDown, vk::Escape}, right{InputEvent::Kind::KeyDown, vk::Right};
    EXPECT_FALSE(ov.PassOn(s.rt, esc)) << "the pause's key is not the match's";
    EXPECT_TRUE(ov.PassOn(s.rt, right));
    frame({esc});
    ASSERT_TRUE(ov.PauseOpen());
    EXPECT_FALSE(ov.PassOn(s.rt, right)) << "a press while paused is this machine's";
    EXPECT_FALSE(ov.PassOn(s.rt, {InputEvent::Kind::PadDown, int(PadButton::A)}));
    EXPECT_TRUE(ov.PassOn(s.rt, {InputEvent::Kind::KeyUp, vk::Right})) << "a key let go reaches the match";
    EXPECT_TRUE(ov.PassOn(s.rt, {InputEvent::Kind::PadAxis, int(PadAxis::LeftX), 0, 0, 0}));
    frame({{InputEvent::Kind::KeyUp, vk::Escape}});
    frame({right});  // RESUME to LEAVE MATCH
    frame({{InputEvent::Kind::KeyUp, vk::Right}, {InputEvent::Kind::KeyDown, vk::Enter}});
    EXPECT_FALSE(ov.PauseOpen());
    EXPECT_TRUE(ov.TakeLeave());
    EXPECT_FALSE(ov.TakeLeave()) << "once";
    // The pad's Start opens it, and RESUME by the pointer closes it.
    in.PadAdd(1);
    frame({{InputEvent::Kind::KeyUp, vk::Enter}, {InputEvent::Kind::PadDown, int(PadButton::Start), 0, 0, 0, 1}});
    ASSERT_TRUE(ov.PauseOpen());
    const FocusRect r = OnlineOverlay::ButtonRect(s.rt, OnlineOverlay::kResume);
    frame({{InputEvent::Kind::PadUp, int(PadButton::Start), 0, 0, 0, 1},
           {InputEvent::Kind::Pointer, 0, (r.x + r.w / 2) / s.rt.world.screenW, (r.y + r.h / 2) / s.rt.world.screenH}});
    frame({{InputEvent::Kind::MouseDown, 0}});
    EXPECT_FALSE(ov.PauseOpen());
    EXPECT_FALSE(ov.TakeLeave());
    // With the host's leave a pause is everyone's: the match has the key.
    s.rt.online.anyMayPause = true;
    EXPECT_TRUE(ov.PassOn(s.rt, esc));
    frame({{InputEvent::Kind::MouseUp, 0}, esc});
    EXPECT_FALSE(ov.PauseOpen());
}

TEST(OnlineOverlay, AWorldPausedForEveryoneIsLeftByThePauseKeyOrThePanel) {
    Sim s;
    online_fixture::Playing(s.rt);
    s.rt.online.anyMayPause = true;
    OnlineOverlay ov;
    Input in;
    auto frame = [&](std::vector<InputEvent> events) { OverlayFrame(s, ov, in, events); };
    const InputEvent esc{InputEvent::Kind::KeyDown, vk::Escape}, enter{InputEvent::Kind::KeyDown, vk::Enter};
    frame({esc});
    EXPECT_FALSE(ov.PauseOpen()) << "the key went to the match: no pause of this machine's own";
    // The world paused (by any machine's player): the panel says so, for everyone.
    s.rt.g.pause = 1;
    frame({{InputEvent::Kind::KeyUp, vk::Escape}});
    ASSERT_TRUE(ov.PausedForEveryone());
    EXPECT_TRUE(ov.PauseOpen());
    EXPECT_TRUE(ov.PassOn(s.rt, esc)) << "the pause key resumes it for everyone";
    EXPECT_TRUE(ov.PassOn(s.rt, {InputEvent::Kind::PadDown, int(PadButton::Start), 0, 0, 0, 1}));
    EXPECT_FALSE(ov.PassOn(s.rt, enter)) << "the panel's keys are this machine's";
    EXPECT_FALSE(ov.PassOn(s.rt, {InputEvent::Kind::MouseDown, 0}));
    // RESUME by the pointer asks the loop for this machine's pause key.
    const FocusRect r = OnlineOverlay::ButtonRect(s.rt, OnlineOverlay::kResume);
    frame({{InputEvent::Kind::Pointer, 0, (r.x + r.w / 2) / s.rt.world.screenW, (r.y + r.h / 2) / s.rt.world.screenH}});
    frame({{InputEvent::Kind::MouseDown, 0}});
    EXPECT_TRUE(ov.TakeResume());
    EXPECT_FALSE(ov.TakeResume()) << "once";
    EXPECT_TRUE(ov.PausedForEveryone()) << "until the world resumes";
    EXPECT_FALSE(ov.TakeLeave());
    // LEAVE MATCH by the keys.
    frame({{InputEvent::Kind::MouseUp, 0}, {InputEvent::Kind::KeyDown, vk::Right}});
    frame({{InputEvent::Kind::KeyUp, vk::Right}, enter});
    EXPECT_TRUE(ov.TakeLeave());
    // The world resumed: the panel goes.
    s.rt.g.pause = 0;
    frame({{InputEvent::Kind::KeyUp, vk::Enter}});
    EXPECT_FALSE(ov.PauseOpen());
    EXPECT_FALSE(ov.TakeResume());
}

TEST(OnlineOverlay, SaysWhoLeftAndWhyTheMatchStopped) {
    Sim s;
    online_fixture::Playing(s.rt);
    EXPECT_EQ(OnlineOverlay::Notices(s.rt), std::vector<std::string>{"P3 IS LEAVING: THE BOT FLIES"});
    s.rt.online.peers[2].connected = false;
    s.rt.online.seats[1].peer = 2;  // that machine had two players
    EXPECT_EQ(OnlineOverlay::Notices(s.rt), std::vector<std::string>{"P2 AND P3 LEFT: THE BOT FLIES"});
    s.rt.online.self = 2;
    EXPECT_TRUE(OnlineOverlay::Notices(s.rt).empty()) << "not this machine's own";
    OnlineOverlay ov;
    Input in;
    s.rt.online.phase = OnlinePhase::Ended;
    in.BeginFrame(1366, 768);
    ov.Update(s.rt, in);
    EXPECT_FALSE(ov.TakeLeave()) << "it waits for a press";
    in.KeyDown(vk::Space);
    in.BeginFrame(1366, 768);
    ov.Update(s.rt, in);
    EXPECT_TRUE(ov.TakeLeave());
}

TEST(OnlineOverlay, NeverChangesTheWorld) {
    // Two games run the same joust with the same keys; one has the overlay
    // updated and drawn after every frame, its pause opened and closed by
    // keys of its own: the two worlds stay the same.
    Sim plain, shown;
    RecordingRenderer plainDrawn, shownDrawn;
    plain.rt.gfx = &plainDrawn;
    shown.rt.gfx = &shownDrawn;
    for (Sim* s : {&plain, &shown}) {
        online_fixture::Playing(s->rt);
        s->Enter();
        s->Step(5);
    }
    OnlineOverlay ov;
    Input keys;
    bool opened = false;
    for (int f = 0; f < 240; ++f) {
        if (f % 20 == 0)
            for (Sim* s : {&plain, &shown})
                s->rt.input.Feed({f % 40 == 0 ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, vk::Letter('W')});
        if (f % 30 == 0) keys.Feed({f % 60 == 0 ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, vk::Escape});
        plain.Step();
        shown.Step();
        keys.BeginFrame(shown.rt.world.screenW, shown.rt.world.screenH);
        ov.Update(shown.rt, keys);
        ov.Draw(shown.rt, shownDrawn);
        opened = opened || ov.PauseOpen();
        ASSERT_EQ(StateHash(plain.rt), StateHash(shown.rt)) << "frame " << f;
    }
    EXPECT_TRUE(opened);
    bool drew = false;
    for (const auto& t : shownDrawn.texts) drew = drew || t.text == "P3 IS LEAVING: THE BOT FLIES";
    EXPECT_TRUE(drew) << "the overlay drew its notice";
}

// Further players of this machine join on the select screen by their own
// devices, as on the offline one, and steer their own cards.
TEST(OnlineSelect, AnotherDeviceJoinsHereStepsItsOwnCardAndLeaves) {
    Sim s;
    oOnlineSelect* o = EnterLobby(s);
    ASSERT_NE(o, nullptr);
    OnlineState& on = s.rt.online;
    on.seatCount = 2;  // the third machine left
    // The host's session seats a player who joined here: the next card is its.
    auto seated = [&] {
        on.seatCount = 1 + on.ask.localPlayers;
        for (int l = 2; l <= on.ask.localPlayers; ++l) on.seats[size_t(l)] = OnlineSeat{l + 1, 0, l, -1, false, false};
        s.Step();
    };
    // Keyboard slot 2 by its flap (the up arrow): player 2 here, on slot 2.
    s.Tap(s.rt.g.slots[1].up);
    ASSERT_EQ(on.ask.localPlayers, 2);
    EXPECT_EQ(on.ask.devices[1], Device::Keyboard2);
    EXPECT_EQ(s.rt.menuFocus.control, oOnlineSelect::SeatId(0)) << "player 1's focus stays on its card";
    on.seats[1].skin = -1;  // the second machine's character is free again
    seated();
    // Slot 2's right steps its own card; player 1's Right arrow is slot 2's now.
    s.Tap(s.rt.g.slots[1].right);
    EXPECT_EQ(on.ask.pick[1], 0) << "its first character";
    EXPECT_EQ(on.ask.pick[0], -1) << "player 1's card did not move";
    s.Tap(s.rt.g.slots[0].right);
    EXPECT_EQ(on.ask.pick[0], 0) << "player 1 steps by its own keys (its last character, not yet anyone's)";
    s.Tap(s.rt.g.slots[1].up);
    EXPECT_TRUE(on.ask.ready[1]) << "its flap makes it ready";
    EXPECT_FALSE(on.ask.ready[0]);
    // A pad (not player 1's) joins by A as player 3, and its B leaves again.
    s.rt.input.PadAdd(2);
    s.TapPad(PadButton::A, 2);
    ASSERT_EQ(on.ask.localPlayers, 3);
    EXPECT_EQ(on.ask.devices[2], Device::Pad2);
    on.seatCount = 4;  // no open seat left: a fourth one here is refused at once
    s.Tap(s.rt.g.slots[2].up);
    EXPECT_EQ(on.ask.localPlayers, 3);
    EXPECT_NE(on.status.find("full"), std::string::npos) << on.status;
    seated();
    s.TapPad(PadButton::B, 2);
    EXPECT_EQ(on.ask.localPlayers, 2);
    EXPECT_FALSE(on.ask.leave) << "a further player's B leaves its seat, not the session";
    // Slot 2's left and right together: player 2 leaves too, player 1 stays.
    seated();
    s.Down(s.rt.g.slots[1].left);
    s.Down(s.rt.g.slots[1].right);
    s.Step();
    s.Up(s.rt.g.slots[1].left);
    s.Up(s.rt.g.slots[1].right);
    s.Step();
    EXPECT_EQ(on.ask.localPlayers, 1);
    EXPECT_FALSE(on.ask.leave);
}

// Three players here, the middle one leaves: the one after it moves up with its device and choice.
TEST(OnlineSelect, ThePlayersAfterOneWhoLeavesMoveUpWithTheirDevices) {
    Sim s;
    ASSERT_NE(EnterLobby(s), nullptr);
    OnlineState& on = s.rt.online;
    on.seatCount = 1;
    s.Tap(s.rt.g.slots[2].up);
    s.Tap(s.rt.g.slots[3].up);
    ASSERT_EQ(on.ask.localPlayers, 3);
    on.ask.pick[2] = 2;
    s.Down(s.rt.g.slots[2].left);
    s.Down(s.rt.g.slots[2].right);
    s.Step();
    EXPECT_EQ(on.ask.localPlayers, 2);
    EXPECT_EQ(on.ask.devices[1], Device::Keyboard4);
    EXPECT_EQ(on.ask.pick[1], 2);
    EXPECT_EQ(on.ask.pick[2], -1);
}
