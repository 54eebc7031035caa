/*
 * Runs the PLAY ONLINE menu as a loop of layout, focus, typing and use. `Update` rebuilds the
 * controls, lets the focus pick one, feeds typed text to a field and passes the id that was used
 * to `Use`, which mostly writes requests into `rt.online.ask`. The session's answers come back
 * through `rt.online` as the phase, the status and the games found. `picking_` decides what the
 * right column holds, the character picker or the list of games, and which field the picker types
 * into. `Layout` and `Draw` take their rectangles from the same function, so what is drawn is what
 * can be clicked.
 */
#include "ui/online_menu.h"

#include <algorithm>
#include <vector>

#include "core/actions.h"
#include "core/net_link.h"
#include "core/online_state.h"
#include "core/runtime.h"
#include "core/settings_store.h"
#include "core/vk.h"
#include "ui/online_look.h"

namespace {
using namespace online_look;
// The layout, in screen pixels from the panel's top left; the panel stands
// in the middle of the screen.
constexpr double kPanelW = 1000, kPanelH = 600, kTitleY = 40;
// Left column 36 to 460, right column 540 to 964: the same 36 pixel margin on both sides of the
// 1000 wide panel.
constexpr double kLeftX = 36, kRightX = 540, kColumnW = 424;
constexpr double kHostY = 96, kPauseAllY = 148, kPauseAllH = 30, kAddressY = 210, kPasswordY = 316, kLabelAbove = 22;
// A field and JOIN share a column: 290 + 120 leaves a gap of 14 in its 424.
constexpr double kButtonW = 190, kButtonH = 48, kFieldW = 290, kJoinW = 120;
// Four rows of 50 with gaps of 10 end at 112 + 3 * 60 + 50 = 342, well above the status line at
// 468.
constexpr double kFoundTop = 112, kFoundH = 50, kFoundGap = 10;
// Keys repeat every 42.6 pixels; ten in a row take 10 * 38 + 9 * 4.6 = 421.4, just inside the
// column's 424, so a longer row would stick out.
constexpr double kKeySide = 38, kKeyGap = 4.6, kWordKeyW = 150;
constexpr double kStatusY = 468, kHintY = 500, kBackW = 180, kBackH = 44, kBackBottom = 24;

constexpr const char* kPort = "PORT ";

FocusRect Rel(const Runtime& rt, double x, double y, double w, double h) {
    const FocusRect p = OnlineMenuPanel(rt);
    return {p.x + x, p.y + y, w, h};
}

FocusRect KeyRect(const Runtime& rt, size_t row, size_t col) {
    return Rel(rt, kRightX + double(col) * (kKeySide + kKeyGap), kFoundTop + double(row) * (kKeySide + kKeyGap), kKeySide,
               kKeySide);
}

// Counts the gap after the last row too, so the word keys, set 6 lower, stand 10.6 below the keys.
double KeysBottom() { return kFoundTop + double(CharPicker::kRows.size()) * (kKeySide + kKeyGap); }

// Looks for text events rather than presses, so a key that produces no text does not pull the
// focus to the address.
bool TypedAny(const Input& in) {
    for (const InputEvent& e : in.FrameEvents())
        if (e.kind == InputEvent::Kind::Text) return true;
    return false;
}

// Idle counts as searching as well: `Open` only leaves a request, and the phase is not changed
// here.
bool Searching(const OnlineState& o) { return o.phase == OnlinePhase::Idle || o.phase == OnlinePhase::Searching; }
}  // namespace

FocusRect OnlineMenuPanel(const Runtime& rt) {
    // On a 1280 by 720 screen the panel starts at x 640 - 500 = 140 and y 360 - 300 = 60.
    return {rt.world.screenW / 2 - kPanelW / 2, rt.world.screenH / 2 - kPanelH / 2, kPanelW, kPanelH};
}

