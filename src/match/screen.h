#pragma once
#include <memory>
#include <typeinfo>

struct oGame;

// What a screen keeps for one match (the settings screen over the pause);
// the controller owns it, the screen makes it.
struct MatchScreenState {
    virtual ~MatchScreenState() = default;
    // A copy of its own type, for a saved frame of the match; and becoming
    // `other` (of the same type) in place, keeping its room.
    virtual std::unique_ptr<MatchScreenState> Copy() const = 0;
    virtual void Assign(const MatchScreenState& other) = 0;
};

// A screen the match controller shows over the arena. The controller decides
// when each one is up (select phase, joust, pause, defeat, victory) and hands
// over to it; the screens themselves live a floor higher, in match/screens/,
// and are given to the controller when the arena room is built.
class MatchScreen {
public:
    virtual ~MatchScreen() = default;
    // Its controls, tested in the controller's update.
    virtual void Controls(oGame&) {}
    // What it times itself, in every update of the controller.
    virtual void EveryFrame(oGame&) {}
    // Its drawing: in the controller's screen draw, or after every screen
    // draw for the overlays.
    virtual void Draw(oGame&) {}
    // It takes every key this frame, the pause key too (the settings screen
    // over the pause, whose Escape goes back to the pause).
    virtual bool HoldsKeys(const oGame&) const { return false; }
};

// The controller's screens; an empty slot shows nothing.
struct MatchScreens {
    MatchScreen* select = nullptr;    // the select phase
    MatchScreen* display = nullptr;   // the in-match display of the enemy side
    MatchScreen* overlays = nullptr;  // pause, defeat and victory, over everything else
    std::unique_ptr<MatchScreenState> overlayState;

    MatchScreens() = default;
    // Copied with the controller for a saved frame: the screens are shared,
    // the state is copied.
    MatchScreens(const MatchScreens& o)
        : select(o.select), display(o.display), overlays(o.overlays),
          overlayState(o.overlayState ? o.overlayState->Copy() : nullptr) {}
    MatchScreens& operator=(const MatchScreens& o) {
        select = o.select;
        display = o.display;
        overlays = o.overlays;
        const MatchScreenState* from = o.overlayState.get();
        MatchScreenState* to = overlayState.get();
        if (!from) overlayState.reset();
        else if (to && typeid(*to) == typeid(*from)) to->Assign(*from);
        else overlayState = from->Copy();
        return *this;
    }
};
