#pragma once

struct Runtime;

// The one place that says how the game's layouts meet a picture of any shape.
//
// Screen space: the 1366 x 768 design space scaled as a whole until it fits
// the picture, then widened or heightened to the picture's shape. So a
// layout written for 1366 x 768 keeps its size in letters and images on
// every shape; a position measured from the screen's left, right, top,
// bottom or middle stays at that edge or middle of the picture.
struct ScreenSize {
    double w = 0, h = 0;
};

// The screen space for a picture of pictureW x pictureH (any unit: only its
// shape counts). Never narrower than 1366 nor lower than 768; whole units.
ScreenSize ScreenSpaceFor(double pictureW, double pictureH);

// The size the game's picture has now: the display's when full screen, the
// window's otherwise (as the input last heard of it; a headless window's is
// what the game asked for).
void PictureSize(const Runtime& rt, int& w, int& h);

// The picture's width over its height.
double PictureAspect(const Runtime& rt);

// Sets the world's screen space from the picture as it is now. Every frame
// begins with it, and a switch to or from full screen applies it at once.
void FitScreenToPicture(Runtime& rt);

// A position anchored to an edge of the screen space: `from` design pixels
// in from that edge (the design layout's own distance from it).
double FromRight(const Runtime& rt, double from);
double FromBottom(const Runtime& rt, double from);
// The design layout's x or y moved with the screen's middle.
double CentredX(const Runtime& rt, double designX);
double CentredY(const Runtime& rt, double designY);
