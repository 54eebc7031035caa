#pragma once

struct Runtime;

// A simple player for soak runs: flies above the nearest enemy knight and
// drops onto it, then collects the eggs. It presses keys like a player would.
class Bot {
public:
    void Step(Runtime& rt);

private:
    bool upDown_ = false;
    int heldLeft_ = 0, heldRight_ = 0;
    long frame_ = 0;
};
