// The records screen from the title: reached by keys, pad and pointer, its
// focus from card to card, the way back, and what each card shows.
#include <algorithm>

#include "core/stats_file.h"
#include "core/vk.h"
#include "recording_renderer.h"
#include "sim.h"
#include "match/screens/records_screen.h"
#include "ui/title_records.h"

namespace {
// A list of kept matches by their files' names, fed as the run's loop feeds it.
std::vector<KeptMatch> KeptList(std::initializer_list<const char*> names) {
    // A name that ParseKeptMatchName refuses fails the test through EXPECT_TRUE but is still
    // pushed, so the entries keep the places of the names and list[i] means the i-th name given.
    std::vector<KeptMatch> out;
    for (const char* n : names) {
        KeptMatch m;
        EXPECT_TRUE(ParseKeptMatchName(n, m)) << n;
        out.push_back(m);
    }
    return out;
}
// The title's menu with the focus moved to the records' trophy (up from PLAY).
oIntro* AtTrophy(Sim& s) {
    // The menu pointer may be null and is handed back as null for the caller's ASSERT_NE to stop
    // on; gtest's ASSERT macros cannot be used here, since they need a function that returns void.
    oIntro* in = s.TitleMenu();
    if (!in) return nullptr;
    s.Press(vk::Up);
    s.Step();
    return in;
}
}  // namespace

// Each Press is followed by a Step, and the focus is read only after that Step. The control's id
// is checked rather than its position, so the test rests on the focus order and not on pixels.
TEST(RecordsScreen, OpensFromTheTitleByKeysMovesByCardsAndGoesBack) {
    Sim s;
    // Pins player 1's character to roster index 0, which makes Sire Rouge the card that holds the
    // focus when the screen opens.
    s.rt.g.lastskin1 = 0;
    oIntro* in = AtTrophy(s);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(s.rt.menuFocus.control, "RECORDS");
    s.Press(vk::Enter);
    s.Step();
    ASSERT_TRUE(in->records.IsOpen());
    EXPECT_EQ(s.rt.menuFocus.screen, "records");
    EXPECT_EQ(s.rt.menuFocus.control, "Sire Rouge") << "player 1's character first";
    s.Press(vk::Right);
    s.Step();
    EXPECT_EQ(s.rt.menuFocus.control, "Sire Skyler");
    s.Press(vk::Down);
    s.Step();
    EXPECT_EQ(s.rt.menuFocus.control, "locked 6") << "a locked card is named by its place only";
    // The title waits: Enter on a card does nothing, the menu's entries stay still.
    s.Press(vk::Enter);
    s.Step();
    EXPECT_TRUE(in->records.IsOpen());
    EXPECT_EQ(s.rt.world.Room(), "start");
    s.Press(vk::Escape);
    s.Step();
    EXPECT_FALSE(in->records.IsOpen());
    // Escape must close one layer only: the focus returns to the title and the quit flag stays
    // down.
    EXPECT_EQ(s.rt.menuFocus.screen, "title");
    EXPECT_FALSE(s.rt.quit);
}

// The same open and close as by keys, now from the pad, then by the pointer. Every button goes
// down and up with a Step after each, so that a press and its release fall in different frames.
TEST(RecordsScreen, ThePadAndThePointerWorkItToo) {
    Sim s;
    oIntro* in = AtTrophy(s);
    ASSERT_NE(in, nullptr);
    s.rt.input.PadAdd();
    s.rt.input.PadButtonDown(PadButton::A);
    s.Step();
    s.rt.input.PadButtonUp(PadButton::A);
    s.Step();
    ASSERT_TRUE(in->records.IsOpen());
    s.rt.input.PadButtonDown(PadButton::B);
    s.Step();
    s.rt.input.PadButtonUp(PadButton::B);
    s.Step();
    EXPECT_FALSE(in->records.IsOpen()) << "the pad's B goes back";
    // The pointer: the trophy clicked opens it, a card under the pointer takes
    // the focus, BACK clicked closes it.
    OpenTitleRecords(s.rt);
    s.Step();
    // MoveTo takes fractions of the screen, while the rects are in screen units. Each target is
    // therefore the rect's centre divided by the screen's width and height.
    const double W = s.rt.world.screenW, H = s.rt.world.screenH;
    const FocusRect card = RecordCardRect(s.rt, 1);
    s.rt.input.MoveTo((card.x + card.w / 2) / W, (card.y + card.h / 2) / H);
    s.Step(2);
    EXPECT_EQ(s.rt.menuFocus.control, "Sire Skyler");
    const FocusRect back = RecordsBackRect(s.rt);
    s.rt.input.MoveTo((back.x + back.w / 2) / W, (back.y + back.h / 2) / H);
    // The pointer rests on BACK for a frame before the button goes down, so the click does not
    // depend on moving and pressing in the same frame.
    s.Step();
    s.rt.input.MouseDown(0);
    s.Step();
    s.rt.input.MouseUp(0);
    s.Step();
    EXPECT_FALSE(in->records.IsOpen());
}

