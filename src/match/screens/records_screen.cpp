/*
 * Shows the roster's records as a grid of cards, with BACK and the newest kept matches along the
 * foot. The rectangle functions are the single source of the layout: Layout turns them into focus
 * controls and Draw paints the same rectangles, so hit areas and pictures agree. Update rebuilds
 * the controls, lets the focus read the input, then compares the id it reports with BACK and the
 * listed matches. WATCH and KEEP only leave a file name in the runtime as a request; nothing is
 * played or marked here.
 */
#include "match/screens/records_screen.h"

#include <algorithm>
#include <vector>

#include "core/gfx.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/stats_file.h"
#include "core/text_fit.h"
#include "roster/part_images.h"
#include "roster/skins.h"

namespace {
// The layout, in screen pixels from the screen's centre.
constexpr int kColumns = 4, kRows = 4;
constexpr double kCardW = 270, kCardH = 118, kCardGap = 12;
// The title's band is tall enough for the focus's pennant over a first-row card.
constexpr double kPanelPad = 24, kTitleH = 100, kTitleY = 34, kFootH = 92;
constexpr double kFaceX = 46, kFaceY = 38, kFaceScale = 0.42;  // from a card's top left
constexpr double kTextX = 90, kLineH = 19, kNameY = 10;
constexpr double kBackW = 180, kBackH = 40;
// A listed match along the foot: its WATCH (its name) then its KEEP.
constexpr double kKeepW = 64, kListGap = 8;
constexpr double kWatchWordY = 0.28, kWatchNameY = 0.72;  // the WATCH's two lines, from its top
constexpr Color kCloth{43, 18, 46}, kCard{72, 30, 70}, kLockedCard{52, 24, 52}, kEdge{255, 200, 87};
constexpr Color kText{255, 243, 214}, kGold{255, 201, 60}, kShade{20, 10, 22};
constexpr double kVeilAlpha = 0.75;

// Four cards of 270, three gaps of 12 and two pads of 24 make 1164.
double PanelW() { return kColumns * kCardW + (kColumns - 1) * kCardGap + 2 * kPanelPad; }
// 100 for the title, 472 of cards, 36 of gaps and 92 for the foot make 700.
double PanelH() { return kTitleH + kRows * kCardH + (kRows - 1) * kCardGap + kFootH; }
double PanelLeft(const Runtime& rt) { return rt.world.screenW / 2 - PanelW() / 2; }
double PanelTop(const Runtime& rt) { return rt.world.screenH / 2 - PanelH() / 2; }

bool Unlocked(const Runtime& rt, int i) { return Globals::Set(rt.g.skinunlocked[size_t(i)]); }

// Falls back to the roster key when no character is found. The result is also the key into the
// records and an unlocked card's focus id, so changing it affects more than the text.
std::string NameOf(int i) {
    const Character* c = FindCharacter(RosterKeyAt(i));
    return c ? c->playername : RosterKeyAt(i);
}

// Null when the character has no entry yet; CardLines and TotalsLine both accept that.
const CharacterRecord* RecordOf(const Runtime& rt, int i) {
    auto it = rt.records.characters.find(NameOf(i));
    return it == rt.records.characters.end() ? nullptr : &it->second;
}

// A locked card is numbered from 1 instead of named, so its id changes once the character is
// unlocked.
std::string CardId(const Runtime& rt, int i) { return Unlocked(rt, i) ? NameOf(i) : "locked " + std::to_string(i + 1); }

// A missing record and one with no matches read the same. A fastestVictory of 0 means no win time,
// shown as "-".
std::vector<std::string> CardLines(const CharacterRecord* r) {
    if (!r || r->played == 0) return {"No matches yet"};
    return {"Played " + std::to_string(r->played) + "   Won " + std::to_string(r->won),
            "Furthest team " + std::to_string(r->furthestTeam),
            "Fastest win " + (r->fastestVictory ? FramesAsTime(r->fastestVictory) : std::string("-")),
            "Most unhorsed " + std::to_string(r->mostUnhorsed)};
}

// An empty string tells Draw to leave the foot line out.
std::string TotalsLine(const CharacterRecord* r) {
    if (!r || r->played == 0) return "";
    const KnightCounts& t = r->totals;
    return "In all: " + FramesAsTime(t.frames) + " in the joust, " + std::to_string(t.unhorsed) + " unhorsed, " +
           std::to_string(t.eggs) + " eggs, " + std::to_string(t.healEggs) + " heal eggs, " +
           std::to_string(t.abilities) + " abilities, " + std::to_string(t.livesJoust) + " lives lost jousting, " +
           std::to_string(t.livesLava) + " to the lava, " + std::to_string(t.teams) + " teams beaten";
}

// Hair sprites that DrawFace leaves out, drawing the head alone.
bool HiddenHair(int sprite) {
    return sprite == SPR(sBlank) || sprite == SPR(sChickKnightHair15) || sprite == SPR(sChickKnightHair20);
}

// Builds the character's parts from the default set plus its skin. The negative xscale mirrors the
// face, and the head is drawn after the hair so that it lies on top.
void DrawFace(Renderer& g, int index, double x, double y, bool locked) {
    PartImages parts = PartImages::Default();
    SetSkin(parts, RosterKeyAt(index));
    DrawParams d;
    d.xscale = -kFaceScale;
    d.yscale = kFaceScale;
    d.silhouette = locked;
    d.tint = locked ? kShade : Color::White();
    if (!HiddenHair(parts.knighthairsprite)) g.Sprite(parts.knighthairsprite, 0, x, y, d);
    g.Sprite(parts.knightheadsprite, 0, x, y + 30 * kFaceScale / 0.45, d);
}
}  // namespace

