/*
 * Works out where the window opens. The usable area less the frame gives a room of at least 1 by
 * 1, and either the remembered rectangle is clamped into it or a new one is shaped and centred
 * there.
 */
#include "core/window_fit.h"

#include <algorithm>

#include "core/design_size.h"

DeskRect RoomInside(const DeskRect& usable, const FrameBorders& b) {
    DeskRect r;
    r.x = usable.x + b.left;
    r.y = usable.y + b.top;
    r.w = std::max(1, usable.w - b.left - b.right);
    r.h = std::max(1, usable.h - b.top - b.bottom);
    return r;
}

DeskRect FirstWindow(const DeskRect& usable, const FrameBorders& b) {
    const DeskRect room = RoomInside(usable, b);
    DeskRect r;
    // The design's shape, as large as the room allows but no larger than the design.
    r.w = std::min(kDesignWidth, room.w);
    r.h = std::min(kDesignHeight, room.h);
    // Wider than the design's shape: the height is the limit and the width is cut to match, else
    // the reverse. Whole division can give 0, hence the floor of 1.
    if (double(r.w) / r.h > double(kDesignWidth) / kDesignHeight) r.w = std::max(1, r.h * kDesignWidth / kDesignHeight);
    else r.h = std::max(1, r.w * kDesignHeight / kDesignWidth);
    r.x = room.x + (room.w - r.w) / 2;
    r.y = room.y + (room.h - r.h) / 2;
    return r;
}

DeskRect FitWindow(const DeskRect& want, const DeskRect& usable, const FrameBorders& b) {
    const DeskRect room = RoomInside(usable, b);
    DeskRect r;
    // The lower bound must not pass the upper one: in a room 700 wide it is 700, not 800.
    r.w = std::clamp(want.w, std::min(kSmallestWindowW, room.w), room.w);
    r.h = std::clamp(want.h, std::min(kSmallestWindowH, room.h), room.h);
    // Needs the final size: in a room from 0 to 1920, a window 800 wide wanted at 1500 lands at
    // 1120.
    r.x = std::clamp(want.x, room.x, room.x + room.w - r.w);
    r.y = std::clamp(want.y, room.y, room.y + room.h - r.h);
    return r;
}

int DisplayToRestore(const WindowPlace& place, int displays) {
    return place.display >= 0 && place.display < displays ? place.display : 0;
}

DeskRect PlaceToOpen(const WindowPlace& place, const std::vector<DeskRect>& usableByDisplay, const FrameBorders& b) {
    if (usableByDisplay.empty()) return DeskRect{0, 0, kDesignWidth, kDesignHeight};
    const DeskRect& usable = usableByDisplay[size_t(DisplayToRestore(place, int(usableByDisplay.size())))];
    if (!place.known) return FirstWindow(usable, b);
    return FitWindow(DeskRect{place.x, place.y, place.w, place.h}, usable, b);
}