// An id that matches nothing gets an empty rectangle. A control added to `Layout` therefore needs
// its place here too.
FocusRect OnlineMenuRect(const Runtime& rt, const std::string& id) {
    if (id == OnlineMenu::kHost) return Rel(rt, kLeftX, kHostY, kButtonW, kButtonH);
    if (id == OnlineMenu::kPauseAll) return Rel(rt, kLeftX, kPauseAllY, kFieldW, kPauseAllH);
    if (id == OnlineMenu::kAddress) return Rel(rt, kLeftX, kAddressY, kFieldW, kButtonH);
    if (id == OnlineMenu::kJoin) return Rel(rt, kLeftX + kColumnW - kJoinW, kAddressY, kJoinW, kButtonH);
    if (id == OnlineMenu::kPassword) return Rel(rt, kLeftX, kPasswordY, kFieldW, kButtonH);
    if (id == OnlineMenu::kBack) {
        const FocusRect p = OnlineMenuPanel(rt);
        // Measured from the panel's bottom, unlike the rest: 600 - 24 - 44 puts its top at 532.
        return {p.x + p.w / 2 - kBackW / 2, p.y + p.h - kBackBottom - kBackH, kBackW, kBackH};
    }
    for (int i = 0; i < OnlineMenu::kFoundShown; ++i)
        if (id == OnlineMenu::FoundId(i))
            return Rel(rt, kRightX, kFoundTop + i * (kFoundH + kFoundGap), kColumnW, kFoundH);
    if (id == CharPicker::kDelete) return Rel(rt, kRightX, KeysBottom() + 6, kWordKeyW, kKeySide + 4);
    if (id == CharPicker::kDone) return Rel(rt, kRightX + kColumnW - kWordKeyW, KeysBottom() + 6, kWordKeyW, kKeySide + 4);
    // `CharOf` gives 0 for an id that is no character key; otherwise the character's row and
    // column in `kRows` set its place.
    if (const char c = CharPicker::CharOf(id))
        for (size_t r = 0; r < CharPicker::kRows.size(); ++r)
            if (size_t col = CharPicker::kRows[r].find(c); col != std::string_view::npos) return KeyRect(rt, r, col);
    return {};
}

// Has to run again whenever `picking_` changes and the focus is to land on a control of the new
// set, as `Open` and `Use` do; elsewhere the next `Update` catches up.
void OnlineMenu::Layout(const Runtime& rt) {
    std::vector<FocusControl> c;
    // HOST and JOIN wait while a connection is being made.
    const bool busy = rt.online.phase == OnlinePhase::Connecting;
    // The two fields stay enabled while connecting, so their text can still be edited.
    for (const char* id : {kHost, kPauseAll, kAddress, kJoin, kPassword})
        c.emplace_back(id, OnlineMenuRect(rt, id), !busy || id == kAddress || id == kPassword);
    if (picking_) {
        for (std::string_view row : CharPicker::kRows)
            for (char k : row) c.emplace_back(CharPicker::IdOf(k), OnlineMenuRect(rt, CharPicker::IdOf(k)));
        c.emplace_back(CharPicker::kDelete, OnlineMenuRect(rt, CharPicker::kDelete));
        c.emplace_back(CharPicker::kDone, OnlineMenuRect(rt, CharPicker::kDone));
    } else {
        // Draw cuts the list to the same length, so a fifth game is neither shown nor selectable.
        const int found = std::min(int(rt.online.found.size()), kFoundShown);
        // A full game cannot be joined.
        for (int i = 0; i < found; ++i)
            c.emplace_back(FoundId(i), OnlineMenuRect(rt, FoundId(i)), !busy && rt.online.found[size_t(i)].freeSeats > 0);
    }
    c.emplace_back(kBack, OnlineMenuRect(rt, kBack));
    focus_.SetControls(std::move(c));
}

// Null means the id is no text field; `Update` and `Use` rely on that to tell fields from buttons.
TextField* OnlineMenu::FieldOf(const std::string& id) {
    if (id == kAddress) return &address_;
    if (id == kPassword) return &password_;
    return nullptr;
}

// The address and password are left as they were, so what was typed earlier is still there when
// the menu opens again.
void OnlineMenu::Open(Runtime& rt) {
    open_ = true;
    picking_ = nullptr;
    hint_.clear();
    Layout(rt);
    focus_.Reset(kHost);
    // Games on the local network are looked for while the menu is up.
    rt.online.ask.search = true;
}

