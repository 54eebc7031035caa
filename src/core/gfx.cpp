#include "core/gfx.h"

#include <algorithm>

namespace {
// The advance of a letter, in pixels per pixel of font size: as wide as the
// widest names of the game come out in its fonts (about 0.5 on average), so
// that a layout checked with the estimate holds with the fonts.
constexpr double kAdvancePerSize = 0.64;
// The fonts' sizes in pixels, as the platform renderer opens them.
constexpr double kFontSize[] = {15, 22, 32, 62};
}  // namespace

double FontSize(Font f) { return kFontSize[int(f)]; }

double NullRenderer::TextWidth(const std::string& text, const TextParams& p) {
    double widest = 0, line = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if ((c & 0xC0) != 0x80) {  // one per UTF-8 character, not per byte
            line += 1;
        }
    }
    widest = std::max(widest, line);
    return widest * kAdvancePerSize * FontSize(p.font) * p.scale;
}