// Fills one character's record by hand, draws the screen into a RecordingRenderer, and then reads
// the drawn texts and calls instead of pixels.
TEST(RecordsScreen, UnlockedCardsShowTheirRecordsAndLockedOnesAQuestionMark) {
    Sim s;
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    oIntro* in = s.TitleMenu();
    ASSERT_NE(in, nullptr);
    CharacterRecord& r = s.rt.records.characters["Sire Rouge"];
    r.played = 3;
    r.won = 1;
    r.furthestTeam = 10;
    // Counted in frames at 60 a second: 40925 / 60 is 682.08 s, that is 11 minutes and 22.08 s,
    // expected below as "11:22.08".
    r.fastestVictory = 40925;
    r.mostUnhorsed = 156;
    r.totals.eggs = 148;
    OpenTitleRecords(s.rt);
    s.Step();
    // The locked characters are counted from the globals and not written as a number, so the test
    // still holds if a different set starts unlocked. The ASSERT keeps the comparison from passing
    // as zero against zero.
    int locked = 0;
    for (int i = 0; i < Globals::kRosterSize; ++i) locked += !Globals::Set(s.rt.g.skinunlocked[size_t(i)]);
    ASSERT_GT(locked, 0);
    int marks = 0;
    for (const auto& t : rec.texts) marks += t.text == "?";
    EXPECT_EQ(marks, locked);
    int silhouettes = 0;
    // Compared below with "at least", because other silhouettes may be drawn in the same frame;
    // the question marks must match exactly.
    for (const auto& c : rec.calls) silhouettes += c.p.silhouette;
    EXPECT_GE(silhouettes, locked) << "every locked face drawn as a silhouette";
    for (const char* line : {"Played 3   Won 1", "Furthest team 10", "Fastest win 11:22.08",
                             "Most unhorsed 156", "RECORDS", "BACK"})
        EXPECT_NE(rec.FindText(line), nullptr) << line << " (drawn: " << [&] { std::string a; for (auto& t : rec.texts) a += t.text + "|"; return a; }() << ")";
    // Searched for as a part of a text, since the foot's line may hold other totals beside the
    // eggs.
    bool totals = false;
    for (const auto& t : rec.texts) totals |= t.text.find("148 eggs") != std::string::npos;
    EXPECT_TRUE(totals) << "the focused card's totals along the foot";
}

