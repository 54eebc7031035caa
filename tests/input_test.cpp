// The input keeps each frame's events as they were fed (what a recording
// writes), and only those that change something.
#include <gtest/gtest.h>

#include "core/input.h"

namespace {
using K = InputEvent::Kind;
}

TEST(Input, EventsThatChangeNothingAreDropped) {
    Input in;
    struct Step {
        InputEvent e;
        bool kept;
    } steps[] = {
        {{K::KeyUp, 65}, false},            // not down
        {{K::KeyDown, 65}, true},           //
        {{K::KeyDown, 65}, false},          // already down (a key repeat)
        {{K::MouseUp, 0}, false},           // not held
        {{K::MouseDown, 0}, true},          //
        {{K::MouseDown, 0}, false},         //
        {{K::Pointer, 0, 0.5, 0.5}, false},  // where it already is
        {{K::Focus}, false},                // the run starts with the focus
        {{K::Blur}, true},                  //
        {{K::Blur}, false},                 //
        {{K::KeyDown, 256}, false},         // no such key
        {{K::MouseDown, 3}, false},         // no such button
        {{K::PadDown, 0}, false},           // no pad plugged in
        {{K::PadAdd}, true},                //
        {{K::PadAdd}, false},               //
        {{K::PadAxis, 1, 0, 0, 0}, false},  // at rest already
        {{K::PadAxis, 1, 0, 0, 900}, true}, //
        {{K::PadUp, 0}, false},             // not down
    };
    for (const Step& s : steps) EXPECT_EQ(in.Feed(s.e), s.kept) << int(s.e.kind) << " " << s.e.code;
    in.BeginFrame(1366, 768);
    ASSERT_EQ(in.FrameEvents().size(), 5u);
    EXPECT_TRUE(in.FrameEvents()[0] == (InputEvent{K::KeyDown, 65}));
    EXPECT_TRUE(in.FrameEvents()[2] == (InputEvent{K::Blur}));
    EXPECT_FALSE(in.Focus());
    // The next frame starts with none of them.
    in.BeginFrame(1366, 768);
    EXPECT_TRUE(in.FrameEvents().empty());
}

TEST(Input, AFrameKeepsItsEventsInOrderWithOnlyTheLastOfAPointerRun) {
    Input in;
    in.MoveTo(0.1, 0.1);
    in.MoveTo(0.2, 0.2);
    in.MouseDown(0);
    in.MoveTo(0.3, 0.3);
    in.MoveTo(0.4, 0.4);
    // A tap inside one frame: pressed this frame, not held.
    in.KeyDown(87);
    in.KeyUp(87);
    in.BeginFrame(1366, 768);
    const auto& ev = in.FrameEvents();
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_TRUE(ev[0] == (InputEvent{K::Pointer, 0, 0.2, 0.2}));
    EXPECT_TRUE(ev[1] == (InputEvent{K::MouseDown, 0}));
    EXPECT_TRUE(ev[2] == (InputEvent{K::Pointer, 0, 0.4, 0.4}));
    EXPECT_TRUE(ev[3] == (InputEvent{K::KeyDown, 87}));
    EXPECT_TRUE(ev[4] == (InputEvent{K::KeyUp, 87}));
    EXPECT_TRUE(in.Pressed(87));
    EXPECT_FALSE(in.Held(87));
    EXPECT_TRUE(in.MousePressed(0));
    EXPECT_DOUBLE_EQ(in.PointerFx(), 0.4);
}
