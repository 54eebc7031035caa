// The links in memory that the online tests run their machines over: the
// delay and loss they are asked for, Control kept whole and in order, and a
// killed machine seen leaving when it should.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_link.h"

namespace {
// Events pile up in the order they were polled: a second From on the same object appends, and
// Count looks at everything gathered so far. Tests that care about one moment use a fresh Heard
// for it.
struct Heard {
    std::vector<NetEvent> events;
    // Everything that can be polled now.
    void From(NetLink& l) {
        NetEvent e;
        while (l.Poll(e)) events.push_back(e);
    }
    int Count(NetEvent::Kind k) const {
        int n = 0;
        // Each comparison adds 0 or 1.
        for (const NetEvent& e : events) n += e.kind == k;
        return n;
    }
};

void Send(NetLink& l, int peer, NetChannel ch, uint8_t value) { l.Send(peer, ch, &value, 1); }

// A host and `joins` machines, connected (the events of connecting polled away).
struct Rig {
    // Declared before the links, so it is destroyed after them. The fixed seed makes the loss and
    // jitter set later the same on each run.
    MemoryNet net{7};
    std::unique_ptr<NetLink> host;
    std::vector<std::unique_ptr<NetLink>> joins;
    std::string error;

    // Machines are named m0, m1 and so on, and join in that order; the tests count on the host
    // knowing m0 as peer 0 and m1 as peer 1. The delay has to be set before anyone joins, since
    // connecting takes it too.
    explicit Rig(int delay, int joins_ = 2) {
        net.delayTicks = delay;
        host = net.Machine("host").Host(kDefaultNetPort, 3, error);
        for (int j = 0; j < joins_; ++j)
            joins.push_back(net.Machine("m" + std::to_string(j)).Join("host", kDefaultNetPort, error));
        // With a delay of 0 this runs no tick at all, and the Connected events must already be
        // there to poll.
        for (int t = 0; t < delay; ++t) net.Tick();
        Heard h;
        h.From(*host);
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(h.Count(NetEvent::Kind::Connected), joins_);
        for (auto& j : joins) {
            Heard hj;
            hj.From(*j);
            EXPECT_EQ(hj.Count(NetEvent::Kind::Connected), 1);
        }
    }
};
}  // namespace

TEST(MemoryLink, ConnectingAndEachDatagramTakeTheDelay) {
    MemoryNet net;
    net.delayTicks = 3;
    std::string error;
    auto host = net.Machine("host").Host(kDefaultNetPort, 2, error);
    auto join = net.Machine("ada").Join("host", kDefaultNetPort, error);
    ASSERT_TRUE(host && join) << error;
    // Polling comes before each tick, so nothing may show after 0, 1 or 2 ticks; the third tick
    // makes both Connected events ready.
    for (int t = 0; t < 3; ++t) {
        Heard early;
        early.From(*host);
        early.From(*join);
        EXPECT_TRUE(early.events.empty()) << "tick " << t;
        net.Tick();
    }
    NetEvent e;
    ASSERT_TRUE(host->Poll(e));
    EXPECT_EQ(e.kind, NetEvent::Kind::Connected);
    // The host's number for the joiner is read from the event, while a joiner knows its host as
    // peer 0.
    const int peer = e.peer;
    ASSERT_TRUE(join->Poll(e));
    EXPECT_EQ(e.kind, NetEvent::Kind::Connected);
    EXPECT_EQ(e.peer, 0);
    EXPECT_EQ(join->Address(0), "host:" + std::to_string(kDefaultNetPort));
    // rfind from position 0 matches only at the start, so this checks the name and leaves the
    // joiner's port open.
    EXPECT_EQ(host->Address(peer).rfind("ada:", 0), 0u);
    // Three ticks there and three back.
    EXPECT_DOUBLE_EQ(host->RoundTripMs(peer), 6 * net.msPerTick);

    Send(*join, 0, NetChannel::Input, 1);
    Send(*join, 0, NetChannel::Control, 2);
    for (int t = 0; t < 3; ++t) {
        EXPECT_FALSE(host->Poll(e));
        net.Tick();
    }
    Heard h;
    h.From(*host);
    ASSERT_EQ(h.events.size(), 2u);
    EXPECT_EQ(h.events[0].channel, NetChannel::Input);
    EXPECT_EQ(h.events[0].data, std::vector<uint8_t>{1});
    EXPECT_EQ(h.events[1].channel, NetChannel::Control);
    EXPECT_EQ(h.events[1].peer, peer);

    // Empty, too long, or to no peer: refused, never sent.
    const std::vector<uint8_t> big(kMaxNetPacketBytes + 1, 0);
    // One byte over the limit is the smallest length that must be refused.
    join->Send(0, NetChannel::Control, big.data(), big.size());
    join->Send(0, NetChannel::Input, big.data(), 0);
    Send(*join, 5, NetChannel::Control, 1);
    join->Flush();
    // The net totals the refusals of all links, while each link counts its own, so the host stays
    // at 0.
    EXPECT_EQ(net.counts.refused, 3);
    EXPECT_EQ(join->Refused(), 3);
    EXPECT_EQ(host->Refused(), 0);
    // Five ticks outlast the delay of 3, so anything wrongly sent would have arrived by now.
    for (int t = 0; t < 5; ++t) net.Tick();
    EXPECT_FALSE(host->Poll(e));
}

