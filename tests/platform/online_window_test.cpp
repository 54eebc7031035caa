// The windowed game's online loop hands the window's events on each frame:
// offline they reach the game as they always did, and a key pressed while a
// session starts is let go where it went down.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/headless_game.h"
#include "core/frame.h"
#include "core/vk.h"
#include "platform/online_window.h"

namespace {
void Frame(HeadlessGame& g, OnlineWindow& w) {
    FrameReport report;
    ASSERT_TRUE(w.BeforeFrame(g.rt)) << "nothing waits without a match";
    RunFrame(g.rt, report);
    w.AfterFrame(g.rt, report);
}
}  // namespace

TEST(OnlineWindow, TheWindowsEventsReachTheGameBeforeTheFrame) {
    HeadlessGame g;
    std::string error;
    ASSERT_TRUE(g.Prepare(1, error)) << error;
    Options o;
    OnlineWindow w(o, g.rt);
    g.rt.world.EnterRoom("start");
    w.Events().KeyDown(vk::Enter);
    Frame(g, w);
    EXPECT_TRUE(g.rt.input.Pressed(vk::Enter));
    // A session begins (asked from the title) while the key is down: its letting go still arrives.
    g.rt.online.ask.host = true;
    g.rt.online.ask.port = uint16_t(47000 + ::getpid() % 1000);  // a port of this test's own
    Frame(g, w);
    ASSERT_TRUE(g.rt.online.Active()) << g.rt.online.status;
    w.Events().KeyUp(vk::Enter);
    Frame(g, w);
    EXPECT_FALSE(g.rt.input.Held(vk::Enter));
    w.Events().KeyDown(vk::Enter);
    Frame(g, w);
    EXPECT_TRUE(g.rt.input.Pressed(vk::Enter)) << "pressed again";
    // The pointer and a typed character come through too.
    w.Events().MoveTo(0.25, 0.75);
    w.Events().Typed('7');
    Frame(g, w);
    EXPECT_DOUBLE_EQ(g.rt.input.PointerFx(), 0.25);
    bool typed = false;
    for (const InputEvent& e : g.rt.input.FrameEvents()) typed = typed || (e.kind == InputEvent::Kind::Text && e.code == '7');
    EXPECT_TRUE(typed);
}
