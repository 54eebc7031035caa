/*
 * Runs the room where this machine's players choose their knights before an online joust. Update
 * turns keys, pads and clicks into requests in rt.online.ask, indexed by local player number minus
 * one. The session's report in rt.online.seats is only read here: it decides which characters are
 * taken and whether START works. Drawing shows this machine's seats from ask and the others from
 * seats, using the same rectangles that Update tests clicks against. Once the phase is Ended or
 * Idle, just a closing notice is left.
 */
#include "ui/online_select.h"

#include <algorithm>
#include <vector>

#include "core/online_state.h"
#include "core/actions.h"
#include "core/runtime.h"
#include "core/sprites.h"
#include "core/vk.h"
#include "roster/part_images.h"
#include "roster/skins.h"
#include "scene/camera.h"
#include "ui/online_locals.h"
#include "ui/online_look.h"
#include "ui/title.h"

namespace {
using namespace online_look;
// The layout, in screen pixels: the panel in the middle of the screen, the
// seats' cards in a row across it, the buttons under them.
constexpr double kPanelW = 1220, kPanelH = 620, kTitleY = 40, kSubtitleY = 82;
constexpr double kCardW = 272, kCardH = 330, kCardGap = 24, kCardTop = 116;
constexpr double kArrowW = 40, kArrowH = 56, kArrowY = 130;  // from the card's top
constexpr double kFaceY = 150, kFaceScale = 1.25;             // the face's place and size on the card
constexpr double kHintY = 56;                                 // a further local player's controls, from the card's top
constexpr double kButtonW = 200, kButtonH = 48, kButtonsY = 476, kButtonGap = 40;
constexpr double kStatusY = 560;
constexpr double kEndedW = 760, kEndedH = 220;

double PanelLeft(const Runtime& rt) { return rt.world.screenW / 2 - kPanelW / 2; }
double PanelTop(const Runtime& rt) { return rt.world.screenH / 2 - kPanelH / 2; }

// False for -1 and for anything past the roster, so a stored or missing choice needs no range
// check before the call.
bool Unlocked(const Runtime& rt, int i) {
    return i >= 0 && i < Globals::kRosterSize && Globals::Set(rt.g.skinunlocked[size_t(i)]);
}

std::string NameOf(int i) {
    const Character* c = FindCharacter(RosterKeyAt(i));
    return c ? c->playername : RosterKeyAt(i);
}

// local counts from 1, and the range test is what lets callers use local - 1 as an index into ask.
bool Mine(const Runtime& rt, const OnlineSeat& s) { return s.peer == rt.online.self && s.local >= 1 && s.local <= kMaxPlayers; }

// The round trip to the seat's machine, as the link measures it (0: not yet, or this one).
double RoundTripOf(const Runtime& rt, const OnlineSeat& s) {
    for (const OnlinePeer& p : rt.online.peers)
        if (p.peer == s.peer && p.peer != rt.online.self) return p.roundTripMs;
    return 0;
}

std::string MachineOf(const Runtime& rt, const OnlineSeat& s) {
    for (const OnlinePeer& p : rt.online.peers)
        if (p.peer == s.peer && !p.name.empty()) return p.name;
    return s.peer == 0 ? "HOST" : "MACHINE " + std::to_string(s.peer + 1);
}

bool EverySeatReady(const OnlineState& o) {
    // No seats counts as not ready, or the loop would pass an empty match. A ready seat without a
    // character (skin below 0) holds START back as well.
    if (o.seatCount <= 0) return false;
    for (int i = 0; i < o.seatCount && i < kMaxPlayers; ++i)
        if (!o.seats[size_t(i)].ready || o.seats[size_t(i)].skin < 0) return false;
    return true;
}

bool HiddenHair(int sprite) {
    return sprite == SPR(sBlank) || sprite == SPR(sChickKnightHair15) || sprite == SPR(sChickKnightHair20);
}

// x, y is where the hair goes; the head goes 30 * 1.25 / 0.45, about 83 pixels, lower and is drawn
// second, so it covers the hair where they overlap. The negative xscale mirrors both.
void DrawBust(Renderer& g, int skin, double x, double y) {
    PartImages parts = PartImages::Default();
    SetSkin(parts, RosterKeyAt(skin));
    DrawParams d;
    d.xscale = -kFaceScale;
    d.yscale = kFaceScale;
    if (!HiddenHair(parts.knighthairsprite)) g.Sprite(parts.knighthairsprite, 0, x, y, d);
    g.Sprite(parts.knightheadsprite, 0, x, y + 30 * kFaceScale / 0.45, d);
}

// Bounds seatCount to the seats array, so loops that run to it can index seats directly.
int SeatsShown(const OnlineState& o) { return std::clamp(o.seatCount, 0, kMaxPlayers); }
}  // namespace