TEST(MemoryLink, LossTakesInputAloneAndControlKeepsItsOrder) {
    // Loss and jitter are switched on only after the rig has connected, so they cannot disturb the
    // joining.
    Rig rig(2, 1);
    rig.net.lossPercent = 30;
    rig.net.jitterTicks = 4;
    constexpr int kEach = 2000;
    Heard h;
    for (int i = 0; i < kEach; ++i) {
        Send(*rig.joins[0], 0, NetChannel::Input, uint8_t(i));
        Send(*rig.joins[0], 0, NetChannel::Control, uint8_t(i));
        rig.net.Tick();
        h.From(*rig.host);
    }
    // The tick sits in the loop's step, so each round polls first and then moves time on, letting
    // the last delayed datagrams in before counting.
    for (int t = 0; t < 10; ++t, rig.net.Tick()) h.From(*rig.host);
    int input = 0, control = 0, overtaken = 0;
    uint8_t last = 0;
    for (const NetEvent& e : h.events) {
        ASSERT_EQ(e.kind, NetEvent::Kind::Received);
        if (e.channel == NetChannel::Control) {
            // The expected byte wraps at 256 just as the sent one does. One Control datagram
            // missing or out of place breaks the match.
            EXPECT_EQ(e.data[0], uint8_t(control++));
        } else {
            ++input;
            // Unsigned bytes make this work across the wrap: with newest 1, an arriving 255 gives
            // 2, so it was overtaken; with newest 255, an arriving 1 gives 254, so it is newer and
            // becomes the newest. The window of 8 is wider than the 4 ticks of jitter at one Input
            // datagram a tick.
            const uint8_t back = uint8_t(last - e.data[0]);  // how far behind the newest so far
            overtaken += back >= 1 && back <= 8;
            if (back == 0 || back > 8) last = e.data[0];
        }
    }
    EXPECT_EQ(control, kEach);
    // About 1400 of 2000, give or take 100.
    EXPECT_NEAR(input, kEach * 70 / 100, kEach / 20);
    // Exact, unlike the line above: each Input datagram either arrived or was counted lost, and
    // Control adds nothing to the count.
    EXPECT_EQ(rig.net.counts.lost, kEach - input);
    EXPECT_GT(overtaken, 0);  // the jitter lets Input datagrams pass each other
}

