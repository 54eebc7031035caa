#pragma once
#include <array>
#include <bitset>
#include <vector>

#include "core/design_size.h"
#include "core/action.h"
#include "core/kept_match.h"
#include "core/pad.h"
#include "core/vk.h"

// One change fed to the input from outside: a key, a mouse button, the
// pointer, the window's focus, the gamepad, the window's size or the list of
// kept matches. Whatever feeds the input (the
// window, the headless script, the bot, a replay) goes through these, so that
// a run's events can be recorded and fed again.
struct InputEvent {
    enum class Kind { KeyDown, KeyUp, MouseDown, MouseUp, Pointer, Focus, Blur, PadAdd, PadRemove, PadDown, PadUp, PadAxis, Touch,
                      BotDown, BotUp, Window, KeptList, Kept,
                      Text };  // a character typed (code: the character, kTextFirst .. kTextLast)
    Kind kind = Kind::KeyDown;
    int code = 0;         // the key, the mouse button (0 left, 1 right, 2 middle), the pad's button or axis, the bot's action;
                          // the kept matches' count (KeptList) or a kept match's place in the list (Kept)
    double x = 0, y = 0;  // the pointer, as a fraction of the output (0..1 each way); a window's width and height;
                          // a kept match's number and time in hundredths
    int value = 0;        // a pad axis, kAxisMin .. kAxisMax; a kept match's result and mark (see Input::KeptEvent)
    int pad = 1;          // the pad (1..kPads) of a pad event; the player (1..kMaxPlayers) of a bot's

    bool operator==(const InputEvent&) const = default;
};

// Keyboard, mouse, focus, on-screen keys and the gamepad of one frame. The
// platform (or the headless script) feeds events; the game reads held/pressed
// states.
class Input {
public:
    struct VirtualKey {
        double x, y, w, h;  // screen-space rectangle
        int key;
        bool down = false;
    };
    // Room for a busy frame's events is made here, so a frame allocates nothing.
    Input();
    static constexpr int kButtons = 3;

    // Start of a frame: events of the previous frame are forgotten, on-screen
    // keys are tested against the pointer. screenW/H: current screen-space size.
    void BeginFrame(double screenW, double screenH);

    // Applies an event. An event that changes nothing (a key that is already
    // down going down, the pointer moving to where it is, a pad's button with
    // no pad plugged in) is dropped; the others are kept as this frame's
    // events. False when it was dropped.
    bool Feed(const InputEvent& e);
    void KeyDown(int key) { Feed({InputEvent::Kind::KeyDown, key}); }
    void KeyUp(int key) { Feed({InputEvent::Kind::KeyUp, key}); }
    void MouseDown(int button) { Feed({InputEvent::Kind::MouseDown, button}); }
    void MouseUp(int button) { Feed({InputEvent::Kind::MouseUp, button}); }
    // Pointer position as a fraction of the output (0..1 each way).
    void MoveTo(double fx, double fy) { Feed({InputEvent::Kind::Pointer, 0, fx, fy}); }
    void SetFocus(bool f) { Feed({f ? InputEvent::Kind::Focus : InputEvent::Kind::Blur}); }
    // A touch screen was touched (its pointer events come as well): an event
    // of its own, so that a recording keeps it.
    void NoteTouch() { Feed({InputEvent::Kind::Touch}); }
    bool TouchSeen() const { return touchSeen_; }
    // The window's size in its own units, when it changed (the windowed game
    // tells it every frame it differs): the layout follows it, so a recording
    // keeps it and a replay lays out as the recorded window did.
    void WindowSized(int w, int h) { Feed({InputEvent::Kind::Window, 0, double(w), double(h)}); }
    // A character typed into a text field, as the keyboard's layout makes it
    // (the keys themselves come as KeyDown too). Only printable ASCII is kept:
    // the fields that read it hold addresses and passwords.
    static constexpr int kTextFirst = 33, kTextLast = 126;
    void Typed(int character) { Feed({InputEvent::Kind::Text, character}); }
    // False until a window size came in (a headless run: the window's own then).
    bool WindowSize(int& w, int& h) const {
        if (windowW_ <= 0 || windowH_ <= 0) return false;
        w = windowW_;
        h = windowH_;
        return true;
    }
    // The matches kept in the data folder, the newest first, as the run's
    // loop last found them (between frames: never read from the disk in a
    // frame). The records screen lists them, so a recording keeps the list
    // and a replay lists what the recorded run listed. KeptListed feeds the
    // count, then each match that differs from what the list holds (at most
    // kKeptListRoom; the rest are left out).
    void KeptListed(const std::vector<KeptMatch>& list);
    int KeptCount() const { return keptCount_; }
    const KeptMatch& KeptAt(int i) const { return kept_[size_t(i)]; }
    // A kept match as an event at its place in the list, and back.
    static InputEvent KeptEvent(int place, const KeptMatch& m);
    static KeptMatch KeptOf(const InputEvent& e);
    // Whether the on-screen keys act this frame (they are hidden otherwise).
    void SetVirtualKeysLive(bool live) { vkeysLive_ = live; }

