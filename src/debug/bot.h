#pragma once
#include <memory>

struct Runtime;
class Pilot;

// A player for soak runs and recorded fixtures: from the title it goes
// through the menus by the keyboard to the joust, then flies the knight
// (debug/bot_pilot.h), and after a defeat or a victory starts again. It only
// presses keys, through the input, like a player.
class Bot {
public:
    Bot();
    ~Bot();
    void Step(Runtime& rt);

private:
    void Menus(Runtime& rt);
    void Tap(Runtime& rt, int key);

    std::unique_ptr<Pilot> pilot_;
    int held_ = 0;  // the steering key held down, if any
    long frame_ = 0;
};