// Walks one kept match list through keys, pad and pointer. Choosing an entry only leaves a file
// name in keepAsked or watchFileAsked, and the test empties these between steps so that an old
// request cannot satisfy a later check.
TEST(RecordsScreen, TheKeptMatchesAlongTheFootAskToBeWatchedAndKeptByKeysPadAndPointer) {
    Sim s;
    // Five matches, newest first. list[4] must be off the foot while index 2 is clicked further
    // down, so the test holds only while kListedMatches is 3 or 4.
    const std::vector<KeptMatch> list =
        KeptList({"000005-won-11m22.08s.replay", "000004-lost-0m26.50s.kept.replay",
                  "000003-unfinished-1m02.00s.replay", "000002-lost-0m03.00s.replay", "000001-lost-0m01.00s.replay"});
    // The list arrives as an input event and not by reading a folder, so no files need to exist.
    s.rt.input.KeptListed(list);
    RecordingRenderer rec;
    s.rt.gfx = &rec;
    oIntro* in = AtTrophy(s);
    ASSERT_NE(in, nullptr);
    s.Press(vk::Enter);
    s.Step();
    ASSERT_TRUE(in->records.IsOpen());
    std::vector<std::string> ids;
    for (const FocusControl& c : in->records.Focus().Controls()) ids.push_back(c.id);
    auto has = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (int i = 0; i < kListedMatches; ++i) {
        EXPECT_TRUE(has(ListedWatchId(list[size_t(i)]))) << i;
        EXPECT_TRUE(has(ListedKeepId(list[size_t(i)]))) << i;
    }
    EXPECT_FALSE(has(ListedWatchId(list[4]))) << "only the newest few stand on the foot";
    // The file name 000005-won-11m22.08s.replay is shown without its leading zeros and with the
    // time as minutes:seconds.
    EXPECT_NE(rec.FindText("5 won 11:22.08"), nullptr) << "the match's number, result and time";
    EXPECT_NE(rec.FindText("KEPT"), nullptr) << "a kept one shows its mark";
    // Keys: down to BACK, then left onto the list, Enter asks to watch or keep.
    for (int i = 0; i < 4; ++i) {
        s.Press(vk::Down);
        s.Step();
    }
    EXPECT_EQ(s.rt.menuFocus.control.rfind("keep ", 0), 0u) << "down from the cards onto the list";
    // Bounded at six presses, so a broken focus order ends in the ASSERT below instead of looping
    // for ever.
    for (int i = 0; i < 6 && s.rt.menuFocus.control != RecordsScreen::kBack; ++i) {
        s.Press(vk::Right);
        s.Step();
    }
    ASSERT_EQ(s.rt.menuFocus.control, RecordsScreen::kBack);
    s.Press(vk::Left);
    s.Step();
    const KeptMatch second = list[1];
    EXPECT_EQ(s.rt.menuFocus.control, ListedKeepId(second));
    s.Press(vk::Enter);
    s.Step();
    // The request carries the full name, ".kept" included, of a match that is already marked as
    // kept.
    EXPECT_EQ(s.rt.keepAsked, "000004-lost-0m26.50s.kept.replay") << "the file by its name";
    EXPECT_TRUE(s.rt.watchFileAsked.empty());
    s.rt.keepAsked.clear();
    s.Press(vk::Left);
    s.Step();
    EXPECT_EQ(s.rt.menuFocus.control, ListedWatchId(second));
    // The pad's A on it.
    s.rt.input.PadAdd();
    s.rt.input.PadButtonDown(PadButton::A);
    s.Step();
    s.rt.input.PadButtonUp(PadButton::A);
    s.Step();
    EXPECT_EQ(s.rt.watchFileAsked, "000004-lost-0m26.50s.kept.replay");
    EXPECT_TRUE(in->records.IsOpen()) << "asking leaves the screen open";
    // The pointer: a click on the third's KEEP.
    s.rt.watchFileAsked.clear();
    const double W = s.rt.world.screenW, H = s.rt.world.screenH;
    const FocusRect k = ListedKeepRect(s.rt, 2);
    s.rt.input.MoveTo((k.x + k.w / 2) / W, (k.y + k.h / 2) / H);
    s.Step();
    s.rt.input.MouseDown(0);
    s.Step();
    // The log is searched while the button is still down, so the request has to come from the
    // press and not from the release.
    bool logged = false;
    for (const std::string& l : s.log) logged |= l == "records: keep 000003-unfinished-1m02.00s.replay asked for";
    EXPECT_TRUE(logged) << "the request in the log of its frame";
    s.rt.input.MouseUp(0);
    s.Step();
    EXPECT_EQ(s.rt.keepAsked, "000003-unfinished-1m02.00s.replay");
}

// With an empty list no control whose id starts with "watch " or "keep " may exist, or the focus
// could land on a match that is not there.
TEST(RecordsScreen, WithNoKeptMatchesTheFootHasOnlyBack) {
    Sim s;
    OpenTitleRecords(s.rt);
    s.Step();
    oIntro* in = s.TitleMenu();
    ASSERT_NE(in, nullptr);
    for (const FocusControl& c : in->records.Focus().Controls())
        EXPECT_TRUE(c.id.rfind("watch ", 0) != 0 && c.id.rfind("keep ", 0) != 0) << c.id;
}
