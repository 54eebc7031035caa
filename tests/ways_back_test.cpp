// The ways back a keyboard player has: Escape and Backspace leave the select
// screen as BACK does, Escape on the title brings the focus to QUIT, and the
// pause leads to the title with the same save as BACK. And the buttons that
// would do nothing (the links of a build that names no page) are not there.
#include <functional>

#include "core/vk.h"
#include "match/victory.h"
#include "recording_renderer.h"
#include "roster/save.h"
#include "sim.h"
#include "ui/title.h"

namespace {
void Tap(Sim& s, int key) {
    s.Press(key);
    s.Step();
}

bool HasControl(const std::vector<FocusControl>& list, const std::string& id) {
    for (const FocusControl& c : list)
        if (c.id == id) return true;
    return false;
}

int SavesLogged(const Sim& s) {
    int n = 0;
    for (const std::string& l : s.log) n += l == "saving...";
    return n;
}
}  // namespace

TEST(WaysBack, EscapeAndBackspaceLeaveTheSelectScreenAsBackDoes) {
    struct Case {
        const char* what;
        std::function<void(Sim&)> back;
    };
    const Case cases[] = {
        {"Escape", [](Sim& s) { Tap(s, vk::Escape); }},
        {"Backspace", [](Sim& s) { Tap(s, vk::Backspace); }},
        {"the pad's B", [](Sim& s) {
             s.rt.input.PadButtonDown(PadButton::B);
             s.Step();
             s.rt.input.PadButtonUp(PadButton::B);
             s.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim s(true);
        s.rt.input.PadAdd();
        s.Enter();
        s.Step(3);
        s.rt.g.skinunlocked[5] = 1;  // progress that BACK's save writes
        const int saves = SavesLogged(s);
        c.back(s);
        EXPECT_EQ(s.rt.world.Room(), "start");
        EXPECT_FALSE(Globals::Set(s.rt.g.pause));
        EXPECT_EQ(SavesLogged(s), saves + 1);
        EXPECT_EQ(s.files.Read(kSaveFile).text, SaveText(s.rt));
    }
}

TEST(WaysBack, EscapeOnTheTitleBringsTheFocusToQuit) {
    Sim s;
    ASSERT_NE(s.TitleMenu(), nullptr);
    s.Step();
    ASSERT_EQ(s.rt.menuFocus.control, "PLAY");
    s.sounds.clear();
    Tap(s, vk::Escape);
    EXPECT_EQ(s.rt.menuFocus.control, "QUIT");
    EXPECT_TRUE(s.rt.menuFocus.lit);
    EXPECT_EQ(s.Count("snMenuClick"), 1) << "the move clicks as any other";
    EXPECT_FALSE(s.rt.quit) << "Escape alone never quits";
    Tap(s, vk::Escape);
    EXPECT_EQ(s.rt.menuFocus.control, "QUIT");
    EXPECT_FALSE(s.rt.quit);
    Tap(s, vk::Enter);
    EXPECT_TRUE(s.rt.quit);
}

TEST(WaysBack, ThePauseLeadsToTheTitleWithTheSaveOfBack) {
    struct Case {
        const char* what;
        std::function<void(Sim&)> use;
    };
    const Case cases[] = {
        // RESUME, then the cog, then the title's shield: Tab steps along the pause's row.
        {"keys", [](Sim& s) {
             Tap(s, vk::Tab);
             Tap(s, vk::Tab);
             EXPECT_EQ(s.rt.menuFocus.control, "title");
             Tap(s, vk::Enter);
         }},
        {"pointer", [](Sim& s) {
             const FocusControl* c = s.GameObj()->focus.Find("title");
             ASSERT_NE(c, nullptr);
             s.rt.input.MoveTo((c->hit.x + c->hit.w / 2) / s.rt.world.screenW,
                               (c->hit.y + c->hit.h / 2) / s.rt.world.screenH);
             s.Step();
             EXPECT_TRUE(s.GameObj()->pausetitlelit) << "lit under the pointer";
             s.rt.input.MouseDown(0);
             s.Step();
             s.rt.input.MouseUp(0);
             s.Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim s(false);
        s.rt.input.MoveTo(0.5, 0.02);  // the pointer off every button
        s.Enter();
        s.Step(3);
        Tap(s, vk::Escape);
        ASSERT_TRUE(Globals::Set(s.rt.g.pause));
        ASSERT_EQ(s.rt.menuFocus.control, "resume");
        s.rt.g.skinunlocked[6] = 1;
        const int saves = SavesLogged(s);
        c.use(s);
        EXPECT_EQ(s.rt.world.Room(), "start");
        EXPECT_FALSE(Globals::Set(s.rt.g.pause)) << "the title is not paused";
        EXPECT_EQ(SavesLogged(s), saves + 1);
        EXPECT_EQ(s.files.Read(kSaveFile).text, SaveText(s.rt));
    }
}

TEST(WaysBack, LinksWithoutAnAddressAreNotThereAndTakeNoFocus) {
    struct Case {
        const char* what;
        std::string store, composer;
    };
    const Case cases[] = {{"no address (the default build)", "", ""},
                          {"a store page and a composer's page", "https://example.org/store", "https://example.org/c"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The title: only the links that open something are focus controls.
        {
            Sim s;
            s.rt.urls = {};
            s.rt.urls.store = c.store;
            s.rt.urls.composer = c.composer;
            ASSERT_NE(s.TitleMenu(), nullptr);
            s.Step();
            const auto& list = s.rt.world.First<oIntro>()->focus.Controls();
            EXPECT_EQ(HasControl(list, "store"), !c.store.empty());
            EXPECT_EQ(HasControl(list, "composer"), !c.composer.empty());
            EXPECT_FALSE(HasControl(list, "social"));
            EXPECT_FALSE(HasControl(list, "portal"));
            EXPECT_EQ(s.rt.world.Count<oLink>(), int(!c.store.empty()) + int(!c.composer.empty()));
            // The strip the link icons stand on is drawn only with a link to show.
            RecordingRenderer rec;
            s.rt.gfx = &rec;
            s.Step();
            EXPECT_EQ(rec.Find(SPR(sLinks)) != nullptr, !c.store.empty() || !c.composer.empty());
            s.rt.gfx = &s.gfx;
        }
        // The victory: two buttons, balanced about the middle, without a store page.
        {
            Sim s(false);
            s.rt.urls = {};
            s.rt.urls.store = c.store;
            s.rt.input.MoveTo(0.02, 0.02);
            s.Enter();
            s.Step(3);
            Win(*s.GameObj());
            for (int i = 0; i < 1300 && s.rt.menuFocus.screen != "victory"; ++i) s.Step();
            ASSERT_EQ(s.rt.menuFocus.screen, "victory");
            const auto& list = s.GameObj()->focus.Controls();
            EXPECT_EQ(HasControl(list, "store_page"), !c.store.empty());
            ASSERT_GE(list.size(), 2u);
            EXPECT_EQ(list.back().id, "watch") << "WATCH follows the buttons";
            if (c.store.empty()) {
                ASSERT_EQ(list.size(), 3u);
                const double mid = s.rt.world.screenW / 2;
                EXPECT_DOUBLE_EQ((list[0].hit.x + list[1].hit.x + list[1].hit.w) / 2, mid) << "the pair stays centred";
                Tap(s, vk::Right);
                Tap(s, vk::Right);
                EXPECT_EQ(s.rt.menuFocus.control, "watch") << "no store page between the pair and WATCH";
                Tap(s, vk::Right);
                EXPECT_EQ(s.rt.menuFocus.control, "watch") << "nothing beyond WATCH";
            }
        }
    }
}
