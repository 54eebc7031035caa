#include "match/screens/progress_notices.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/runtime.h"
#include "match/game.h"
#include "match/screens/banner_stack.h"

namespace {
constexpr Color kPlate{43, 18, 46};       // the overlays' dark plum
constexpr Color kEdge{255, 200, 87};      // the focus's gold, as a thin top rule
constexpr Color kText{255, 241, 210};     // the art's cream
constexpr double kPlateAlpha = 0.85;
constexpr double kPadX = 14;             // px either side of the line
constexpr double kLineH = 30;             // one plate's height
constexpr double kGap = 6;                // between plates
constexpr double kEdgePx = 2;
constexpr double kTitleMargin = 18;       // from the title's bottom left corner

// One plate, its line centred in it; (x, y) its top left.
void Plate(Renderer& g, double x, double y, double w, const char* line, const TextParams& t, double alpha) {
    g.Rect(x, y, x + w, y + kLineH, kPlate, kPlateAlpha * alpha);
    g.Rect(x, y, x + w, y + kEdgePx, kEdge, alpha);
    g.Text(x + kPadX, y + kLineH / 2, line, t);
}

TextParams LineParams(double alpha) {
    TextParams t;
    t.font = Font::Small;
    t.valign = VAlign::Middle;
    t.color = kText;
    t.alpha = alpha;
    return t;
}

// The lines of the notices that are set, in the order of their kinds.
template <class F>
void EachLine(const std::array<bool, ProgressNotices::kCount>& which, F&& f) {
    for (int i = 0; i < ProgressNotices::kCount; ++i)
        if (which[size_t(i)]) f(ProgressNoticeText(ProgressNotice(i)));
}

int Lines(const std::array<bool, ProgressNotices::kCount>& which) {
    return int(std::count(which.begin(), which.end(), true));
}

// Where the match start's notices stand now; false while they wait.
bool MatchPlace(Runtime& r, double& top) {
    const int lines = Lines(r.notices.atMatch);
    return MatchNoticesTop(r, lines * kLineH + (lines - 1) * kGap, top);
}
}  // namespace

void DrawTitleNotices(Runtime& rt, double clear) {
    Renderer& g = *rt.gfx;
    const auto& which = rt.notices.raised;
    const int lines = Lines(which);
    if (lines == 0 || !g.Active()) return;
    const TextParams t = LineParams(1);
    double y = rt.world.screenH - clear - kTitleMargin - lines * kLineH - (lines - 1) * kGap;
    EachLine(which, [&](const char* line) {
        const double w = g.TextWidth(line, t) + 2 * kPadX;
        Plate(g, kTitleMargin, y, w, line, t, 1);
        y += kLineH + kGap;
    });
}

void DrawMatchNotices(oGame& g) {
    Runtime& r = *g.rt;
    const ProgressNotices& n = r.notices;
    const uint64_t now = r.world.FrameNumber();
    if (now >= n.matchShownUntil || !r.gfx->Active()) return;
    const double alpha = std::min(1.0, double(n.matchShownUntil - now) / kNoticeFadeFrames);
    const TextParams t = LineParams(alpha);
    double y = 0;
    if (!MatchPlace(r, y)) return;
    EachLine(n.atMatch, [&](const char* line) {
        const double w = r.gfx->TextWidth(line, t) + 2 * kPadX;
        Plate(*r.gfx, (r.world.screenW - w) / 2, y, w, line, t, alpha);
        y += kLineH + kGap;
    });
}

void HoldMatchNotices(Runtime& r) {
    ProgressNotices& n = r.notices;
    double top = 0;
    const uint64_t now = r.world.FrameNumber();
    if (now < n.matchShownUntil && now > n.matchHeldAt && !MatchPlace(r, top)) {
        n.matchShownUntil += 1;
        n.matchHeldAt = now;
    }
}
