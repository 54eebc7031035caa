#pragma once
#include <array>

// The process-wide state that outlives the arena room: unlock and beaten
// flags, options, the last chosen character, pause/debug and key bindings.
// Flags are numbers that count as set above 0.5 (values read from the save
// file are kept as they were read).
struct KeySlot {
    int left = 0, right = 0, up = 0, down = 0;
    bool operator==(const KeySlot&) const = default;
};

struct Globals {
    static constexpr int kRosterSize = 16;
    std::array<double, kRosterSize> skinunlocked{};
    std::array<double, kRosterSize> charbeat{};
    int charactersbeaten = 0;
    double music = 1;
    double choosecharacter = 1;
    double handicap = 0;
    double easymode = 0;
    double singleplayerheal = 0;
    int lastskin1 = 0;
    double debug = 0;
    double pause = 0;
    std::array<KeySlot, 4> slots{};  // player1_* .. player4_*

    static bool Set(double flag) { return flag > 0.5; }
};

// The start-up object's work: every global takes its default, once, at launch.
void StartGame(Globals& g);
