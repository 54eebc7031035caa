/*
 * Draws the panel, button and text line of the online screens straight through the renderer,
 * keeping no state. Borders come from painting order: a larger rectangle in the edge colour goes
 * first and the face covers all but its rim.
 */
#include "ui/online_look.h"

#include "core/text_fit.h"

namespace online_look {
void Panel(Renderer& g, double screenW, double screenH, const FocusRect& p, const std::string& title, double titleY,
           double veil) {
    g.Rect(-10, -10, screenW + 10, screenH + 10, kCloth, veil);
    // `Rect` takes two corners, not a size; growing both by 3 leaves a 3 pixel edge.
    g.Rect(p.x - 3, p.y - 3, p.x + p.w + 3, p.y + p.h + 3, kEdge, 1);
    g.Rect(p.x, p.y, p.x + p.w, p.y + p.h, kCloth, 1);
    TextParams t;
    t.font = Font::Big;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = kGold;
    g.Text(p.x + p.w / 2, p.y + titleY, title, t);
}

void Tab(Renderer& g, const FocusRect& r, const std::string& word, bool enabled) {
    g.Rect(r.x - 2, r.y - 2, r.x + r.w + 2, r.y + r.h + 2, enabled ? kEdge : kDim, enabled ? 1 : 0.5);
    g.Rect(r.x, r.y, r.x + r.w, r.y + r.h, enabled ? kTab : kTabOff, 1);
    TextParams t;
    t.font = Font::Normal;
    t.halign = HAlign::Center;
    t.valign = VAlign::Middle;
    t.color = enabled ? kText : kDim;
    // The font has to be set in `t` before this, since the fitting is given it; 8 leaves 4 pixels
    // on either side.
    const std::string shown = FitLine(g, word, t, r.w - 8);
    g.Text(r.x + r.w / 2, r.y + r.h / 2, shown, t);
}

void Line(Renderer& g, double x, double y, const std::string& text, Font f, Color c, double room, bool centred) {
    TextParams t;
    t.font = f;
    t.color = c;
    t.halign = centred ? HAlign::Center : HAlign::Left;
    t.valign = VAlign::Middle;
    const std::string shown = FitLine(g, text, t, room);
    g.Text(x, y, shown, t);
}
}  // namespace online_look