// Cards fill row by row: index 5 is column 1, row 1, so it starts 24 + 282 = 306 right of the
// panel's left edge and 100 + 130 = 230 below its top.
FocusRect RecordCardRect(const Runtime& rt, int index) {
    const int col = index % kColumns, row = index / kColumns;
    return {PanelLeft(rt) + kPanelPad + col * (kCardW + kCardGap), PanelTop(rt) + kTitleH + row * (kCardH + kCardGap),
            kCardW, kCardH};
}

// Its top is 700 - 40 - 12 = 648 below the panel's top, 40 under the last row of cards, which
// leaves room for the totals line.
FocusRect RecordsBackRect(const Runtime& rt) {
    return {rt.world.screenW / 2 - kBackW / 2, PanelTop(rt) + PanelH() - kBackH - kPanelPad / 2, kBackW, kBackH};
}

namespace {
// Two slots stand left of BACK and two right of it, each a WATCH and a KEEP.
FocusRect ListedSlotRect(const Runtime& rt, int slot) {
    const FocusRect b = RecordsBackRect(rt);
    // Each side of BACK has (1164 - 48 - 180) / 2 - 8 = 460, so a slot is 460 / 2 - 8 = 222 wide.
    // Slots 0 and 1 then end 16 short of BACK, and slots 2 and 3 start 16 after it.
    const double side = (PanelW() - 2 * kPanelPad - kBackW) / 2 - kListGap;
    const double w = side / 2 - kListGap;
    const double x0 = slot < 2 ? PanelLeft(rt) + kPanelPad : b.x + b.w + 2 * kListGap;
    return {x0 + (slot % 2) * (w + kListGap), b.y, w, b.h};
}

// The foot has four slots, so further kept matches are not listed; with fewer, the spare slots get
// no controls and aren't drawn.
int ListedCount(const Runtime& rt) { return std::min(rt.input.KeptCount(), kListedMatches); }

// What the WATCH shows under its word: "000012-won-10m57.45s.replay" as
// "12 won 10:57.45".
std::string ListedLabel(const KeptMatch& m) {
    // 65745 hundredths give 65745 / 6000 = 10 minutes, 657 % 60 = 57 seconds and 45 hundredths.
    // Seconds and hundredths are padded to two digits.
    const long h = m.hundredths;
    const long s = h / 100 % 60, c = h % 100;
    return std::to_string(m.number) + " " + KeptResultName(m.result) + " " + std::to_string(h / 6000) + ":" +
           (s < 10 ? "0" : "") + std::to_string(s) + "." + (c < 10 ? "0" : "") + std::to_string(c);
}
}  // namespace