TEST(MemoryLink, TheSameSeedLosesTheSameDatagrams) {
    // Builds a whole net from the seed and returns the bytes that got through, in order of
    // arrival, so two runs can be compared datagram by datagram.
    auto run = [](uint64_t seed) {
        MemoryNet net(seed);
        net.lossPercent = 50;
        std::string error;
        auto host = net.Machine("h").Host(1, 1, error);
        auto join = net.Machine("j").Join("h", 1, error);
        std::vector<uint8_t> got;
        NetEvent e;
        for (int i = 0; i < 200; ++i) {
            Send(*join, 0, NetChannel::Input, uint8_t(i));
            net.Tick();
            while (host->Poll(e))
                if (e.kind == NetEvent::Kind::Received) got.push_back(e.data[0]);
        }
        return got;
    };
    EXPECT_EQ(run(3), run(3));
    EXPECT_NE(run(3), run(4));
}

TEST(MemoryLink, AKilledMachineIsSeenLeavingAfterTheTicksGiven) {
    Rig rig(2);
    Send(*rig.joins[1], 0, NetChannel::Control, 9);  // on the way when it stops: it still arrives
    // Flushed before the kill, because what is sent after it must not get out.
    rig.joins[1]->Flush();
    rig.net.Kill("m1", 5);
    Send(*rig.joins[1], 0, NetChannel::Control, 10);  // never leaves the dead machine
    Send(*rig.host, 0, NetChannel::Control, 1);       // the live one still hears the host
    std::vector<Heard> host(8), join0(8), join1(8);
    // The tick comes first, so index t holds what was heard after t + 1 ticks. With a delay of 2
    // the 9 lands at index 1, and a departure after 5 ticks lands at index 4.
    for (int t = 0; t < 8; ++t) {
        rig.net.Tick();
        Send(*rig.host, 1, NetChannel::Control, 2);   // into the void
        host[size_t(t)].From(*rig.host);
        join0[size_t(t)].From(*rig.joins[0]);
        join1[size_t(t)].From(*rig.joins[1]);
    }
    for (int t = 0; t < 8; ++t) {
        // The bool compares as 1 or 0: exactly one Disconnected on the fifth tick and none on the
        // others.
        EXPECT_EQ(host[size_t(t)].Count(NetEvent::Kind::Disconnected), t == 4) << "tick " << t;
        // The dead machine's own link reports the end on the same tick as the host.
        EXPECT_EQ(join1[size_t(t)].Count(NetEvent::Kind::Disconnected), t == 4) << "tick " << t;
        EXPECT_EQ(join1[size_t(t)].Count(NetEvent::Kind::Received), 0);
        EXPECT_EQ(join0[size_t(t)].Count(NetEvent::Kind::Disconnected), 0);
    }
    ASSERT_EQ(host[1].Count(NetEvent::Kind::Received), 1);
    EXPECT_EQ(host[1].events[0].data[0], 9);
    EXPECT_EQ(join0[1].Count(NetEvent::Kind::Received), 1);
    EXPECT_EQ(host[4].events.back().peer, 1);

    // Brought back, it joins again as a new connection.
    std::string error;
    // While the machine is dead, Join gives back no link.
    EXPECT_FALSE(rig.net.Machine("m1").Join("host", kDefaultNetPort, error));
    rig.net.Revive("m1");
    auto again = rig.net.Machine("m1").Join("host", kDefaultNetPort, error);
    ASSERT_TRUE(again) << error;
    rig.net.Tick();
    rig.net.Tick();
    Heard h, j;
    h.From(*rig.host);
    j.From(*again);
    EXPECT_EQ(h.Count(NetEvent::Kind::Connected), 1);
    EXPECT_EQ(j.Count(NetEvent::Kind::Connected), 1);
}

