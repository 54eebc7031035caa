#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Runtime;
class Renderer;

// A rectangle: left, top, width, height.
struct FocusRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// Where an image is drawn at (x, y), by its own anchor point: the usual look
// rectangle of a control that is an image.
FocusRect SpriteLook(int sprite, double x, double y);

// One control of a menu, as the focus sees it.
struct FocusControl {
    FocusControl(std::string id_, FocusRect hit_, bool enabled_ = true, FocusRect look_ = {})
        : id(std::move(id_)), hit(hit_), enabled(enabled_), look(look_) {}

    std::string id;   // its name; the trace shows it
    FocusRect hit;    // where the pointer uses it, in the space of the pointer given to Update
    bool enabled = true;  // a disabled control is passed over and cannot be used
    FocusRect look;   // where the focus is drawn around it; empty: around `hit`

    // Strictly inside, as the menus' hit areas have always been tested.
    bool Contains(double px, double py) const {
        return px > hit.x && px < hit.x + hit.w && py > hit.y && py < hit.y + hit.h;
    }
};

enum class FocusDir { Up, Down, Left, Right };

// Where the focus's pennant stands by its control, pointing at it.
enum class PennantSide { Above, Left, Below, Right };

// Which keys a screen lets move its focus. Space and the pad's A always use
// the focused control; the pad's d-pad and left stick follow the arrows.
struct MenuKeys {
    bool upDown = true;      // Up / Down move the focus
    bool leftRight = true;   // Left / Right move the focus
    // Up / Down go to the previous / next control of the list, not the
    // nearest one on screen (a column of controls that do not line up).
    bool upDownInOrder = false;
    bool enterActivates = true;  // false where Enter has a meaning of its own
    bool escapeBacks = false;    // Escape asks to go back, as the pad's B always does
    // The pads that drive the focus (a bit each, pad 1 the lowest): on a
    // screen where other players have pads of their own, the first player's.
    unsigned pads = ~0u;
    // Without the arrows (another player's keys), these move the focus up and
    // down instead (-1: none).
    bool arrows = true;
    std::array<int, 2> upKeys{-1, -1}, downKeys{-1, -1};
};

// What a menu was asked in one frame.
struct MenuEvent {
    bool moved = false;     // keys or the pad moved the focus to another control
    std::string activated;  // the focused control was used (Space, Enter, the pad's A)
    std::string clicked;    // the left mouse button was pressed over this control
    bool back = false;      // the player asked to go back
};

// The keyboard and gamepad focus of one screen: its controls in list order
// (Tab order), the focused one, movement by direction (the nearest control
// that way) and by list order, activation, the back action, and the pointer
// moving over a control taking the focus there. While the pointer has the
// focus and leaves every control, the focus is hidden; the next key shows it
// again where it was before moving it.
class MenuFocus {
public:
    // The controls of this frame, in list order. The focus keeps its control
    // by id; when that one is gone it goes to the first enabled control.
    void SetControls(std::vector<FocusControl> controls);
    // This frame's controls are last frame's, as they are held: the same as
    // SetControls with an equal list, without making one.
    void KeepControls();
    const std::vector<FocusControl>& Controls() const { return controls_; }
    // Puts the focus, shown, on a control: a screen opening with its default.
    void Reset(std::string_view id);
    // Called each frame a screen is up, before Update: a screen that was not
    // up on the previous frame (or another screen than before) opens again
    // with its default focus. `frame` is the world's frame number. True when
    // the screen opened now.
    bool Open(std::string_view screen, std::string_view defaultId, uint64_t frame);

    // Reads this frame's keys, pad and pointer (px, py in the controls'
    // space) and reports the focus to `rt.menuFocus` under `screen`.
    MenuEvent Update(Runtime& rt, std::string_view screen, double px, double py, const MenuKeys& keys = {});

    // The moves themselves; false when the focus stayed where it was.
    bool Move(FocusDir d);
    bool Step(int delta);  // through the list, wrapping, over disabled controls

    const std::string& Focused() const { return focused_; }
    bool Lit() const { return lit_ && !focused_.empty(); }
    // The control is focused and its focus is shown.
    bool Shows(std::string_view id) const { return Lit() && focused_ == id; }
    const FocusControl* Find(std::string_view id) const;
    // The first enabled control under the pointer, or null.
    const FocusControl* At(double px, double py) const;

    // The focus look around the focused control, in the renderer's current
    // space: a warm glow, a gold frame with a dark outline and a small pennant
    // that bobs beside it, on `side` unless it would stand off the top or left
    // of the screen or over another control. `frame` is the world's frame
    // count (the bob's clock).
    void Draw(Renderer& g, double frame, double alpha = 1, PennantSide side = PennantSide::Above) const;

    // The look's tunables.
    static constexpr double kMarginPx = 6;      // frame outside the control's rectangle
    static constexpr double kCornerPx = 10;     // corner radius
    static constexpr double kBobPx = 3;         // the pennant's bob, each way
    static constexpr double kPennantPx = 24;    // the pennant's length, tip to tail
    static constexpr double kPennantGapPx = 8;  // between the frame and the pennant's tip
    static constexpr double kBobFrames = 72;    // one bob, up and down
    static constexpr double kPulseFrames = 90;  // one swell of the glow

private:
    void Show();
    void FocusFirst();
    void Focus(const std::string& id, bool byPointer);

    std::vector<FocusControl> controls_;
    std::string focused_;
    bool lit_ = false;
    bool byPointer_ = false;  // the pointer put the focus where it is
    int player_ = 1;          // whose press or pointer moved or used it last
    bool havePointer_ = false;
    double lastPx_ = 0, lastPy_ = 0;
    std::string screen_;  // the screen that was up
    uint64_t frame_ = 0;  // the frame it was last up
};
