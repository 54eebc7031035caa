// Rasterises SVG files exactly as the game does (SDL_image's built-in SVG
// rasteriser) and lays them out on one PNG contact sheet for review.
// usage: svgsheet OUT.png SCALE FILE.svg [FILE.svg ...]
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Makes two passes over the loaded images: the first only adds up rows to find the sheet's size,
// the second draws. Both must use the same wrap test, padding and row heights, or images would
// land outside the sheet.
int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: svgsheet OUT.png SCALE FILE.svg...\n");
        return 2;
    }
    double scale = std::atof(argv[2]);
    std::vector<SDL_Surface*> imgs;
    for (int i = 3; i < argc; ++i) {
        SDL_RWops* rw = SDL_RWFromFile(argv[i], "rb");
        SDL_Surface* s = nullptr;
        if (rw) {
            // The first load exists only to learn the drawing's own size, which SCALE then
            // multiplies; the second rasterises at the final size, so nothing is stretched as
            // pixels.
            SDL_Surface* probe = IMG_LoadSVG_RW(rw);
            if (probe) {
                int w = int(probe->w * scale), h = int(probe->h * scale);
                SDL_FreeSurface(probe);
                // The probe has read the stream, so it must be rewound before the second load.
                SDL_RWseek(rw, 0, RW_SEEK_SET);
                s = IMG_LoadSizedSVG_RW(rw, w, h);
            }
            SDL_RWclose(rw);
        }
        if (!s) {
            std::fprintf(stderr, "cannot rasterise %s: %s\n", argv[i], SDL_GetError());
            return 1;
        }
        imgs.push_back(s);
    }
    int pad = 12, W = pad, H = 0, rowW = pad, rowH = 0;
    const int maxW = 2000;
    for (auto* s : imgs) {
        // With two images 985 wide, rowW is 1009 after the first, and 1009 + 985 + 12 = 2006
        // passes 2000, so the second wraps. Requiring rowW > pad keeps an overwide image from
        // leaving an empty row before it.
        if (rowW + s->w + pad > maxW && rowW > pad) { W = SDL_max(W, rowW); H += rowH + pad; rowW = pad; rowH = 0; }
        rowW += s->w + pad; rowH = SDL_max(rowH, s->h);
    }
    // Closes the last row, which the loop never adds. Rows 100 and 50 high give 112 + 50 + 24 =
    // 186.
    W = SDL_max(W, rowW); H += rowH + 2 * pad;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 120, 96, 140, 255));
    int x = pad, y = pad; rowH = 0;
    for (auto* s : imgs) {
        if (x + s->w + pad > maxW && x > pad) { x = pad; y += rowH + pad; rowH = 0; }
        SDL_Rect r{x, y, s->w, s->h};
        SDL_Rect frame{x - 1, y - 1, s->w + 2, s->h + 2};
        SDL_FillRect(sheet, &frame, SDL_MapRGBA(sheet->format, 150, 128, 170, 255));
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, sheet, &r);
        x += s->w + pad; rowH = SDL_max(rowH, s->h);
    }
    if (IMG_SavePNG(sheet, argv[1]) != 0) { std::fprintf(stderr, "%s\n", SDL_GetError()); return 1; }
    return 0;
}