    // The gamepads, each by its number 1..kPads (the platform numbers them in
    // the order they were plugged in). Button and axis events of a pad count
    // only while it is plugged in.
    static constexpr int kPads = 4;
    void PadAdd(int pad = 1) { Feed({InputEvent::Kind::PadAdd, 0, 0, 0, 0, pad}); }
    void PadRemove(int pad = 1) { Feed({InputEvent::Kind::PadRemove, 0, 0, 0, 0, pad}); }  // unplugged: everything is let go
    void PadButtonDown(PadButton b, int pad = 1) { Feed({InputEvent::Kind::PadDown, int(b), 0, 0, 0, pad}); }
    void PadButtonUp(PadButton b, int pad = 1) { Feed({InputEvent::Kind::PadUp, int(b), 0, 0, 0, pad}); }
    void PadAxisMotion(PadAxis a, int value, int pad = 1) { Feed({InputEvent::Kind::PadAxis, int(a), 0, 0, value, pad}); }  // kAxisMin .. kAxisMax
    // The bot's buttons for the knight of a player (1..kBotPlayers): its four
    // actions, Left, Right, Flap and Ability, pressed and let go like keys.
    static constexpr int kBotPlayers = 4;
    void BotDown(int player, Action a) { Feed({InputEvent::Kind::BotDown, int(a), 0, 0, 0, player}); }
    void BotUp(int player, Action a) { Feed({InputEvent::Kind::BotUp, int(a), 0, 0, 0, player}); }
    bool BotHeld(int player, Action a) const { return BotBit(player, a) >= 0 && botHeld_[size_t(BotBit(player, a))]; }
    bool BotPressed(int player, Action a) const { return BotBit(player, a) >= 0 && botPressed_[size_t(BotBit(player, a))]; }
    // The events the last BeginFrame took in, in the order they were fed.
    const std::vector<InputEvent>& FrameEvents() const { return frameEvents_; }

    bool Held(int key) const { return key >= 0 && key < vk::Count && held_[size_t(key)]; }
    bool Pressed(int key) const { return key >= 0 && key < vk::Count && pressed_[size_t(key)]; }
    bool Released(int key) const { return key >= 0 && key < vk::Count && released_[size_t(key)]; }
    bool AnyKeyPressed() const;
    bool MouseHeld(int b = 0) const { return mouseHeld_[b]; }
    bool MousePressed(int b = 0) const { return mousePressed_[b]; }
    bool AnyMouseHeld() const { return mouseHeld_[0] || mouseHeld_[1] || mouseHeld_[2]; }
    double PointerFx() const { return px_; }
    double PointerFy() const { return py_; }
    // The game window has the input focus (the headless run's always has,
    // unless a script or a replay says otherwise).
    bool Focus() const { return focus_; }

    // What the menus read: every pad together (a button held on any of them is
    // held; the stick pushed furthest is the stick).
    bool PadConnected() const { return any_.connected; }
    // A pad was unplugged since the previous frame.
    bool PadLost() const { return any_.lost; }
    bool PadHeld(PadButton b) const { return any_.Held(b); }
    bool PadPressed(PadButton b) const { return any_.Pressed(b); }
    bool AnyPadButtonPressed() const;
    // Any key, pad button or stick direction pressed this frame: without one,
    // every question of what was pressed has the answer no.
    bool AnyPressed() const;
    // An axis as a fraction: -1 .. 1 for the sticks, 0 .. 1 for the triggers.
    double PadAxisValue(PadAxis a) const { return any_.AxisValue(a); }
    // The left stick after its radial deadzone: 0 inside it, then rising to 1 at full push.
    double StickX() const { return any_.stickX; }
    double StickY() const { return any_.stickY; }
    // The left stick pushed far enough in a direction, like a held button.
    bool StickHeld(StickDir d) const { return any_.StickHeld(d); }
    bool StickPressed(StickDir d) const { return any_.StickPressed(d); }