// A slot of 222 splits into 150 for WATCH, a gap of 8 and 64 for KEEP.
FocusRect ListedWatchRect(const Runtime& rt, int slot) {
    const FocusRect s = ListedSlotRect(rt, slot);
    return {s.x, s.y, s.w - kKeepW - kListGap, s.h};
}

FocusRect ListedKeepRect(const Runtime& rt, int slot) {
    const FocusRect s = ListedSlotRect(rt, slot);
    return {s.x + s.w - kKeepW, s.y, kKeepW, s.h};
}

// By the match's name without its ending, so that KEEP leaves the focus where it is.
std::string ListedWatchId(const KeptMatch& m) { return "watch " + KeptMatchStem(m); }
std::string ListedKeepId(const KeptMatch& m) { return "keep " + KeptMatchStem(m); }

// Rebuilt on opening and on each update, because unlocks and the kept list can change the ids and
// the number of controls.
void RecordsScreen::Layout(const Runtime& rt) {
    std::vector<FocusControl> c;
    c.reserve(Globals::kRosterSize + 1 + 2 * kListedMatches);
    for (int i = 0; i < Globals::kRosterSize; ++i) c.emplace_back(CardId(rt, i), RecordCardRect(rt, i));
    c.emplace_back(kBack, RecordsBackRect(rt));
    for (int i = 0; i < ListedCount(rt); ++i) {
        const KeptMatch& m = rt.input.KeptAt(i);
        c.emplace_back(ListedWatchId(m), ListedWatchRect(rt, i));
        c.emplace_back(ListedKeepId(m), ListedKeepRect(rt, i));
    }
    focus_.SetControls(std::move(c));
}

void RecordsScreen::Open(Runtime& rt) {
    open_ = true;
    Layout(rt);
    // The controls must be set before the focus is placed on one. It starts on player 1's last
    // character, clamped so that a stored value outside the roster still names a card.
    focus_.Reset(CardId(rt, std::clamp(int(rt.g.lastskin1), 0, Globals::kRosterSize - 1)));
}

void RecordsScreen::Update(Runtime& rt) {
    if (!open_) return;
    Layout(rt);
    MenuKeys keys;
    keys.escapeBacks = true;
    const MenuEvent ev = focus_.Update(rt, "records", rt.world.MouseGuiX(), rt.world.MouseGuiY(), keys);
    if (ev.moved) rt.audio->Play("snMenuClick", 10, false, 0.5);
    // Back is handled first and returns, so the frame that closes the screen can't also ask for a
    // match.
    if (ev.back || ev.activated == kBack || ev.clicked == kBack) {
        rt.audio->Play("snMenuClick", 10, false, 0.5);
        open_ = false;
        return;
    }
    // An activation wins over a click when both arrive in one frame.
    const std::string& used = !ev.activated.empty() ? ev.activated : ev.clicked;
    // A card's id matches neither control of a match, so using a card does nothing beyond taking
    // the focus.
    for (int i = 0; i < ListedCount(rt) && !used.empty(); ++i) {
        const KeptMatch& m = rt.input.KeptAt(i);
        // The request carries the file's full name, while the ids are built from the stem.
        const std::string file = KeptMatchName(m);
        if (used == ListedWatchId(m)) {
            rt.audio->Play("snMenuClick", 10, false, 0.5);
            rt.watchFileAsked = file;
            rt.Log("records: watch " + file + " asked for");
        } else if (used == ListedKeepId(m)) {
            rt.audio->Play("snMenuClick", 10, false, 0.5);
            rt.keepAsked = file;
            rt.Log("records: keep " + file + " asked for");
        }
    }
}

