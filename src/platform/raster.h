#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include "core/sprites.h"

// A band of a frame whose colour changes only from its top edge to its bottom
// edge, evenly (a sky's gradient): drawn as a quad coloured at its corners, it
// needs no texture sampling. The colours are the frame's smooth-scaled colour
// at each edge.
struct Shade {
    SDL_Rect r;  // in the frame's texture pixels
    SDL_Color top, bottom;
};

// One image frame rasterised: its pixels and what the drawing needs to know
// of them. A frame with a wide transparent margin keeps only the part that
// shows (plus one clear pixel all round, so that smooth scaling samples the
// same neighbours as the whole frame would): drawing it fills less.
struct Raster {
    SDL_Surface* surface = nullptr;  // BGRA32 when cut, else RGBA32; null on failure
    int fullW = 0, fullH = 0;        // the whole frame, texture pixels
    int x = 0, y = 0;                // where `surface` sits in the whole frame
    bool opaque = false;             // every pixel fully opaque
    // For a large frame that is mostly clear or even (clouds on a clear
    // sky, a sky's gradient): the rectangles of `surface` that need its
    // texture, row by row of cells, and the bands of colour; between them
    // they cover every pixel that is not clear, and drawing them fills and
    // samples a fraction of the frame. Both empty: draw it whole.
    std::vector<SDL_Rect> parts;
    std::vector<Shade> shades;
    // Rectangles of `surface` (GL frames of some size only) where every
    // pixel, and every pixel smooth scaling reads beside them, is opaque:
    // drawn at full opacity, the frame hides whatever is under them.
    std::vector<SDL_Rect> solid;
};

// Rasterises a frame at `scale` texture pixels per image pixel (any thread:
// it touches no renderer). `trim` (frames for the GL renderer) allows the
// margin to be cut and gives the GL renderer's own pixel layout. A placeholder
// gets a marked stand-in. On failure the surface is null and `error` says why.
Raster RasterFrame(const SpriteInfo& s, int frame, double scale, bool trim, std::string& error);
// Every pixel white, keeping the opacity: the frame's silhouette, tinted when drawn.
void MakeSilhouette(SDL_Surface* s);
