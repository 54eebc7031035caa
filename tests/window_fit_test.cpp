// The window fitted to the desktop: the first window as large as the free
// area lets the design be, a remembered place restored and kept inside the
// desktop there is now, on its own display while that display is there.
#include <gtest/gtest.h>

#include "core/window_fit.h"

namespace {
// A 1366 x 768 laptop with a 30 px panel at the bottom, and a window
// manager's frame of a 20 px title bar and thin edges.
const DeskRect kLaptop{0, 0, 1366, 738};
const FrameBorders kFrame{20, 1, 5, 1};

// The frame around an inside lies within `area`.
bool FrameInside(const DeskRect& r, const FrameBorders& b, const DeskRect& area) {
    return r.x - b.left >= area.x && r.y - b.top >= area.y && r.x + r.w + b.right <= area.x + area.w &&
           r.y + r.h + b.bottom <= area.y + area.h;
}
}  // namespace

TEST(WindowFit, TheFirstWindowFitsTheFreeAreaWithItsFrame) {
    struct Case {
        DeskRect usable;
        FrameBorders frame;
        DeskRect want;
    };
    const Case cases[] = {
        // The laptop: the design's shape, 713 high to leave the frame and the panel room.
        {kLaptop, kFrame, {49, 20, 1268, 713}},
        // A large display: the design size, centred.
        {{0, 0, 1920, 1050}, kFrame, {277, 148, 1366, 768}},
        // No window manager and no panel: the whole display.
        {{0, 0, 1366, 768}, {}, {0, 0, 1366, 768}},
        // A tall, narrow free area: the width sets the size.
        {{0, 32, 800, 1000}, {}, {0, 307, 800, 449}},
        // A second display to the right, with a panel on its left.
        {{1966, 0, 1854, 1080}, {}, {2210, 156, 1366, 768}},
    };
    for (const Case& c : cases) {
        DeskRect r = FirstWindow(c.usable, c.frame);
        EXPECT_EQ(r, c.want) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_TRUE(FrameInside(r, c.frame, c.usable));
    }
}

TEST(WindowFit, ARememberedPlaceIsKeptInsideTheDesktopThereIsNow) {
    struct Case {
        const char* what;
        DeskRect was, want;
    };
    const Case cases[] = {
        {"a place that fits stays", {300, 120, 900, 560}, {300, 120, 900, 560}},
        {"off the right and bottom edges: moved in", {1000, 600, 900, 560}, {465, 173, 900, 560}},
        {"off the top left: moved in", {-500, -40, 900, 560}, {1, 20, 900, 560}},
        {"larger than the desktop: shrunk to it", {0, 0, 2560, 1440}, {1, 20, 1364, 713}},
        {"smaller than the game is laid out for: grown", {10, 30, 320, 200}, {10, 30, 800, 450}},
    };
    for (const Case& c : cases) {
        DeskRect r = FitWindow(c.was, kLaptop, kFrame);
        EXPECT_EQ(r, c.want) << c.what << ": " << r.x << "," << r.y << " " << r.w << "x" << r.h;
        EXPECT_TRUE(FrameInside(r, kFrame, kLaptop)) << c.what;
    }
    // A desktop smaller than the smallest window: the desktop wins.
    DeskRect r = FitWindow({0, 0, 900, 600}, {0, 0, 640, 400}, {});
    EXPECT_EQ(r, (DeskRect{0, 0, 640, 400}));
}

TEST(WindowFit, TheWindowOpensOnTheDisplayItWasOnWhileThatDisplayIsThere) {
    const std::vector<DeskRect> two = {{0, 0, 1366, 738}, {1366, 0, 1920, 1080}};
    const std::vector<DeskRect> one = {two[0]};
    WindowPlace onSecond{true, 1500, 100, 1000, 600, 1};
    EXPECT_EQ(DisplayToRestore(onSecond, 2), 1);
    EXPECT_EQ(PlaceToOpen(onSecond, two, {}), (DeskRect{1500, 100, 1000, 600}));
    // The second display unplugged: the window comes to the first, whole.
    EXPECT_EQ(DisplayToRestore(onSecond, 1), 0);
    DeskRect r = PlaceToOpen(onSecond, one, kFrame);
    EXPECT_TRUE(FrameInside(r, kFrame, one[0])) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_EQ(r.w, 1000);
    // No place yet: a first window on the first display.
    EXPECT_EQ(PlaceToOpen(WindowPlace{}, two, kFrame), FirstWindow(two[0], kFrame));
}