void OnlineMenu::Close(Runtime& rt) {
    open_ = false;
    picking_ = nullptr;
    rt.textWanted = false;
    rt.online.ask.stopSearch = true;
    // A session that is merely searching is ended by the request above; leaving is asked for once
    // it has gone beyond that.
    if (rt.online.Active() && rt.online.phase != OnlinePhase::Searching) rt.online.ask.leave = true;
}

void OnlineMenu::Join(Runtime& rt, const std::string& address) {
    // Without an address no request is made: the hint says why and the focus goes to the field to
    // fill.
    if (address.empty()) {
        hint_ = "TYPE THE HOST'S ADDRESS FIRST";
        focus_.Reset(kAddress);
        return;
    }
    hint_.clear();
    rt.online.ask.join = address;
    // The password goes along even when empty, so one left from an earlier attempt is replaced.
    rt.online.ask.password = password_.Text();
}

// Gets ids from the pointer, the focus, Enter and Back alike. The sound comes first, so it plays
// even if the use is then refused with a hint.
void OnlineMenu::Use(Runtime& rt, const std::string& id) {
    rt.audio->Play("snMenuClick", 10, false, 0.5);
    if (id == kBack) {
        Close(rt);
    } else if (id == kHost) {
        hint_.clear();
        rt.online.ask.host = true;
        rt.online.ask.port = kDefaultNetPort;
        // The same password field serves both ways: here it sets what the hosted match asks, in
        // `Join` what is offered.
        rt.online.ask.password = password_.Text();
    } else if (id == kPauseAll) {
        // Read when hosting: the session tells every machine that joins.
        rt.settings.onlinePauseStopsEveryone = !rt.settings.onlinePauseStopsEveryone;
        SaveSettingsIfChanged(rt);
    } else if (id == kJoin) {
        Join(rt, address_.Text());
    } else if (TextField* f = FieldOf(id)) {
        // The pad's way to type (and the pointer's): the picker opens for the field.
        picking_ = picking_ == f ? nullptr : f;
        // The picker's keys are not among the controls until the layout is redone, so this comes
        // before the focus moves to the first key. Using the field again closes the picker; using
        // the other field switches it over.
        Layout(rt);
        if (picking_) focus_.Reset(CharPicker::IdOf(CharPicker::kRows[0][0]));
    } else if (id == CharPicker::kDone) {
        // Read `picking_` before it is cleared: it tells which field the focus returns to.
        focus_.Reset(picking_ == &password_ ? kPassword : kAddress);
        picking_ = nullptr;
    } else if (id == CharPicker::kDelete) {
        if (picking_) picking_->Erase();
    } else if (const char c = CharPicker::CharOf(id)) {
        if (picking_) picking_->Type(c);
    } else {
        // Bounded by the present list as well as by the rows shown, so an id left from a longer
        // list matches nothing.
        for (int i = 0; i < kFoundShown && i < int(rt.online.found.size()); ++i)
            if (id == FoundId(i)) {
                const FoundHost& h = rt.online.found[size_t(i)];
                // The address goes into the field even when the password is still missing, so JOIN
                // works afterwards without choosing the game again.
                address_.Set(h.address);
                // A match that asks a password is joined once one is typed.
                if (h.password && password_.Text().empty()) {
                    hint_ = "THAT MATCH ASKS A PASSWORD: TYPE IT, THEN JOIN";
                    focus_.Reset(kPassword);
                } else {
                    Join(rt, address_.Text());
                }
            }
    }
}