    // One pad (1..kPads) as this frame has it.
    struct PadState {
        bool connected = false, lost = false;
        std::array<bool, kPadButtons> held{}, pressed{};
        std::array<int, kPadAxes> axis{};
        double stickX = 0, stickY = 0;
        std::array<bool, size_t(StickDir::Count)> stickHeld{}, stickPressed{};

        bool Held(PadButton b) const { return PadIndex(b) >= 0 && held[size_t(PadIndex(b))]; }
        bool Pressed(PadButton b) const { return PadIndex(b) >= 0 && pressed[size_t(PadIndex(b))]; }
        bool StickHeld(StickDir d) const { return StickIndex(d) >= 0 && stickHeld[size_t(StickIndex(d))]; }
        bool StickPressed(StickDir d) const { return StickIndex(d) >= 0 && stickPressed[size_t(StickIndex(d))]; }
        double AxisValue(PadAxis a) const;
    };
    // A pad that is not there reads as one with nothing held.
    const PadState& Pad(int pad) const { return pad >= 1 && pad <= kPads ? pads_[size_t(pad - 1)].now : none_; }

    void AddVirtualKey(double x, double y, double w, double h, int key) {
        vkeys_.push_back({x, y, w, h, key});
    }
    void ClearVirtualKeys() { vkeys_.clear(); }
    const std::vector<VirtualKey>& VirtualKeys() const { return vkeys_; }

    // Stick readings within this fraction of a full push count as the stick at rest.
    static constexpr double kStickDeadzone = 0.25;
    // Beyond the deadzone, the fraction of the remaining range at which the
    // stick counts as pushed in a direction, and the lower one at which it
    // counts as let go again (so that a stick held at the edge does not flutter).
    static constexpr double kStickPush = 0.5;
    static constexpr double kStickLetGo = 0.4;

private:
    static int PadIndex(PadButton b) { return int(b) >= 0 && int(b) < kPadButtons ? int(b) : -1; }
    static int StickIndex(StickDir d) { return int(d) >= 0 && int(d) < int(StickDir::Count) ? int(d) : -1; }
    static int BotBit(int player, Action a) {
        return player >= 1 && player <= kBotPlayers && int(a) >= 0 && int(a) < kBotActions ? (player - 1) * kBotActions + int(a) : -1;
    }
    bool Apply(const InputEvent& e);
    bool ApplyPad(const InputEvent& e);
    bool ApplyBot(const InputEvent& e);
    void PadFrame();

    // Bit sets: a frame's start works on whole words, not key by key (the
    // headless runs start hundreds of thousands of frames a second).
    using Keys = std::bitset<vk::Count>;
    Keys phys_, held_, pressed_, released_;
    Keys physPressed_, physReleased_;
    bool mouseHeld_[kButtons] = {}, mousePressed_[kButtons] = {}, mousePressedEv_[kButtons] = {};
    double px_ = 0.5, py_ = 0.5;
    bool focus_ = true;
    bool touchSeen_ = false, vkeysLive_ = true;
    int windowW_ = 0, windowH_ = 0;
    bool ApplyKept(const InputEvent& e);
    std::array<KeptMatch, kKeptListRoom> kept_{};
    int keptCount_ = 0;
    std::vector<VirtualKey> vkeys_;
    std::vector<InputEvent> pending_, frameEvents_;
    double screenW_ = kDesignWidth, screenH_ = kDesignHeight;

    // A pad as the events leave it, and as the frame has it.
    struct PadFeed {
        bool connected = false, lostEv = false;
        bool idle = true;  // unplugged and its frame state all let go: nothing to work out
        std::array<bool, kPadButtons> phys{}, physPressed{};
        std::array<int, kPadAxes> axis{};
        PadState now;
    };
    static void PadFrameOf(PadFeed& p);
    std::array<PadFeed, kPads> pads_;
    PadState any_, none_;

    // The bot's actions: Left, Right, Flap and Ability for each player.
    static constexpr int kBotActions = 4;
    using BotBits = std::bitset<size_t(kBotPlayers * kBotActions)>;
    BotBits botPhys_, botPhysPressed_, botHeld_, botPressed_;
};

// Whether one pad pressed any button or pushed its stick this frame.
bool PadPressedAnything(const Input::PadState& pad);
