/*
 * Reads the gamepad events of an input script, checks their order and plays them into the input.
 * Parse turns the words after an event's kind into pad, key and value; CheckOrder then walks the
 * whole script to see that pads are plugged in before they are used; Apply sends one event on.
 * Pads count from 1, and an event without an id means pad 1.
 */
#include "debug/pad_script.h"

#include <array>
#include <optional>

#include "core/input.h"
#include "core/pad.h"
#include "core/strict_number.h"

namespace pad_script {

bool IsPadEvent(std::string_view k) {
    return k == "pad_add" || k == "pad_remove" || k == "pad_down" || k == "pad_up" || k == "pad_press" ||
           k == "pad_axis";
}

// Has three outcomes: nothing when the word is not one to three digits, so the caller takes it as
// a button or axis name; 0 with `error` set when it is a number out of range, such as "0";
// otherwise the id.
std::optional<int> PadId(std::string_view word, std::string& error) {
    bool digits = !word.empty() && word.size() <= 3;
    for (char c : word) digits = digits && c >= '0' && c <= '9';
    if (!digits) return std::nullopt;
    auto id = strict::Whole(word, 1, Input::kPads);
    if (!id) error = "pad id '" + std::string(word) + "' is not a whole number from 1 to " + std::to_string(Input::kPads);
    return id ? std::optional<int>(int(*id)) : std::optional<int>(0);
}

// `e.kind` must already hold a pad event's kind, as it decides how many words are wanted; a kind
// not named below is read as one that takes a button.
bool Parse(const std::vector<std::string_view>& words, ScriptEvent& e, std::string& error) {
    const std::string& k = e.kind;
    // The pad's id comes first, when given; without it the event is pad 1's.
    std::vector<std::string_view> args = words;
    e.pad = 1;
    if (!args.empty()) {
        if (auto id = PadId(args[0], error)) {
            if (*id == 0) return false;
            e.pad = *id;
            // With the id gone, the words left are the same with or without one, so the counts and
            // indexes below suit both forms.
            args.erase(args.begin());
        }
    }
    // An axis event wants a name and a value, plugging in or out wants nothing more, and the rest
    // want a button.
    const size_t want = k == "pad_axis" ? 2 : (k == "pad_add" || k == "pad_remove") ? 0 : 1;
    if (args.size() < want) {
        error = k + (want == 2 ? " needs AXIS VALUE" : " needs a BUTTON");
        return false;
    }
    if (args.size() > want) {
        error = "unexpected '" + std::string(args[want]) + "' after " + k;
        return false;
    }
    if (want == 0) return true;
    if (k == "pad_axis") {
        PadAxis a = PadAxisFromName(args[0]);
        if (a == PadAxis::Count) {
            error = "unknown pad axis '" + std::string(args[0]) + "' (one of " + PadNameList(false) + ")";
            return false;
        }
        auto v = strict::Whole(args[1], kAxisMin, kAxisMax);
        if (!v) {
            error = "pad_axis: '" + std::string(args[1]) + "' is not a whole number from " +
                    std::to_string(kAxisMin) + " to " + std::to_string(kAxisMax);
            return false;
        }
        // `key` holds an axis here and a button below; the event's kind tells Apply which to cast
        // it back to.
        e.key = int(a);
        e.value = int(*v);
        return true;
    }
    PadButton b = PadButtonFromName(args[0]);
    if (b == PadButton::Count) {
        error = "unknown pad button '" + std::string(args[0]) + "' (one of " + PadNameList(true) + ")";
        return false;
    }
    e.key = int(b);
    return true;
}

bool CheckOrder(const std::map<long, std::vector<ScriptEvent>>& events, std::string& error) {
    // All pads start unplugged. The map runs in frame order and each list in its own order, so
    // this follows the pads as the script plays.
    std::array<bool, Input::kPads> pluggedIn{};
    for (const auto& [frame, list] : events)
        for (const ScriptEvent& e : list) {
            if (!IsPadEvent(e.kind) || e.line == 0) continue;  // a press's own release is never at fault
            std::string why;
            // The index relies on the pad being from 1 to Input::kPads, which Parse ensures.
            bool& plugged = pluggedIn[size_t(e.pad - 1)];
            // Pad 1 is "the pad" of the scripts written before there were more.
            const std::string id = e.pad == 1 ? "" : " " + std::to_string(e.pad);
            // For pad 2 a repeated add reads "pad_add 2 while pad 2 is plugged in"; for pad 1 it
            // reads "pad_add while the pad is plugged in".
            const std::string pad = e.pad == 1 ? "the pad" : "pad" + id;
            if (e.kind == "pad_add") {
                if (plugged) why = "pad_add" + id + " while " + pad + " is plugged in";
                plugged = true;
            } else if (!plugged) {
                why = e.kind + " with no pad" + id + " plugged in at frame " + std::to_string(frame) + " (pad_add" + id + " first)";
            } else if (e.kind == "pad_remove") {
                plugged = false;
            }
            if (!why.empty()) {
                error = "line " + std::to_string(e.line) + ": " + why;
                return false;
            }
        }
    return true;
}

// A press only puts the button down here; its release is an event of its own. Kinds that are not
// pad events do nothing.
void Apply(const ScriptEvent& e, Input& in) {
    if (e.kind == "pad_add") in.PadAdd(e.pad);
    else if (e.kind == "pad_remove") in.PadRemove(e.pad);
    else if (e.kind == "pad_down" || e.kind == "pad_press") in.PadButtonDown(PadButton(e.key), e.pad);
    else if (e.kind == "pad_up") in.PadButtonUp(PadButton(e.key), e.pad);
    else if (e.kind == "pad_axis") in.PadAxisMotion(PadAxis(e.key), e.value, e.pad);
}
}  // namespace pad_script