void OnlineMenu::Update(Runtime& rt) {
    if (!open_) return;
    OnlineState& o = rt.online;
    // The lobby is open: the select screen of the online match takes over.
    if (o.phase == OnlinePhase::Lobby && rt.world.HasRoom(kOnlineSelectRoom)) {
        // Closes by hand instead of through `Close`, which asks an active session past its search
        // to leave and so would give up the lobby just reached.
        open_ = false;
        picking_ = nullptr;
        rt.textWanted = false;
        rt.world.GotoRoom(kOnlineSelectRoom);
        return;
    }
    Layout(rt);
    MenuKeys keys;
    keys.enterActivates = false;  // Enter in a field joins; elsewhere it uses the control, below
    keys.escapeBacks = true;
    // DEL and DONE under the keys go to each other by Left and Right (the
    // nearest that way would be a key of the row above).
    const std::string before = focus_.Focused();
    const bool wordRow = picking_ && (before == CharPicker::kDelete || before == CharPicker::kDone);
    keys.leftRight = !wordRow;
    MenuEvent ev = focus_.Update(rt, "online", rt.world.MouseGuiX(), rt.world.MouseGuiY(), keys);
    // Steps in only if the focus is still where it was, so a move by the pointer in the same frame
    // stands. With just two words, Left and Right both mean the other one.
    if (wordRow && focus_.Focused() == before &&
        (ActionPressed(rt.input, Action::MenuLeft) || ActionPressed(rt.input, Action::MenuRight))) {
        focus_.Reset(before == CharPicker::kDelete ? CharPicker::kDone : CharPicker::kDelete);
        ev.moved = true;
    }
    if (ev.moved) rt.audio->Play("snMenuClick", 10, false, 0.5);
    const std::string& at = focus_.Focused();
    // Typing goes to the field the picker is open for, or to the focused one;
    // typed elsewhere on the menu it starts the address.
    TextField* typing = picking_ ? picking_ : FieldOf(at);
    // Set before the use is carried out: when that use closes the menu, `Close` switches it off
    // again and must have the last word.
    rt.textWanted = true;
    // Done before the edit, so the first character typed already lands in the address.
    if (!typing && TypedAny(rt.input)) {
        focus_.Reset(kAddress);
        typing = &address_;
    }
    // A hint stays until an edit takes effect, then it goes as out of date.
    if (typing && typing->Edit(rt.input)) hint_.clear();
    // Back closes the picker first, then the menu.
    std::string used = ev.back ? std::string(picking_ ? CharPicker::kDone : kBack)
                               : !ev.clicked.empty() ? ev.clicked : ev.activated;
    // Enter was kept from the focus above, so it is handled here, and only if nothing else was
    // used this frame and the focus is lit. In either field it stands for JOIN, on HOST it hosts.
    if (used.empty() && rt.input.Pressed(vk::Enter) && focus_.Lit()) {
        const std::string target = FieldOf(at) ? std::string(kJoin) : at;
        const FocusControl* c = focus_.Find(target);
        // A disabled control ignores Enter: while connecting, Enter in a field does nothing.
        if (c && c->enabled) used = target;
    }
    if (!used.empty()) Use(rt, used);
    // The focus as it stands after the frame's typing and uses, for the trace.
    rt.menuFocus.control = focus_.Focused();
    rt.menuFocus.lit = focus_.Lit();
}

