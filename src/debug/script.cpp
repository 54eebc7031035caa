/*
 * Reads a text script of input events into a map from frame to event list, then plays one frame's
 * list at a time into the input and the window. Parse goes line by line, resolves keys through
 * KeyFromName and adds the releases that some events imply as events of their own. Apply therefore
 * holds no state between frames and only looks up its frame. Gamepad events are passed to
 * pad_script for both parsing and applying.
 */
#include "debug/script.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "core/headless_window.h"
#include "core/input.h"
#include "core/key_names.h"
#include "core/strict_number.h"
#include "core/vk.h"
#include "debug/pad_script.h"

namespace {
// A script's frames run from 0 to this; a press or click also uses the frame after.
constexpr int64_t kLastFrame = int64_t(1) << 40;
// Pointer coordinates beyond this many pixels are a mistake, not a position.
constexpr double kMaxCoordinate = 1e6;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        // Points into the line, so the script text must stay alive while the words are used.
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}
}  // namespace

// Case does not matter, as the name is upper-cased first. The tests run from numbers to single
// characters to fixed names, and what is left goes to keynames.
int KeyFromName(const std::string& raw) {
    std::string n;
    for (char c : raw) n += char(std::toupper(static_cast<unsigned char>(c)));
    if (n.empty()) return -1;
    // A longer word that starts with a digit is settled here, as a code below vk::Count or -1. A
    // single digit passes on to mean the digit key: "65" is code 65, but "6" is vk::Key0 + 6.
    if (n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[0]))) {
        auto v = strict::Whole(n, 0, vk::Count - 1);
        return v ? int(*v) : -1;
    }
    if (n.size() == 1 && n[0] >= 'A' && n[0] <= 'Z') return vk::Letter(n[0]);
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return vk::Key0 + (n[0] - '0');
    if (n == "LEFT") return vk::Left;
    if (n == "RIGHT") return vk::Right;
    if (n == "UP") return vk::Up;
    if (n == "DOWN") return vk::Down;
    if (n == "ESCAPE" || n == "ESC") return vk::Escape;
    if (n == "BACKSPACE") return vk::Backspace;
    if (n == "ENTER" || n == "RETURN") return vk::Enter;
    if (n == "SPACE") return vk::Space;
    if (n == "TAB") return vk::Tab;
    if (n == "SHIFT") return vk::Shift;
    // "F5" gives 5 and so vk::F(5). A number outside 1..12, as in "F13", is not refused here but
    // falls through to the keynames lookup.
    if (n[0] == 'F' && n.size() > 1 && std::isdigit(static_cast<unsigned char>(n[1]))) {
        auto f = strict::Whole(std::string_view(n).substr(1), 1, 12);
        if (f) return vk::F(int(*f));
    }
    // The rest of the keys by the names the settings file uses.
    return keynames::Code(n);
}

