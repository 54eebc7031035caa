// The online screens over a real session on links in memory: a host and a
// joiner go from the title's PLAY ONLINE to the shared select screen by
// their keys, choose, and the host's START begins the joust on both.
#include <memory>
#include <string>

#include "app/online_session.h"
#include "core/vk.h"
#include "debug/online_trace.h"
#include "sim.h"
#include "support/memory_link.h"
#include "ui/online_select.h"

namespace {
// One machine: a game, its session, and the run's loop for it.
struct Machine {
    Sim sim;
    std::unique_ptr<OnlineSession> session;
    FrameReport report;
    Machine(MemoryNet& net, const std::string& name) {
        OnlineSession::Config c;
        c.name = name;
        c.sharedHashes = onlinetrace::SharedHashes;
        session = std::make_unique<OnlineSession>(net.Machine(name), c);
    }
    Runtime& rt() { return sim.rt; }
    void Frame() {
        session->Poll(rt());
        if (session->BeforeFrame(rt())) {
            RunFrame(rt(), report);
            session->AfterFrame(rt(), report);
        }
    }
};

void Frames(MemoryNet& net, Machine& a, Machine& b, int n = 1) {
    for (int i = 0; i < n; ++i) {
        a.Frame();
        b.Frame();
        net.Tick();
    }
}

// A key pressed on one machine for a frame, let go the next (both run).
void Tap(MemoryNet& net, Machine& m, Machine& other, int key) {
    m.rt().input.KeyDown(key);
    Frames(net, m, other);
    m.rt().input.KeyUp(key);
    Frames(net, m, other);
}

void TitleMenu(Machine& m) {
    m.rt().world.EnterRoom("start");
    m.rt().input.MouseDown(0);
    for (int i = 0; i < 3; ++i) m.Frame();
    m.rt().input.MouseUp(0);
    for (int i = 0; i < 400 && !m.rt().world.First<oIntro>()->animdone; ++i) m.Frame();
    m.Frame();
}
}  // namespace

TEST(OnlineScreensWithASession, FromTheTitleToTheJoustByKeys) {
    MemoryNet net;
    Machine host(net, "host"), ada(net, "ada");
    TitleMenu(host);
    TitleMenu(ada);
    // Host: Left to PLAY ONLINE, Enter, Enter on HOST.
    for (int k : {vk::Left, vk::Enter, vk::Enter}) Tap(net, host, ada, k);
    EXPECT_EQ(host.rt().online.role, OnlineRole::Host) << host.rt().online.status;
    // Ada: the same way to the menu, the host's name typed, Enter joins.
    for (int k : {vk::Left, vk::Enter}) Tap(net, ada, host, k);
    for (char c : std::string("host")) ada.rt().input.Typed(c);
    Frames(net, ada, host);
    Tap(net, ada, host, vk::Enter);
    Frames(net, host, ada, 10);
    for (Machine* m : {&host, &ada}) {
        EXPECT_EQ(m->rt().online.phase, OnlinePhase::Lobby) << m->rt().online.status;
        EXPECT_EQ(m->rt().world.Room(), kOnlineSelectRoom);
        EXPECT_EQ(m->rt().online.seatCount, 2);
    }
    // Each is ready with its last character; the host's START is then there.
    host.rt().g.lastskin1 = 0;
    ada.rt().g.lastskin1 = 1;
    Tap(net, host, ada, vk::Enter);
    Tap(net, ada, host, vk::Enter);
    Frames(net, host, ada, 10);
    ASSERT_TRUE(host.rt().online.seats[0].ready && host.rt().online.seats[1].ready) << host.rt().online.status;
    EXPECT_EQ(host.rt().online.seats[1].skin, 1);
    Tap(net, host, ada, vk::Down);
    EXPECT_EQ(host.rt().menuFocus.control, oOnlineSelect::kStart);
    Tap(net, host, ada, vk::Enter);
    Frames(net, host, ada, 10);
    for (Machine* m : {&host, &ada}) {
        EXPECT_EQ(m->rt().online.phase, OnlinePhase::Playing) << m->rt().online.status;
        EXPECT_NE(m->session->Match(), nullptr);
    }
}
