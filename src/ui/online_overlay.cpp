#include "ui/online_overlay.h"

#include <algorithm>

#include "core/actions.h"
#include "core/globals.h"
#include "core/online_state.h"
#include "core/runtime.h"
#include "ui/online_look.h"

namespace {
using namespace online_look;
// The pause's panel in the middle of the screen; the notices in a column
// under the top's team dots; the stopped match's panel in the middle.
constexpr double kPauseW = 620, kPauseH = 250, kPauseTitleY = 40, kPauseLineY = 96;
constexpr double kButtonW = 230, kButtonH = 50, kButtonsY = 150, kButtonGap = 40;
constexpr double kNoticeW = 560, kNoticeH = 36, kNoticeTop = 190, kNoticeGap = 8;
// The pause's panel stands no higher than this, under three notices (one for each other machine).
constexpr double kPauseTopAtLeast = kNoticeTop + 3 * (kNoticeH + kNoticeGap) + 8;
constexpr double kEndedW = 900, kEndedH = 220;
constexpr double kPauseVeil = 0.4;

bool Press(const InputEvent& e) {
    using K = InputEvent::Kind;
    return e.kind == K::KeyDown || e.kind == K::PadDown || e.kind == K::MouseDown || (e.kind == K::PadAxis && e.value != 0);
}

bool Stopped(const OnlineState& o) { return o.phase == OnlinePhase::Ended; }

bool AnyPress(const Input& in) { return in.AnyPressed() || in.MousePressed(0); }
}  // namespace

bool OnlineOverlay::PassOn(const Runtime& rt, const InputEvent& e) const {
    if (!Press(e)) return true;  // what lets go always reaches the match: no knight keeps a key down
    // Paused for everyone: the pause key resumes it for everyone; the rest is the panel's.
    if (everyone_) return EventPresses(e, Action::Pause);
    if (open_) return false;
    return rt.online.anyMayPause || !EventPresses(e, Action::Pause);
}

void OnlineOverlay::Use(const std::string& id) {
    if (id == kResume && everyone_) resume_ = true;
    if (id == kResume) open_ = false;
    if (id == kLeave) {
        open_ = false;
        leave_ = true;
    }
}

bool OnlineOverlay::TakeResume() {
    const bool r = resume_;
    resume_ = false;
    return r;
}

void OnlineOverlay::ShowButtons(const Runtime& rt) {
    focus_.SetControls({{kResume, ButtonRect(rt, kResume)}, {kLeave, ButtonRect(rt, kLeave)}});
    focus_.Reset(kResume);
    havePointer_ = false;
}

bool OnlineOverlay::TakeLeave() {
    const bool l = leave_;
    leave_ = false;
    return l;
}

void OnlineOverlay::Update(const Runtime& rt, const Input& in) {
    const OnlineState& o = rt.online;
    if (Stopped(o)) {
        open_ = everyone_ = false;
        if (AnyPress(in)) leave_ = true;
        return;
    }
    // With the host's leave, a pause is everyone's: the world's own. While
    // it stands, this panel is the way out of the match (the world's pause
    // screen reads no pointer or menu key of one machine: those are not
    // carried to the others).
    const bool everyone = o.anyMayPause && Globals::Set(rt.g.pause);
    if (everyone != everyone_) {
        everyone_ = everyone;
        open_ = false;
        if (everyone_) ShowButtons(rt);
    }
    if (!open_ && !everyone_) {
        if (!o.anyMayPause && ActionPressed(in, Action::Pause)) {
            open_ = true;
            ShowButtons(rt);
        }
        return;
    }
    focus_.SetControls({{kResume, ButtonRect(rt, kResume)}, {kLeave, ButtonRect(rt, kLeave)}});
    // The pointer: moved onto a button it takes the focus, pressed it uses it.
    const double px = in.PointerFx() * rt.world.screenW, py = in.PointerFy() * rt.world.screenH;
    const FocusControl* under = focus_.At(px, py);
    if (havePointer_ && (px != lastPx_ || py != lastPy_) && under) focus_.Reset(under->id);
    havePointer_ = true;
    lastPx_ = px;
    lastPy_ = py;
    if (in.MousePressed(0) && under) {
        Use(under->id);
        return;
    }
    // Escape, the pad's B or Start close it again (paused for everyone, the
    // pause key went to the match); the arrows go from one button to the other.
    if (!everyone_ && (ActionPressed(in, Action::MenuBack) || ActionPressed(in, Action::Pause))) {
        open_ = false;
        return;
    }
    if (ActionPressed(in, Action::MenuLeft) || ActionPressed(in, Action::MenuUp) || ActionPressed(in, Action::MenuPrev))
        focus_.Move(FocusDir::Left);
    if (ActionPressed(in, Action::MenuRight) || ActionPressed(in, Action::MenuDown) || ActionPressed(in, Action::MenuNext))
        focus_.Move(FocusDir::Right);
    if (ActionPressed(in, Action::MenuActivate)) Use(focus_.Focused());
}