bool Script::Parse(const std::string& text, std::string& error) {
    // Filled apart from events_, so a failed Parse leaves the script loaded before untouched.
    std::map<long, std::vector<ScriptEvent>> events;
    std::string_view rest = text;
    int lineNo = 0;
    while (!rest.empty()) {
        // Counted before empty and comment lines are skipped, so error messages give the line's
        // real place in the text.
        ++lineNo;
        size_t nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        auto hash = line.find('#');
        // Cut before the words are split, so '#' ends the line even inside the characters of a
        // type event.
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;
        auto frame = strict::Whole(w[0], 0, kLastFrame);
        if (!frame) {
            // Chooses the message only: "-3" looks like a number and gets the range, "down" gets
            // "expected a frame number".
            bool digits = !w[0].empty() && (std::isdigit(static_cast<unsigned char>(w[0][0])) || w[0][0] == '-');
            return fail(digits ? "frame '" + std::string(w[0]) + "' is not a whole number from 0 to " +
                                     std::to_string(kLastFrame)
                               : "expected a frame number, found '" + std::string(w[0]) + "'");
        }
        if (w.size() < 2) return fail("missing event");
        ScriptEvent e;
        e.kind = std::string(w[1]);
        // How many words after the event's name belong to it. The check below the branches refuses
        // more: "5 blur now" has 3 words against 2 + 0, and the error names "now".
        size_t args = 0;
        if (e.kind == "down" || e.kind == "up" || e.kind == "press" || e.kind == "tap") {
            args = 1;
            if (w.size() < 3) return fail(e.kind + " needs a key");
            e.key = KeyFromName(std::string(w[2]));
            if (e.key < 0)
                return fail("unknown key '" + std::string(w[2]) + "' (a name, or a key code from 0 to " +
                            std::to_string(vk::Count - 1) + ")");
        } else if (e.kind == "move" || e.kind == "click" || e.kind == "touch_down") {
            args = 2;
            if (w.size() < 4) return fail(e.kind + " needs X Y");
            for (int k = 0; k < 2; ++k) {
                auto v = strict::Real(w[size_t(2 + k)]);
                if (!v || std::fabs(*v) > kMaxCoordinate)
                    return fail(e.kind + ": '" + std::string(w[size_t(2 + k)]) +
                                "' is not a coordinate (a number of pixels, at most 1000000 either way)");
                (k == 0 ? e.x : e.y) = *v;
            }
        } else if (e.kind == "type") {
            args = 1;
            if (w.size() < 3) return fail("type needs the characters to type");
            for (char c : w[2])
                if (c < Input::kTextFirst || c > Input::kTextLast)
                    return fail("type: '" + std::string(w[2]) + "' holds a character that cannot be typed");
        } else if (pad_script::IsPadEvent(e.kind)) {
            std::string why;
            if (!pad_script::Parse({w.begin() + 2, w.end()}, e, why)) return fail(why);
            // pad_script has judged all the remaining words, so the check for extra words must not
            // fire.
            args = w.size() - 2;
        } else if (e.kind != "lmb_down" && e.kind != "lmb_up" && e.kind != "touch_up" && e.kind != "blur" &&
                   e.kind != "focus") {
            return fail("unknown event '" + e.kind + "'");
        }
        if (w.size() > 2 + args) return fail("unexpected '" + std::string(w[2 + args]) + "' after " + e.kind);
        long f = long(*frame);
        e.line = lineNo;
        if (e.kind == "type") {
            // One character after another, all in the one frame, as typing fast comes.
            for (char c : w[2]) events[f].push_back(ScriptEvent{"text", c, 0, 0, 0, 1, lineNo});
            // The type event itself is not stored, since Apply knows only the "text" events made
            // from it.
            continue;
        }
        events[f].push_back(e);
        // "10 press A" also puts an "up" on frame 11. It is added while this line is read, so it
        // comes before frame 11 events written on later lines.
        if (e.kind == "press") events[f + 1].push_back(ScriptEvent{"up", e.key, 0, 0});
        if (e.kind == "tap") {
            // Down and up in the one frame, as a replay records a quick tap.
            events[f].back().kind = "down";
            events[f].push_back(ScriptEvent{"up", e.key, 0, 0});
        }
        if (e.kind == "click") events[f + 1].push_back(ScriptEvent{"lmb_up", 0, 0, 0});
        if (e.kind == "pad_press") {
            ScriptEvent up{"pad_up", e.key, 0, 0};
            // Without this the release would go to the default pad 1, whichever pad was pressed.
            up.pad = e.pad;
            events[f + 1].push_back(up);
        }
    }
    // Runs on the finished map, because script lines may name frames in any order and the releases
    // added above must be present too.
    if (!pad_script::CheckOrder(events, error)) return false;
    events_ = std::move(events);
    return true;
}

// Pixels are divided by the screen size before they reach the input: x = 400 on a screen 800 wide
// is 0.5. sw and sh must not be zero. Events of one frame run in the order they were stored.
void Script::Apply(long frame, Input& in, HeadlessWindow& win, double sw, double sh) {
    auto it = events_.find(frame);
    if (it == events_.end()) return;
    for (const ScriptEvent& e : it->second) {
        if (e.kind == "down" || e.kind == "press") in.KeyDown(e.key);
        else if (e.kind == "up") in.KeyUp(e.key);
        else if (e.kind == "text") in.Typed(e.key);
        else if (e.kind == "move") in.MoveTo(e.x / sw, e.y / sh);
        else if (e.kind == "lmb_down") in.MouseDown(0);
        else if (e.kind == "lmb_up" || e.kind == "touch_up") in.MouseUp(0);
        else if (e.kind == "touch_down") {
            // A finger on a touch screen: the pointer goes there and presses,
            // as SDL makes pointer events of a touch.
            in.NoteTouch();
            in.MoveTo(e.x / sw, e.y / sh);
            in.MouseDown(0);
        } else if (e.kind == "click") {
            in.MoveTo(e.x / sw, e.y / sh);
            // Only the press; the "lmb_up" that Parse stored for the next frame ends the click.
            in.MouseDown(0);
        } else if (e.kind == "blur") {
            // The window and the input each hold a focus state, so both are changed together.
            win.focus = false;
            in.SetFocus(false);
        } else if (e.kind == "focus") {
            win.focus = true;
            in.SetFocus(true);
        } else {
            // Parse refuses unknown kinds, so only pad events get this far. A new kind needs its
            // own branch above.
            pad_script::Apply(e, in);
        }
    }
}
