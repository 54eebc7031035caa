#pragma once
#include <vector>

#include "core/settings.h"

// Fitting the window to the desktop it opens on. Rectangles are in the
// desktop's coordinates (pixels; a second display's start where the first
// ends); a window's rectangle is its inside, without the frame the window
// manager draws around it.
struct DeskRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const DeskRect&) const = default;
};

// The frame's thickness on each side (0 on a desktop that draws none).
struct FrameBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
};

// A window smaller than this is not restored (the game is laid out for it),
// unless the desktop has less room.
constexpr int kSmallestWindowW = 800, kSmallestWindowH = 450;

// The largest inside whose frame fits in `usable` (the display's area without
// the desktop's panels).
DeskRect RoomInside(const DeskRect& usable, const FrameBorders& b);

// The window of a first start: the design size, or the largest rectangle of
// its shape that fits the room, centred in it.
DeskRect FirstWindow(const DeskRect& usable, const FrameBorders& b);

// `want` moved and shrunk as little as it takes for its frame to lie inside
// `usable`; grown to the smallest window where there is room for it.
DeskRect FitWindow(const DeskRect& want, const DeskRect& usable, const FrameBorders& b);

// The display a remembered place is restored on: its own when that display is
// still there, else the first.
int DisplayToRestore(const WindowPlace& place, int displays);

// Where the window opens: the remembered place fitted to the usable area of
// `usableByDisplay[DisplayToRestore]`, or a first window there.
DeskRect PlaceToOpen(const WindowPlace& place, const std::vector<DeskRect>& usableByDisplay, const FrameBorders& b);