bool CharacterTaken(const Runtime& rt, int seat, int skin) {
    // Only ready seats count: one still choosing holds nothing. This reads seats and not ask, so a
    // choice made here blocks this machine's other players only once seats shows it.
    const OnlineState& o = rt.online;
    for (int i = 0; i < SeatsShown(o); ++i)
        if (i != seat && o.seats[size_t(i)].ready && o.seats[size_t(i)].skin == skin) return true;
    return false;
}

int NextFreeCharacter(const Runtime& rt, int seat, int from, int step) {
    const int n = Globals::kRosterSize;
    const int dir = step < 0 ? -1 : 1;
    // Out of range means no choice yet. The last character is returned at once if unlocked and
    // free; if not, the search starts from it, clamped so that a stored value outside the roster
    // still gives a valid start.
    if (from < 0 || from >= n) {
        const int last = rt.g.lastskin1;
        if (Unlocked(rt, last) && !CharacterTaken(rt, seat, last)) return last;
        from = std::clamp(last, 0, n - 1);
    }
    // Once every character unlocked here is another knight's, a locked one
    // (as the host allows, and as a partner at one screen takes one).
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 1; k <= n; ++k) {
            // Adding n keeps the index from going negative: with a roster of 10, from 0 and dir
            // -1, k = 1 gives (-1 + 10) % 10 = 9. At k = n it is back at from itself, so a
            // character that is the only free one is still found.
            const int i = ((from + dir * k) % n + n) % n;
            if ((pass == 1 || Unlocked(rt, i)) && !CharacterTaken(rt, seat, i)) return i;
        }
    return -1;
}

FocusRect OnlineSeatRect(const Runtime& rt, int seat) {
    // The row is as wide as kMaxPlayers cards whatever the seat count, so cards keep their places
    // as seats fill.
    const double rowW = kMaxPlayers * kCardW + (kMaxPlayers - 1) * kCardGap;
    return {rt.world.screenW / 2 - rowW / 2 + seat * (kCardW + kCardGap), PanelTop(rt) + kCardTop, kCardW, kCardH};
}

FocusRect OnlineSeatArrow(const Runtime& rt, int seat, int side) {
    const FocusRect c = OnlineSeatRect(rt, seat);
    // The arrows lie inside the card, at 8 to 48 and 224 to 264 of its 272 pixels. A click on one
    // is inside the card too, so Update has to rule the arrows out before it takes a click as
    // ready.
    return {side < 0 ? c.x + 8 : c.x + c.w - 8 - kArrowW, c.y + kArrowY, kArrowW, kArrowH};
}

FocusRect OnlineSelectButton(const Runtime& rt, const std::string& id) {
    const double y = PanelTop(rt) + kButtonsY, xc = rt.world.screenW / 2;
    // Any id but kStart gets LEAVE's place. The host's pair is centred: START ends 20 pixels left
    // of the middle and LEAVE begins 20 right of it.
    if (id == oOnlineSelect::kStart) return {xc - kButtonGap / 2 - kButtonW, y, kButtonW, kButtonH};
    // LEAVE beside the host's START; alone in the middle on a machine that joined.
    if (rt.online.role != OnlineRole::Host) return {xc - kButtonW / 2, y, kButtonW, kButtonH};
    return {xc + kButtonGap / 2, y, kButtonW, kButtonH};
}

void oOnlineSelect::Create() {
    FitView(*rt);
    onePads = rt->menuPads;
}

