#include "core/text_fit.h"

#include <algorithm>

std::string FitLine(Renderer& g, const std::string& text, TextParams& p, double room) {
    const double smallest = p.scale * kSmallestFit;
    // Fonts come in whole pixel sizes: a few tries, each from the width measured.
    for (int tries = 0; tries < 4; ++tries) {
        const double w = g.TextWidth(text, p);
        if (w <= room || w <= 0) return text;
        if (p.scale <= smallest) break;
        p.scale = std::max(smallest, p.scale * room / w * (tries == 0 ? 1 : 0.97));
    }
    // Letters off the end, whole UTF-8 characters at a time, until it fits.
    const std::string ellipsis = "\xE2\x80\xA6";
    std::string cut = text;
    while (!cut.empty()) {
        size_t end = cut.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(cut[end]) & 0xC0) == 0x80) --end;
        cut.erase(end);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (g.TextWidth(cut + ellipsis, p) <= room) return cut + ellipsis;
    }
    return ellipsis;
}
