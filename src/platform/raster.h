#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "core/sprites.h"

// One image frame rasterised: its pixels and what the drawing needs to know
// of them. A frame with a wide transparent margin keeps only the part that
// shows (plus one clear pixel all round, so that smooth scaling samples the
// same neighbours as the whole frame would): drawing it fills less.
struct Raster {
    SDL_Surface* surface = nullptr;  // BGRA32 when cut, else RGBA32; null on failure
    int fullW = 0, fullH = 0;        // the whole frame, texture pixels
    int x = 0, y = 0;                // where `surface` sits in the whole frame
    bool opaque = false;             // every pixel fully opaque
    // For a large frame that is mostly clear (clouds on a clear sky): the
    // rectangles of `surface` that hold anything, row by row of cells;
    // drawing only these fills a fraction of the frame. Empty: draw it whole.
    std::vector<SDL_Rect> parts;
};

// Rasterises a frame at `scale` texture pixels per image pixel (any thread:
// it touches no renderer). `trim` (frames for the GL renderer) allows the
// margin to be cut and gives the GL renderer's own pixel layout. A placeholder
// gets a marked stand-in. On failure the surface is null and `error` says why.
Raster RasterFrame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error);
// Every pixel white, keeping the opacity: the frame's silhouette, tinted when drawn.
void MakeSilhouette(SDL_Surface* s);