void oOnlineSelect::Update() {
    Runtime& r = *rt;
    FitView(r);
    OnlineState& o = r.online;
    // Over: why it ended stays up until a press, then the title.
    if (o.phase == OnlinePhase::Ended || o.phase == OnlinePhase::Idle) {
        // The focus controls play no part here: any press leaves, and the return below keeps the
        // choices of a finished session untouched.
        r.menuFocus.screen = "online ended";
        if (r.input.AnyPressed() || r.input.MousePressed(0)) {
            r.audio->Play("snMenuClick", 10, false, 0.5);
            o.ask.leave = true;
            r.world.GotoRoom("start");
        }
        return;
    }
    const bool host = o.role == OnlineRole::Host;
    std::vector<FocusControl> c;
    // Player 1's card takes the focus; the others' players steer their own cards.
    for (int i = 0; i < SeatsShown(o); ++i)
        if (Mine(r, o.seats[size_t(i)]) && o.seats[size_t(i)].local == 1) c.emplace_back(SeatId(i), OnlineSeatRect(r, i));
    if (host) c.emplace_back(kStart, OnlineSelectButton(r, kStart), EverySeatReady(o));
    // Added for every role, so the list is never empty and front() below is valid.
    c.emplace_back(kLeave, OnlineSelectButton(r, kLeave));
    focus.SetControls(std::move(c));
    focus.Open("online select", focus.Controls().front().id, r.world.FrameNumber());
    // Player 1's keys and pads are those no other player here had before
    // this frame's joins and leaves, nor has after them.
    const MenuKeys before = FirstOnlinePlayersKeys(r);
    const int firstStep = FirstOnlinePlayersStep(r);
    const std::vector<LocalPress> locals = OnlineLocalsUpdate(r, onePads);
    MenuKeys keys = FirstOnlinePlayersKeys(r);
    // Only pads in both sets remain: before 0b0011 and after 0b0001 leave 0b0001. A pad that
    // joined for another player this frame is missing from the second set, one just given up from
    // the first, so that press does not act for player 1 as well.
    keys.pads &= before.pads;
    if (before.downKeys[1] < 0) keys.downKeys[1] = -1;
    keys.leftRight = false;  // Left and Right step through the characters of the focused seat
    keys.upDownInOrder = true;
    keys.escapeBacks = true;
    const double px = r.world.MouseGuiX(), py = r.world.MouseGuiY();
    const MenuEvent ev = focus.Update(r, "online select", px, py, keys);
    if (ev.moved) r.audio->Play("snMenuClick", 10, false, 0.5);

    // A seat of this machine: the arrows beside its card, or Left / Right on it.
    auto step = [&](int seat, int dir) {
        // The caller must have checked Mine, or local - 1 may index outside ask. Stepping starts
        // from ask.pick, the latest choice here, and not from the seat's skin, so two steps in one
        // frame move on twice.
        const OnlineSeat& s = o.seats[size_t(seat)];
        const size_t l = size_t(s.local - 1);
        const int next = NextFreeCharacter(r, seat, o.ask.pick[l], dir);
        if (next < 0) return;
        o.ask.pick[l] = next;
        o.ask.ready[l] = false;  // a new choice is made again
        r.audio->Play("snMenuClick", 10, false, 0.4);
    };
    for (int i = 0; i < SeatsShown(o); ++i) {
        if (!Mine(r, o.seats[size_t(i)])) continue;
        if (r.input.MousePressed(0))
            for (int side : {-1, 1}) {
                const FocusRect a = OnlineSeatArrow(r, i, side);
                if (px > a.x && px < a.x + a.w && py > a.y && py < a.y + a.h) step(i, side);
            }
        // Only player 1's card is a focus control, so firstStep does not reach another player's
        // card.
        if (focus.Shows(SeatId(i)))
            if (firstStep) step(i, firstStep);
        for (const LocalPress& p : locals)
            if (p.local == o.seats[size_t(i)].local && p.step) step(i, p.step);
    }
    std::string used = ev.activated;
    // A click on a card, away from its arrows, is a press on it.
    if (!ev.clicked.empty()) {
        // Player 1's arrows were served above; without this test the same click would also toggle
        // ready. If clicked names a button, no seat id matches and it is used as it is.
        bool arrow = false;
        for (int i = 0; i < SeatsShown(o); ++i)
            if (ev.clicked == SeatId(i))
                for (int side : {-1, 1}) {
                    const FocusRect a = OnlineSeatArrow(r, i, side);
                    arrow = arrow || (px > a.x && px < a.x + a.w && py > a.y && py < a.y + a.h);
                }
        if (!arrow) used = ev.clicked;
    }
    // Further players here are ready by their own flap, or a click on their card.
    std::vector<int> readied;
    // These cards are not focus controls, so clicks are tested against their rectangles by hand. A
    // seat pushed twice in one frame, by flap and by click, still toggles once, because the last
    // loop only asks whether it is in the list.
    for (int i = 0; i < SeatsShown(o); ++i) {
        const OnlineSeat& s = o.seats[size_t(i)];
        if (!Mine(r, s) || s.local == 1) continue;
        for (const LocalPress& p : locals)
            if (p.local == s.local && p.ready) readied.push_back(i);
        const FocusRect card = OnlineSeatRect(r, i);
        bool onArrow = false;
        for (int side : {-1, 1}) {
            const FocusRect a = OnlineSeatArrow(r, i, side);
            onArrow = onArrow || (px > a.x && px < a.x + a.w && py > a.y && py < a.y + a.h);
        }
        if (r.input.MousePressed(0) && !onArrow && px > card.x && px < card.x + card.w && py > card.y &&
            py < card.y + card.h)
            readied.push_back(i);
    }
    // Back replaces whatever else was used this frame, and leaving returns before START or ready
    // are looked at.
    if (ev.back) used = kLeave;
    if (used == kLeave) {
        r.audio->Play("snMenuClick", 10, false, 0.5);
        o.ask.leave = true;
        r.world.GotoRoom("start");
        return;
    }
    if (used == kStart && host && EverySeatReady(o)) {
        r.audio->Play("snMenuClick", 10, false, 0.5);
        o.ask.start = true;
    }
    for (int i = 0; i < SeatsShown(o); ++i) {
        const OnlineSeat& s = o.seats[size_t(i)];
        if (!Mine(r, s)) continue;
        const size_t l = size_t(s.local - 1);
        std::array<int, kMaxPlayers>& pick = o.ask.pick;
        std::array<bool, kMaxPlayers>& ready = o.ask.ready;
        // Another knight took this one meanwhile: not ready with it.
        if (pick[l] >= 0 && CharacterTaken(r, i, pick[l])) ready[l] = false;
        // Seats without a press stop here, so the taken check above has to come first: it applies
        // in each frame. With pick 3 ready here and another seat shown ready with 3, ready drops
        // to false while pick stays 3, and the card reads TAKEN.
        if (used != SeatId(i) && std::find(readied.begin(), readied.end(), i) == readied.end()) continue;
        // Ready with no choice made yet: the player's last character, or the next free one.
        if (pick[l] < 0) pick[l] = NextFreeCharacter(r, i, -1, 1);
        // pick is still -1 here when nothing was free. Each press flips ready: with no choice yet
        // and last character 5 unlocked and free, the first press sets pick 5 and ready true, the
        // second sets ready false.
        if (pick[l] >= 0 && !CharacterTaken(r, i, pick[l])) {
            ready[l] = !ready[l];
            r.audio->Play("snMenuClick", 10, false, 0.5);
        }
    }
}

