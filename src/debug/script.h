#pragma once
#include <map>
#include <string>
#include <vector>

class Input;
class HeadlessWindow;

// A headless input script: lines "FRAME EVENT ARGS", applied before that
// frame's updates. Events: down KEY, up KEY, press KEY (up the next frame),
// tap KEY (down and up in the one frame, as in replays), move X Y, lmb_down,
// lmb_up, click X Y, touch_down X Y, touch_up, blur, focus, type CHARACTERS
// (each a character typed into a text field, in the one frame); the gamepad's
// pad_add, pad_remove, pad_down BUTTON, pad_up BUTTON, pad_press BUTTON,
// pad_axis AXIS VALUE with SDL's names, each with the pad's id 1..4 after
// the event's name (none: pad 1). '#' starts a comment.
struct ScriptEvent {
    std::string kind;
    int key = 0;  // the key, or the pad's button or axis
    double x = 0, y = 0;
    int value = 0;   // a pad axis reading
    int pad = 1;     // the pad of a pad event
    int line = 0;    // where it was written; 0 for the release a press brings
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
// SPACE, TAB, SHIFT, F1..F12) or a number; -1 when unknown.
int KeyFromName(const std::string& name);