void OnlineMenu::Draw(Runtime& rt) {
    if (!open_) return;
    Renderer& g = *rt.gfx;
    const OnlineState& o = rt.online;
    const FocusRect p = OnlineMenuPanel(rt);
    Panel(g, rt.world.screenW, rt.world.screenH, p, "PLAY ONLINE", kTitleY);
    const bool busy = o.phase == OnlinePhase::Connecting;
    // HOST and the port others join on.
    const FocusRect host = OnlineMenuRect(rt, kHost);
    Tab(g, host, "HOST", !busy);
    // The room left beside the button is 424 - 190 - 20 = 214.
    Line(g, host.x + host.w + 20, host.y + host.h / 2, kPort + std::to_string(kDefaultNetPort), Font::Normal, kText,
         kColumnW - kButtonW - 20, false);
    // What a host lets every player do with the pause key.
    Tab(g, OnlineMenuRect(rt, kPauseAll),
        rt.settings.onlinePauseStopsEveryone ? "PAUSE STOPS ALL: ON" : "PAUSE STOPS ALL: OFF", !busy);
    // The two fields, each with its label above it.
    auto field = [&](const char* id, const char* label, const TextField& f) {
        const FocusRect r = OnlineMenuRect(rt, id);
        Line(g, r.x, r.y - kLabelAbove, label, Font::Small, kGold, kColumnW, false);
        // With the picker open its field is the lit one, although the focus is on the keys.
        const bool typing = picking_ == &f || (!picking_ && focus_.Focused() == id);
        g.Rect(r.x - 2, r.y - 2, r.x + r.w + 2, r.y + r.h + 2, typing ? kEdge : kDim, 1);
        g.Rect(r.x, r.y, r.x + r.w, r.y + r.h, kField, 1);
        // The end of a long text stays in sight, with the caret after it.
        std::string shown = f.Shown() + (typing && rt.world.FrameNumber() / 30 % 2 == 0 ? "|" : "");
        // The caret shows for frames 0 to 29, is gone for 30 to 59, and so on. It is part of the
        // text measured below, where 16 stands for the 8 pixel margin on both sides; characters
        // are dropped from the front until it fits.
        TextParams t;
        t.font = Font::Normal;
        t.color = kFieldText;
        t.valign = VAlign::Middle;
        while (shown.size() > 1 && g.TextWidth(shown, t) > r.w - 16) shown.erase(0, 1);
        g.Text(r.x + 8, r.y + r.h / 2, shown, t);
    };
    field(kAddress, "JOIN: THE HOST'S ADDRESS", address_);
    Tab(g, OnlineMenuRect(rt, kJoin), "JOIN", !busy);
    field(kPassword, "PASSWORD (IF THE MATCH HAS ONE)", password_);
    // The right column: the picker, or the games found on this network.
    const FocusRect first = OnlineMenuRect(rt, FoundId(0));
    if (picking_) {
        Line(g, first.x, first.y - kLabelAbove, picking_ == &address_ ? "TYPE THE ADDRESS" : "TYPE THE PASSWORD",
             Font::Small, kGold, kColumnW, false);
        for (std::string_view row : CharPicker::kRows)
            for (char k : row) Tab(g, OnlineMenuRect(rt, CharPicker::IdOf(k)), std::string(1, k));
        Tab(g, OnlineMenuRect(rt, CharPicker::kDelete), CharPicker::kDelete);
        Tab(g, OnlineMenuRect(rt, CharPicker::kDone), CharPicker::kDone);
    } else {
        Line(g, first.x, first.y - kLabelAbove, "GAMES ON THIS NETWORK", Font::Small, kGold, kColumnW, false);
        const int found = std::min(int(o.found.size()), kFoundShown);
        for (int i = 0; i < found; ++i) {
            const FoundHost& h = o.found[size_t(i)];
            const FocusRect r = OnlineMenuRect(rt, FoundId(i));
            // The word is left empty because the row's three texts are placed on the tab one by
            // one.
            Tab(g, r, "", h.freeSeats > 0);
            // Keeping 140 pixels free on the right leaves 424 - 140 = 284 for the name, clear of
            // the seats. A game without a name shows its address on both lines.
            Line(g, r.x + 10, r.y + r.h / 2 - 10, h.name.empty() ? h.address : h.name, Font::Normal, kText, r.w - 140,
                 false);
            Line(g, r.x + 10, r.y + r.h / 2 + 12, h.address, Font::Small, kDim, r.w - 140, false);
            // Gives "1 SEAT", "3 SEATS" or, with a password, "3 SEATS  LOCKED".
            const std::string seats = std::to_string(h.freeSeats) + (h.freeSeats == 1 ? " SEAT" : " SEATS") +
                                      (h.password ? "  LOCKED" : "");
            TextParams s;
            s.font = Font::Small;
            s.color = h.freeSeats > 0 ? kGold : kWarn;
            s.halign = HAlign::Right;
            s.valign = VAlign::Middle;
            g.Text(r.x + r.w - 10, r.y + r.h / 2, seats, s);
        }
        if (found == 0)
            Line(g, first.x, first.y + kFoundH / 2, Searching(o) ? "LOOKING FOR GAMES..." : "NONE FOUND", Font::Normal,
                 kDim, kColumnW, false);
    }
    // What the session says: connecting, refused, the host gone.
    const bool ended = o.phase == OnlinePhase::Ended;
    if (!o.status.empty())
        Line(g, p.x + p.w / 2, p.y + kStatusY, o.status, Font::Normal, ended ? kWarn : kText, p.w - 2 * kLeftX, true);
    // Has a line of its own 32 pixels under the status, so both can show at once.
    if (!hint_.empty()) Line(g, p.x + p.w / 2, p.y + kHintY, hint_, Font::Small, kWarn, p.w - 2 * kLeftX, true);
    Tab(g, OnlineMenuRect(rt, kBack), "BACK");
    // Drawn last, so the focus mark lies over the controls.
    focus_.Draw(g, double(rt.world.FrameNumber()), 1, PennantSide::Left);
}
