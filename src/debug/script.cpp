#include "debug/script.h"

#include <cctype>
#include <sstream>

#include "core/headless_window.h"
#include "core/input.h"
#include "core/vk.h"

int KeyFromName(const std::string& raw) {
    std::string n;
    for (char c : raw) n += char(std::toupper(static_cast<unsigned char>(c)));
    if (n.empty()) return -1;
    bool digits = true;
    for (char c : n) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (digits && n.size() > 1) {
        int v = std::stoi(n);
        return v >= 0 && v < vk::Count ? v : -1;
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
    if (n[0] == 'F' && n.size() <= 3) {
        int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 12) return vk::F(f);
    }
    return -1;
}

bool Script::Parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        auto hash = line.find('#');
        if (hash != std::string::npos) line = line.substr(0, hash);
        std::istringstream ls(line);
        long frame;
        std::string kind;
        if (!(ls >> frame)) {
            std::string rest;
            if (std::istringstream(line) >> rest) {
                error = "line " + std::to_string(lineNo) + ": expected a frame number";
                return false;
            }
            continue;
        }
        if (!(ls >> kind)) {
            error = "line " + std::to_string(lineNo) + ": missing event";
            return false;
        }
        ScriptEvent e;
        e.kind = kind;
        if (kind == "down" || kind == "up" || kind == "press") {
            std::string key;
            ls >> key;
            e.key = KeyFromName(key);
            if (e.key < 0) {
                error = "line " + std::to_string(lineNo) + ": unknown key '" + key + "'";
                return false;
            }
        } else if (kind == "move" || kind == "click") {
            if (!(ls >> e.x >> e.y)) {
                error = "line " + std::to_string(lineNo) + ": " + kind + " needs X Y";
                return false;
            }
        } else if (kind != "lmb_down" && kind != "lmb_up" && kind != "blur" && kind != "focus") {
            error = "line " + std::to_string(lineNo) + ": unknown event '" + kind + "'";
            return false;
        }
        events_[frame].push_back(e);
        if (kind == "press") events_[frame + 1].push_back(ScriptEvent{"up", e.key, 0, 0});
        if (kind == "click") events_[frame + 1].push_back(ScriptEvent{"lmb_up", 0, 0, 0});
    }
    return true;
}

void Script::Apply(long frame, Input& in, HeadlessWindow& win, double sw, double sh) {
    auto it = events_.find(frame);
    if (it == events_.end()) return;
    for (const ScriptEvent& e : it->second) {
        if (e.kind == "down" || e.kind == "press") in.KeyDown(e.key);
        else if (e.kind == "up") in.KeyUp(e.key);
        else if (e.kind == "move") in.MoveTo(e.x / sw, e.y / sh);
        else if (e.kind == "lmb_down") in.MouseDown(0);
        else if (e.kind == "lmb_up") in.MouseUp(0);
        else if (e.kind == "click") {
            in.MoveTo(e.x / sw, e.y / sh);
            in.MouseDown(0);
        } else if (e.kind == "blur") {
            win.focus = false;
            in.SetFocus(false);
        } else if (e.kind == "focus") {
            win.focus = true;
            in.SetFocus(true);
        }
    }
}
