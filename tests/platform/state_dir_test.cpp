// The state folder's rule: XDG_STATE_HOME when it is an absolute path, else
// ~/.local/state; empty and relative values count as not set.
#include <gtest/gtest.h>

#include "platform/state_dir.h"

TEST(StateDir, XdgStateHomeWhenAbsoluteElseTheHomesLocalState) {
    struct Case {
        const char *xdg, *home, *want;
    };
    const Case cases[] = {
        {"/x/state", "/home/p", "/x/state/tiltfeather"},
        {nullptr, "/home/p", "/home/p/.local/state/tiltfeather"},
        {"", "/home/p", "/home/p/.local/state/tiltfeather"},
        {"relative/state", "/home/p", "/home/p/.local/state/tiltfeather"},
        {"./state", "/home/p", "/home/p/.local/state/tiltfeather"},
        {nullptr, nullptr, ""},
        {"", "relative", ""},
        {"/x", "", "/x/tiltfeather"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateDirFrom(c.xdg, c.home), c.want) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
}
