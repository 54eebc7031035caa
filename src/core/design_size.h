#pragma once

// The picture the game is laid out for, in pixels: the view of the arena and
// the screen layer in a window, the title room, the off-screen screenshots;
// full screen fits it to the display's shape.
constexpr int kDesignWidth = 1366;
constexpr int kDesignHeight = 768;
