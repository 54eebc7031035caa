/*
 * Fits text to a width by measuring it with the renderer. WrappedLines counts the lines a text
 * takes when broken at spaces and line breaks. FitLine keeps to one line, shrinking the scale
 * first and cutting letters only when that is not enough.
 */
#include "core/text_fit.h"

#include <algorithm>

int WrappedLines(Renderer& g, const std::string& text, const TextParams& p, double wrap) {
    int lines = 0;
    size_t start = 0;
    // With <= the empty piece after a last '\n' counts too: "a\n" gives 2 lines, and an empty text
    // 1.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        std::string cur;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
            std::string trial = cur.empty() ? word : cur + " " + word;
            // A word wider than `wrap` gets a line of its own and is not split.
            if (g.TextWidth(trial, p) > wrap && !cur.empty()) {
                ++lines;
                cur = word;
            } else {
                cur = trial;
            }
            if (sp == std::string::npos) break;
            i = sp + 1;
        }
        ++lines;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::string FitLine(Renderer& g, const std::string& text, TextParams& p, double room) {
    const double smallest = p.scale * kSmallestFit;
    // Fonts come in whole pixel sizes: a few tries, each from the width measured.
    for (int tries = 0; tries < 4; ++tries) {
        const double w = g.TextWidth(text, p);
        if (w <= room || w <= 0) return text;
        if (p.scale <= smallest) break;
        // Width 200 in room 100 halves the scale; later tries take 3% more off. The caller's `p`
        // keeps the new scale.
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
    // Returned even if it is wider than `room`.
    return ellipsis;
}
