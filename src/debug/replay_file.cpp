/*
 * Writes a replay's text piece by piece: the header once, then event and check lines by frame,
 * then the end line. Every function only returns a string and shares no state, so the caller keeps
 * the order. The wording has to match what ParseReplay accepts, since that reader refuses unknown
 * words and wrong counts.
 */
#include "debug/replay_file.h"

#include "core/pad.h"
#include "core/strict_number.h"
#include "debug/checkpoint.h"
#include "debug/replay_text.h"

using namespace replay_text;

namespace {
// The pad's id, written for every pad but the first (whose lines have none,
// as they had before there were more).
std::string PadWord(const InputEvent& e) { return e.pad == 1 ? std::string() : " " + std::to_string(e.pad); }
}  // namespace

std::string ReplayHeaderText(const ReplayFile& r) {
    std::string s = std::string(kMagic) + " " + std::to_string(ReplayFile::kVersion) + "\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "room " + r.room + "\n";
    s += "display " + std::to_string(r.displayW) + "x" + std::to_string(r.displayH) + "\n";
    s += std::string("windowed ") + (r.windowed ? "1" : "0") + "\n";
    s += std::string("bot ") + (r.bot ? "1" : "0") + "\n";
    // Without this line the reader leaves partners at -1, so 0 partners is written and stays
    // distinct from no choice.
    if (r.partners >= 0) {
        s += "partners " + std::to_string(r.partners);
        for (int k : r.partnerSkins) s += " " + std::to_string(k);
        s += "\n";
    }
    for (auto& [k, v] : r.sets) s += "set " + k + "=" + v + "\n";
    if (r.online) {
        s += "online " + std::to_string(r.onlineSelf) + " " + std::to_string(r.onlineSeed);
        for (const auto& seat : r.onlineSeats)
            s += " " + std::to_string(seat.peer) + ":" + std::to_string(seat.local) + ":" + std::to_string(seat.skin);
        s += "\n";
        for (auto& [k, v] : r.onlineSets) s += "shared " + k + "=" + v + "\n";
    }
    for (auto& f : r.files) {
        if (f.unreadable) {
            s += "unreadable " + f.name + " " + Encode(f.why.empty() ? "cannot be read" : f.why) + "\n";
            continue;
        }
        // The length counts the bytes before encoding. An empty file gets length 0 and no fourth
        // word, which the reader insists on.
        s += "file " + f.name + " " + std::to_string(f.text.size());
        if (!f.text.empty()) s += " " + Encode(f.text);
        s += "\n";
    }
    if (!r.heldElsewhere.empty()) s += "held " + Encode(r.heldElsewhere) + "\n";  // never empty: empty is not held
    s += "sections";
    for (auto& sec : r.sections) s += " " + sec;
    s += "\n";
    return s;
}

std::string ReplayEventLine(long frame, const InputEvent& e) {
    std::string s = std::to_string(frame) + " ";
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::KeyDown: return s + "down " + KeyName(e.code) + "\n";
        case K::KeyUp: return s + "up " + KeyName(e.code) + "\n";
        case K::Pointer: return s + "pointer " + strict::Format(e.x) + " " + strict::Format(e.y) + "\n";
        case K::Focus: return s + "focus\n";
        case K::Blur: return s + "blur\n";
        case K::Touch: return s + "touch\n";
        // The sides travel in the event's x and y, but the reader takes whole numbers only, hence
        // the casts.
        case K::Window: return s + "window " + std::to_string(int(e.x)) + " " + std::to_string(int(e.y)) + "\n";
        case K::KeptList: return s + "kept_list " + std::to_string(e.code) + "\n";
        case K::Kept: return s + "kept " + std::to_string(e.code) + " " + KeptMatchName(Input::KeptOf(e)) + "\n";
        case K::Text: return s + "text " + std::to_string(e.code) + "\n";
        case K::MouseDown:
        case K::MouseUp:
            for (const ButtonEvent& b : kButtonEvents)
                if (b.kind == e.kind && b.button == e.code) return s + b.name + "\n";
            break;
        case K::PadAdd: return s + "pad_add" + PadWord(e) + "\n";
        case K::PadRemove: return s + "pad_remove" + PadWord(e) + "\n";
        case K::PadDown: return s + "pad_down" + PadWord(e) + " " + std::string(PadButtonName(PadButton(e.code))) + "\n";
        case K::PadUp: return s + "pad_up" + PadWord(e) + " " + std::string(PadButtonName(PadButton(e.code))) + "\n";
        case K::PadAxis:
            return s + "pad_axis" + PadWord(e) + " " + std::string(PadAxisName(PadAxis(e.code))) + " " + std::to_string(e.value) + "\n";
        // The player number is written even for player 1, unlike a pad's id, because the reader
        // requires it.
        case K::BotDown: return s + "bot_down " + std::to_string(e.pad) + " " + BotActionName(e.code) + "\n";
        case K::BotUp: return s + "bot_up " + std::to_string(e.pad) + " " + BotActionName(e.code) + "\n";
    }
    // The reader cuts a line at '#', finds a frame number with no event and rejects the replay, so
    // the event is not lost silently.
    return s + "# an event no replay can hold\n";
}

std::string ReplayEventLines(long frame, const std::vector<InputEvent>& events) {
    std::string s;
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        // Only neighbours merge, so the order of events survives: down, up of one key becomes a
        // tap, while down A, down B, up A stays three lines. The reader turns a tap back into the
        // same two events.
        if (e.kind == InputEvent::Kind::KeyDown && i + 1 < events.size() &&
            events[i + 1] == InputEvent{InputEvent::Kind::KeyUp, e.code}) {
            s += std::to_string(frame) + " tap " + KeyName(e.code) + "\n";
            ++i;
        } else {
            s += ReplayEventLine(frame, e);
        }
    }
    return s;
}

std::string ReplayCheckLine(long frame, const std::vector<uint32_t>& hashes) {
    std::string s = std::to_string(frame) + " hash";
    for (uint32_t h : hashes) s += " " + checkpoint::Hex(h);
    return s + "\n";
}

// The number is a count, not an index: 3000 frames run from 0 to 2999, and the line says 3000.
std::string ReplayEndLine(long frames) { return std::to_string(frames) + " end\n"; }
