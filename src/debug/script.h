#pragma once
#include <map>
#include <string>
#include <vector>

class Input;
class HeadlessWindow;

// A headless input script: lines "FRAME EVENT ARGS", applied before that
// frame's updates. Events: down KEY, up KEY, press KEY, move X Y, lmb_down,
// lmb_up, click X Y, touch_down X Y, touch_up, blur, focus. '#' starts a comment.
struct ScriptEvent {
    std::string kind;
    int key = 0;
    double x = 0, y = 0;
};

class Script {
public:
    bool Parse(const std::string& text, std::string& error);
    // Applies the events of `frame`; X Y are screen-space coordinates.
    void Apply(long frame, Input& in, HeadlessWindow& win, double screenW, double screenH);
    bool Empty() const { return events_.empty(); }

private:
    std::map<long, std::vector<ScriptEvent>> events_;
};

// A key name (A..Z, 0..9, LEFT, RIGHT, UP, DOWN, ESCAPE, BACKSPACE, ENTER,
// SPACE, F1..F12) or a number; -1 when unknown.
int KeyFromName(const std::string& name);