TEST(MemoryLink, DroppingEndingAndTheWaysAJoinFails) {
    Rig rig(1);
    // A drop comes after what was sent before it; the dropped side's sends go nowhere.
    Send(*rig.host, 0, NetChannel::Control, 7);
    rig.host->Drop(0);
    Send(*rig.joins[0], 0, NetChannel::Control, 1);
    rig.net.Tick();
    Heard j;
    j.From(*rig.joins[0]);
    // Both arrive on the same tick, so their order in the list is what shows that the drop did not
    // overtake the 7.
    ASSERT_EQ(j.events.size(), 2u);
    EXPECT_EQ(j.events[0].kind, NetEvent::Kind::Received);
    EXPECT_EQ(j.events[1].kind, NetEvent::Kind::Disconnected);
    // A link closed is a drop for the other side.
    rig.joins[1].reset();
    rig.net.Tick();
    Heard h;
    h.From(*rig.host);
    // A single event also shows that the host hears nothing of its own Drop, nor the byte peer 0
    // sent after it.
    ASSERT_EQ(h.events.size(), 1u);
    EXPECT_EQ(h.events[0].kind, NetEvent::Kind::Disconnected);
    EXPECT_EQ(h.events[0].peer, 1);

    std::string error;
    // An unknown name fails at once with no link. A known machine with nobody on the port, as
    // below, gives a link that later reports Disconnected.
    EXPECT_FALSE(rig.net.Machine("x").Join("nowhere", 1, error));
    EXPECT_EQ(error, "no machine is called nowhere");
    EXPECT_FALSE(rig.net.Machine("host").Host(kDefaultNetPort, 2, error));
    EXPECT_EQ(error, "port 27960 is in use");
    // Nobody on that port, or a full host: the attempt ends after the way there and back.
    auto small = rig.net.Machine("small").Host(5, 1, error);
    // Takes the only connection, so the next to join finds the host full.
    auto first = rig.net.Machine("a").Join("small", 5, error);
    auto second = rig.net.Machine("b").Join("small", 5, error);
    auto none = rig.net.Machine("c").Join("small", 6, error);
    rig.net.Tick();
    rig.net.Tick();
    Heard a, b, c;
    a.From(*first);
    b.From(*second);
    c.From(*none);
    EXPECT_EQ(a.Count(NetEvent::Kind::Connected), 1);
    EXPECT_EQ(b.Count(NetEvent::Kind::Disconnected), 1);
    EXPECT_EQ(c.Count(NetEvent::Kind::Disconnected), 1);
}

TEST(MemoryLink, ASearchFindsTheHostsOnItsPort) {
    Rig rig(0, 1);
    std::string error;
    auto other = rig.net.Machine("other").Host(kDefaultNetPort, 1, error);
    auto elsewhere = rig.net.Machine("far").Host(1234, 1, error);
    // The announced values are passed on as given: 2 is found although this host was opened for
    // one connection. A host that announces nothing is listed under its machine's name with its
    // free connections.
    other->Announce("Ada's joust", 2, true);
    auto search = rig.net.Machine("m9").Search(kDefaultNetPort, error);
    ASSERT_TRUE(search);
    // The host on port 1234 must be absent, and the order counts in this comparison.
    const std::vector<FoundHost> expected = {
        {"host:27960", "host", 2, false},  // three connections, one taken
        {"other:27960", "Ada's joust", 2, true},
    };
    EXPECT_EQ(search->Poll(), expected);
}

TEST(MemoryLink, AMachineKilledLongAgoHoldsBackNoOtherConnection) {
    Rig rig(1);
    // The far-off departure is now pending on the host. If arrivals waited in one line behind it,
    // the 5 from m0 would not show within two ticks.
    rig.net.Kill("m1", 100000);  // seen leaving much later
    Send(*rig.joins[0], 0, NetChannel::Control, 5);
    rig.net.Tick();
    rig.net.Tick();
    NetEvent e;
    // The first event polled must be the 5 itself, with nothing about m1 ahead of it.
    ASSERT_TRUE(rig.host->Poll(e));
    EXPECT_EQ(e.kind, NetEvent::Kind::Received);
    EXPECT_EQ(e.peer, 0);
    EXPECT_EQ(e.data, std::vector<uint8_t>{5});
}