void oOnlineSelect::Draw() {
    Renderer& g = *rt->gfx;
    if (!g.Active()) return;
    // The title's picture behind, still.
    for (int layer = 0; layer < 3; ++layer) g.Sprite(SPR(sParallax), layer, 0, 0, DrawParams{});
    DrawBeyondTheRoom(*rt);
}

void oOnlineSelect::DrawGui() {
    Runtime& r = *rt;
    Renderer& g = *r.gfx;
    const OnlineState& o = r.online;
    const double Ws = r.world.screenW, Hs = r.world.screenH;
    // The same test as in Update, so this notice is up exactly while any press leads to the title.
    if (o.phase == OnlinePhase::Ended || o.phase == OnlinePhase::Idle) {
        const FocusRect p{Ws / 2 - kEndedW / 2, Hs / 2 - kEndedH / 2, kEndedW, kEndedH};
        Panel(g, Ws, Hs, p, "THE ONLINE MATCH IS OVER", kTitleY);
        Line(g, Ws / 2, p.y + 110, o.status.empty() ? "THE SESSION ENDED" : o.status, Font::Normal, kWarn, p.w - 40, true);
        Line(g, Ws / 2, p.y + 170, "PRESS ANY KEY FOR THE TITLE", Font::Small, kText, p.w - 40, true);
        return;
    }
    const FocusRect panel{PanelLeft(r), PanelTop(r), kPanelW, kPanelH};
    Panel(g, Ws, Hs, panel, "ONLINE MATCH", kTitleY);
    const std::string where = o.role == OnlineRole::Host
                                  ? "HOSTING ON PORT " + (o.address.empty() ? std::to_string(kDefaultNetPort) : o.address)
                                  : "JOINED " + o.address;
    Line(g, Ws / 2, panel.y + kSubtitleY, where, Font::Small, kDim, kPanelW - 80, true);
    for (int i = 0; i < kMaxPlayers; ++i) {
        const FocusRect c = OnlineSeatRect(r, i);
        if (i >= SeatsShown(o)) {
            g.Rect(c.x, c.y, c.x + c.w, c.y + c.h, kTabOff, 1);
            Line(g, c.x + c.w / 2, c.y + c.h / 2, "OPEN SEAT", Font::Normal, kDim, c.w - 20, true);
            // How another player of this machine takes it (the first open seat says so).
            if (i == SeatsShown(o))
                if (const std::string hint = LocalJoinHint(r); !hint.empty()) {
                    Line(g, c.x + c.w / 2, c.y + c.h / 2 + 40, "TO PLAY HERE TOO:", Font::Small, kText, c.w - 20, true);
                    Line(g, c.x + c.w / 2, c.y + c.h / 2 + 58, hint, Font::Small, kText, c.w - 20, true);
                }
            continue;
        }
        const OnlineSeat& s = o.seats[size_t(i)];
        const bool mine = Mine(r, s);
        // This machine's seats show ask, so a choice appears at once, without waiting for the
        // session to report it.
        const int skin = mine ? o.ask.pick[size_t(s.local - 1)] : s.skin;
        const bool isReady = mine ? o.ask.ready[size_t(s.local - 1)] : s.ready;
        g.Rect(c.x - 2, c.y - 2, c.x + c.w + 2, c.y + c.h + 2, isReady ? kReady : mine ? kEdge : kDim, 1);
        g.Rect(c.x, c.y, c.x + c.w, c.y + c.h, kTab, 1);
        Line(g, c.x + 14, c.y + 22, "P" + std::to_string(s.player), Font::Big, kGold, 60, false);
        Line(g, c.x + 74, c.y + 22, MachineOf(r, s) + (mine ? " (HERE)" : ""), Font::Small, kText, c.w - 88, false);
        if (const double ms = RoundTripOf(r, s); ms > 0)
            Line(g, c.x + 74, c.y + 42, std::to_string(int(ms + 0.5)) + " MS AWAY", Font::Small, kDim, c.w - 88, false);
        // A further player here: its own controls, and its own cursor round the card.
        if (mine && s.local > 1) {
            const auto hint = LocalControlsHint(r, o.ask.devices[size_t(s.local - 1)]);
            Line(g, c.x + c.w / 2, c.y + kHintY, hint[0], Font::Small, kDim, c.w - 20, true);
            Line(g, c.x + c.w / 2, c.y + kHintY + 18, hint[1], Font::Small, kDim, c.w - 20, true);
            g.Rect(c.x - 6, c.y - 6, c.x + c.w + 6, c.y - 2, kEdge, 1);
            g.Rect(c.x - 6, c.y + c.h + 2, c.x + c.w + 6, c.y + c.h + 6, kEdge, 1);
        }
        if (skin >= 0) {
            DrawBust(g, skin, c.x + c.w / 2, c.y + kFaceY);
            const bool taken = mine && CharacterTaken(r, i, skin);
            Line(g, c.x + c.w / 2, c.y + 262, NameOf(skin), Font::Normal, kGold, c.w - 20, true);
            if (taken) Line(g, c.x + c.w / 2, c.y + 290, "TAKEN", Font::Normal, kWarn, c.w - 20, true);
        } else {
            TextParams q;
            q.font = Font::Huge;
            q.halign = HAlign::Center;
            q.valign = VAlign::Middle;
            q.color = kGold;
            g.Text(c.x + c.w / 2, c.y + kFaceY, "?", q);
        }
        const std::string state = s.bot ? "THE BOT FLIES" : isReady ? "READY" : "CHOOSING";
        Line(g, c.x + c.w / 2, c.y + c.h - 22, state, Font::Normal, isReady ? kReady : kDim, c.w - 20, true);
        if (mine) {
            Tab(g, OnlineSeatArrow(r, i, -1), "<");
            Tab(g, OnlineSeatArrow(r, i, 1), ">");
        }
    }
    if (o.role == OnlineRole::Host) Tab(g, OnlineSelectButton(r, kStart), "START", EverySeatReady(o));
    Tab(g, OnlineSelectButton(r, kLeave), "LEAVE");
    const std::string line = !o.status.empty() ? o.status
                             : o.role == OnlineRole::Host ? (EverySeatReady(o) ? "EVERY KNIGHT IS READY" : "WAITING FOR EVERY KNIGHT TO BE READY")
                                                          : "THE HOST STARTS THE JOUST ONCE EVERY KNIGHT IS READY";
    Line(g, Ws / 2, panel.y + kStatusY, line, Font::Normal, kText, kPanelW - 80, true);
    // Drawn last, so the focus lies over the cards and buttons.
    focus.Draw(g, double(r.world.FrameNumber()));
}

void BuildOnlineSelect(Runtime& rt) { rt.world.Create<oOnlineSelect>(0, 0, 0); }
