#include "match/screens/stats_panel.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/gfx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/text_fit.h"
#include "match/game.h"
#include "match/screens/watch_button.h"
#include "player/player.h"

namespace {
// The panel's design, in screen pixels at scale 1.
constexpr double kRowH = 17, kPad = 8, kGap = 10;
constexpr Color kCloth{43, 18, 46}, kEdge{255, 200, 87}, kText{255, 243, 214}, kRecord{255, 200, 87};
constexpr double kClothAlpha = 0.85;
struct Column {
    const char* head;
    double width;
};
const Column kColumns[] = {{"", 30},         {"TIME", 70},  {"WAVE", 46},   {"TEAMS", 50}, {"UNHORSED", 86},
                           {"EGGS", 44},     {"HEALS", 48}, {"ABILITY", 62}, {"LOST", 62}};
constexpr int kCells = int(std::size(kColumns));
// The band the panel may use on the defeat: under the taunt's band (its top
// half the screen and 180 px down, drawn at half height), above the screen's foot.
constexpr double kTauntBandBelowMiddle = 180, kTauntBandYScale = 0.5, kFootMargin = 8;
// On the victory: under the closing text's plate, above the buttons' shields
// (drawn 13 px below three quarters of the screen).
constexpr double kVictoryTextTop = 250, kVictoryLineSep = 24, kVictoryWrap = 350, kPlatePad = 7;
constexpr double kButtonRow = 0.75, kButtonDrop = 13;
constexpr double kFocusMark = 40;   // the focus's pointer over a button's frame
constexpr double kPlateSide = 14;   // the plate's margin beside its text
constexpr double kPreferUnder = 0.1;  // under the text unless beside it is this much larger
constexpr double kLeastScale = 0.3;

double NaturalWidth() {
    double w = 0;
    for (const Column& c : kColumns) w += c.width;
    return w + 2 * kPad;
}

std::vector<std::string> Cells(const KnightStats& k) {
    const KnightCounts& c = k.counts;
    return {"P" + std::to_string(k.player), FramesAsTime(c.frames), std::to_string(k.wave), std::to_string(c.teams),
            std::to_string(c.unhorsed), std::to_string(c.eggs), std::to_string(c.healEggs),
            std::to_string(c.abilities), std::to_string(c.livesJoust) + " + " + std::to_string(c.livesLava) + " lava"};
}

std::vector<std::string> RecordLines(const MatchStats& s) {
    int knights = 0;
    for (const KnightStats& k : s.knights) knights += k.player != 0;
    std::vector<std::string> out;
    for (const KnightStats& k : s.knights) {
        if (k.newRecords.empty()) continue;
        std::string line = knights > 1 ? "P" + std::to_string(k.player) + " " : std::string();
        line += k.newRecords.size() > 1 ? "New records: " : "New record: ";
        for (size_t i = 0; i < k.newRecords.size(); ++i) line += (i ? ", " : "") + k.newRecords[i];
        out.push_back(line);
    }
    return out;
}

bool Shown(const oGame& g) { return g.stats.ended && (g.lost || g.win); }

// The band free for the panel this frame, and the panel's scale in it.
struct Layout {
    Box box;
    double scale = 1;
};

// The panel's place in a free area (centred across it, at its top), shrunk to fit.
Layout Fit(const Box& area, double w, double h) {
    Layout L;
    L.scale = std::min({1.0, (area.b - area.t) / h, (area.r - area.l) / w});
    if (L.scale <= 0) return L;
    const double sw = w * L.scale, sh = h * L.scale, xc = (area.l + area.r) / 2;
    L.box = {xc - sw / 2, area.t, xc + sw / 2, area.t + sh};
    return L;
}

// The panel's place in a free area that the WATCH shield may stand in: the
// area below the shield or the area left of it, whichever holds it larger
// (below when both do as well: the panel stays in the middle).
Layout FitBesideWatch(const oGame& g, const Box& area, double w, double h) {
    const Box watch = WatchShieldBox(g);
    if (!Overlap(area, watch)) return Fit(area, w, h);
    const Layout below = Fit({area.l, std::max(area.t, watch.b + kGap), area.r, area.b}, w, h);
    const Layout left = Fit({area.l, area.t, std::min(area.r, watch.l - kGap), area.b}, w, h);
    return left.scale > below.scale ? left : below;
}

Layout Place(oGame& g, Renderer& gfx) {
    if (!Shown(g)) return {};
    Runtime& r = *g.rt;
    const double Ws = r.world.screenW, Hs = r.world.screenH, xc = Ws / 2;
    int rows = 1;
    for (const KnightStats& k : g.stats.knights) rows += k.player != 0;
    rows += int(RecordLines(g.stats).size());
    const double w = NaturalWidth(), h = rows * kRowH + 2 * kPad;
    Layout L;
    if (g.lost) {
        const SpriteInfo& band = Sprites().Get(SPR(sGUINewTeam));
        const double top = Hs / 2 + kTauntBandBelowMiddle + (band.h - band.yorig) * kTauntBandYScale + kGap;
        L = FitBesideWatch(g, {kFootMargin, top, Ws - kFootMargin, Hs - kFootMargin}, w, h);
    } else {
        TextParams t;
        t.font = Font::Normal;
        t.linesep = kVictoryLineSep;
        const int lines = g.textwin == "error" ? 0 : WrappedLines(gfx, g.textwin, t, kVictoryWrap);
        const double plateBottom = kVictoryTextTop + lines * kVictoryLineSep + kPlatePad;
        const double buttonsTop = Hs * kButtonRow + kButtonDrop - Sprites().Get(SPR(sGUIPauseButton)).yorig;
        const double bottom = buttonsTop - kFocusMark - kGap;
        // Under the closing text, or beside it where the screen is wide and low.
        const Layout under = FitBesideWatch(g, {kFootMargin, plateBottom + kGap, Ws - kFootMargin, bottom}, w, h);
        const double plateRight = xc + kVictoryWrap / 2 + kPlateSide;
        const Layout beside =
            FitBesideWatch(g, {plateRight + kGap, kVictoryTextTop - kPlatePad, Ws - kFootMargin, bottom}, w, h);
        L = beside.scale > under.scale + kPreferUnder ? beside : under;
    }
    if (L.scale <= kLeastScale) return {};  // no room: not shown
    return L;
}
}  // namespace

