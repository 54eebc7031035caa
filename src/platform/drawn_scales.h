#pragma once
#include <string_view>

// How large the game ever draws each image: the most screen pixels per image
// pixel any draw of it covers on a picture 768 pixels high (the design's
// height; on a taller picture every draw is that many times larger, on
// another shape no larger for the same height). Measured over the recorded
// runs of every screen (tests/replays); the test that plays them fails when
// a draw comes out larger than this, so the table follows the game.
// Below 0: not measured (draw it at the display's full resolution); 0: only
// ever multiplied into the picture, which rasterises it anew.
double LargestDrawnScale(std::string_view image);