std::vector<std::string> OnlineOverlay::Notices(const Runtime& rt) {
    const OnlineState& o = rt.online;
    std::vector<std::string> lines;
    for (const OnlinePeer& p : o.peers) {
        if (p.peer == o.self || (p.connected && !p.leaving)) continue;
        std::string players;
        int count = 0;
        for (int i = 0; i < std::clamp(o.seatCount, 0, kMaxPlayers); ++i) {
            const OnlineSeat& s = o.seats[size_t(i)];
            if (s.peer != p.peer) continue;
            players += (count ? " AND P" : "P") + std::to_string(s.player);
            ++count;
        }
        if (count == 0) players = p.name.empty() ? "A MACHINE" : p.name;
        lines.push_back(players + (p.connected ? " IS LEAVING: THE BOT FLIES" : " LEFT: THE BOT FLIES"));
    }
    return lines;
}

FocusRect OnlineOverlay::PausePanel(const Runtime& rt) {
    return {rt.world.screenW / 2 - kPauseW / 2, std::max(kPauseTopAtLeast, rt.world.screenH / 2 - kPauseH / 2), kPauseW, kPauseH};
}

FocusRect OnlineOverlay::ButtonRect(const Runtime& rt, const std::string& id) {
    const FocusRect p = PausePanel(rt);
    const double xc = p.x + p.w / 2, y = p.y + kButtonsY;
    if (id == kResume) return {xc - kButtonGap / 2 - kButtonW, y, kButtonW, kButtonH};
    return {xc + kButtonGap / 2, y, kButtonW, kButtonH};
}

FocusRect OnlineOverlay::NoticeRect(const Runtime& rt, int line) {
    return {rt.world.screenW / 2 - kNoticeW / 2, kNoticeTop + line * (kNoticeH + kNoticeGap), kNoticeW, kNoticeH};
}

FocusRect OnlineOverlay::EndedPanel(const Runtime& rt) {
    return {rt.world.screenW / 2 - kEndedW / 2, rt.world.screenH / 2 - kEndedH / 2, kEndedW, kEndedH};
}

void OnlineOverlay::Draw(const Runtime& rt, Renderer& g) const {
    if (!g.Active()) return;
    const OnlineState& o = rt.online;
    const double Ws = rt.world.screenW, Hs = rt.world.screenH;
    g.SetSpace(Space::Screen);
    if (Stopped(o)) {
        const FocusRect p = EndedPanel(rt);
        Panel(g, Ws, Hs, p, "THE MATCH STOPPED", 40);
        Line(g, Ws / 2, p.y + 110, o.status.empty() ? "THE SESSION ENDED" : o.status, Font::Normal, kWarn, p.w - 40, true);
        Line(g, Ws / 2, p.y + 170, "PRESS ANY KEY FOR THE TITLE", Font::Small, kText, p.w - 40, true);
    } else if (open_ || everyone_) {
        // A light veil: the match goes on under it, and shows.
        const FocusRect p = PausePanel(rt);
        Panel(g, Ws, Hs, p, everyone_ ? "PAUSED FOR EVERYONE" : "PAUSED HERE", kPauseTitleY, kPauseVeil);
        Line(g, Ws / 2, p.y + kPauseLineY,
             everyone_ ? "ANY PLAYER'S PAUSE KEY RESUMES THE MATCH" : "THE MATCH GOES ON FOR THE OTHERS", Font::Normal,
             kText, p.w - 40, true);
        Tab(g, ButtonRect(rt, kResume), "RESUME");
        Tab(g, ButtonRect(rt, kLeave), "LEAVE MATCH");
        focus_.Draw(g, double(rt.world.FrameNumber()));
    }
    // Who left, over everything else.
    const std::vector<std::string> notices = Notices(rt);
    for (size_t i = 0; i < notices.size(); ++i) {
        const FocusRect r = NoticeRect(rt, int(i));
        g.Rect(r.x - 2, r.y - 2, r.x + r.w + 2, r.y + r.h + 2, kEdge, 1);
        g.Rect(r.x, r.y, r.x + r.w, r.y + r.h, kCloth, 1);
        Line(g, r.x + r.w / 2, r.y + r.h / 2, notices[i], Font::Normal, kGold, r.w - 20, true);
    }
    // The frame's own drawing was handed on already: this comes after it.
    g.EndFrame();
}