Box StatsPanelBox(oGame& g, Renderer& gfx) { return Place(g, gfx).box; }

void DrawStatsPanel(oGame& g, double alpha) {
    Renderer& gfx = *g.rt->gfx;
    const Layout L = Place(g, gfx);
    if (L.box.Empty() || alpha <= 0) return;
    const Box& b = L.box;
    const double s = L.scale;
    gfx.Rect(b.l - 2, b.t - 2, b.r + 2, b.b + 2, kEdge, alpha);
    gfx.Rect(b.l, b.t, b.r, b.b, kCloth, kClothAlpha * alpha);
    TextParams t;
    t.font = Font::Small;
    t.halign = HAlign::Left;
    t.valign = VAlign::Top;
    t.color = kText;
    t.alpha = alpha;
    t.scale = s;
    double y = b.t + kPad * s;
    auto row = [&](const std::vector<std::string>& cells, Color c) {
        double x = b.l + kPad * s;
        t.color = c;
        for (int i = 0; i < kCells && i < int(cells.size()); ++i) {
            if (!cells[size_t(i)].empty()) gfx.Text(x, y, cells[size_t(i)], t);
            x += kColumns[i].width * s;
        }
        y += kRowH * s;
    };
    std::vector<std::string> heads;
    for (const Column& c : kColumns) heads.push_back(c.head);
    row(heads, kRecord);
    for (const KnightStats& k : g.stats.knights)
        if (k.player != 0) row(Cells(k), kText);
    t.color = kRecord;
    for (const std::string& line : RecordLines(g.stats)) {
        gfx.Text(b.l + kPad * s, y, line, t);
        y += kRowH * s;
    }
}