void RecordsScreen::Draw(Runtime& rt) {
    if (!open_) return;
    Renderer& g = *rt.gfx;
    const double Ws = rt.world.screenW, Hs = rt.world.screenH, xc = Ws / 2;
    g.Rect(-10, -10, Ws + 10, Hs + 10, kCloth, kVeilAlpha);
    const double l = PanelLeft(rt), t = PanelTop(rt);
    // The border is a larger gold rectangle with the cloth painted over it, leaving 3 px showing;
    // BACK does the same with 2.
    g.Rect(l - 3, t - 3, l + PanelW() + 3, t + PanelH() + 3, kEdge, 1);
    g.Rect(l, t, l + PanelW(), t + PanelH(), kCloth, 1);
    TextParams title;
    title.font = Font::Big;
    title.halign = HAlign::Center;
    title.valign = VAlign::Middle;
    title.color = kGold;
    g.Text(xc, t + kTitleY, "RECORDS", title);
    TextParams name;
    name.font = Font::Normal;
    name.color = kGold;
    TextParams line;
    line.font = Font::Small;
    line.color = kText;
    for (int i = 0; i < Globals::kRosterSize; ++i) {
        const FocusRect c = RecordCardRect(rt, i);
        const bool locked = !Unlocked(rt, i);
        g.Rect(c.x, c.y, c.x + c.w, c.y + c.h, locked ? kLockedCard : kCard, 1);
        DrawFace(g, i, c.x + kFaceX, c.y + kFaceY, locked);
        const double tx = c.x + kTextX, tw = c.w - kTextX - 6;
        // A locked card shows only its silhouette and "?", so neither the name nor the records are
        // given away.
        if (locked) {
            TextParams q = name;
            q.font = Font::Big;
            g.Text(tx, c.y + kNameY, "?", q);
            continue;
        }
        TextParams n = name;
        g.Text(tx, c.y + kNameY, FitLine(g, NameOf(i), n, tw), n);
        const std::vector<std::string> lines = CardLines(RecordOf(rt, i));
        // Lines start 36 below the card's top and step by 19, so the fourth starts at 93 of the
        // card's 118.
        for (size_t k = 0; k < lines.size(); ++k) {
            TextParams s = line;
            g.Text(tx, c.y + kNameY + 26 + k * kLineH, FitLine(g, lines[k], s, tw), s);
        }
    }
    // The focused card's totals, along the foot.
    const std::string& f = focus_.Focused();
    // The focus is known only by id, so the cards are searched for it. With the focus on BACK, a
    // match or a locked card, no totals are drawn.
    for (int i = 0; i < Globals::kRosterSize; ++i) {
        if (f != CardId(rt, i) || !Unlocked(rt, i)) continue;
        const std::string totals = TotalsLine(RecordOf(rt, i));
        if (totals.empty()) break;
        TextParams s = line;
        s.halign = HAlign::Center;
        g.Text(xc, RecordsBackRect(rt).y - 28, FitLine(g, totals, s, PanelW() - 2 * kPanelPad), s);
    }
    const FocusRect b = RecordsBackRect(rt);
    g.Rect(b.x - 2, b.y - 2, b.x + b.w + 2, b.y + b.h + 2, kEdge, 1);
    g.Rect(b.x, b.y, b.x + b.w, b.y + b.h, kCard, 1);
    TextParams back = name;
    back.halign = HAlign::Center;
    back.valign = VAlign::Middle;
    back.color = kText;
    g.Text(xc, b.y + b.h / 2, "BACK", back);
    for (int i = 0; i < ListedCount(rt); ++i) {
        const KeptMatch& m = rt.input.KeptAt(i);
        const FocusRect w = ListedWatchRect(rt, i), k = ListedKeepRect(rt, i);
        // A kept match has a gold KEEP button with dark text reading KEPT; the others have the
        // plain card colour.
        const bool kept = m.kept;
        g.Rect(w.x, w.y, w.x + w.w, w.y + w.h, kCard, 1);
        g.Rect(k.x, k.y, k.x + k.w, k.y + k.h, kept ? kEdge : kCard, 1);
        TextParams s = line;
        s.halign = HAlign::Center;
        s.valign = VAlign::Middle;
        g.Text(w.x + w.w / 2, w.y + w.h * kWatchWordY, "WATCH", s);
        TextParams n = s;
        g.Text(w.x + w.w / 2, w.y + w.h * kWatchNameY, FitLine(g, ListedLabel(m), n, w.w - 8), n);
        TextParams mark = s;
        mark.color = kept ? kShade : kText;
        g.Text(k.x + k.w / 2, k.y + k.h / 2, FitLine(g, kept ? "KEPT" : "KEEP", mark, k.w - 6), mark);
    }
    // Drawn last so that the focus mark lies over the cards and buttons.
    focus_.Draw(g, double(rt.world.FrameNumber()));
}
