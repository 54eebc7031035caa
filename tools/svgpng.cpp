// Rasterises one SVG file to a square PNG exactly as the game does (SDL_image's
// built-in SVG rasteriser); the build makes the desktop icon's sizes with it.
// usage: svgpng IN.svg SIZE OUT.png
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    int size = 0;
    auto [end, ec] = argc == 4 ? std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), size)
                               : std::from_chars_result{argv[0], std::errc::invalid_argument};
    if (ec != std::errc() || *end != '\0' || size < 1 || size > 4096) {
        std::fprintf(stderr, "usage: svgpng IN.svg SIZE OUT.png (SIZE from 1 to 4096)\n");
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "svgpng: cannot rasterise %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    int rc = IMG_SavePNG(s, argv[3]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "svgpng: cannot write %s: %s\n", argv[3], SDL_GetError());
    SDL_FreeSurface(s);
    return rc;
}
