#pragma once
#include <string>
#include <vector>

#include "core/input.h"
#include "match/menu_focus.h"

struct Runtime;
class Renderer;

// What this machine shows over an online match, after the frame: a pause of
// its own (RESUME, LEAVE MATCH) while the shared world goes on, a notice for
// each machine that left (its knights flown by the bot), and the line that
// says why the match stopped. It lives outside the world: it reads the
// match's state and rt.online and never changes the world, so a rollback
// has nothing of it to restore. The run's loop gives it the frame's events
// first (PassOn: what the match may have of them), then, after the frame,
// the keys of the frame (Update) and draws it (Draw).
class OnlineOverlay {
public:
    // An event of this frame, before the match has it: false when the
    // overlay keeps it from the match (a press while its pause is open, the
    // pause's own key unless the host lets a pause stop everyone).
    bool PassOn(const Runtime& rt, const InputEvent& e) const;
    // This frame's keys, pad and pointer as the window gave them.
    void Update(const Runtime& rt, const Input& in);
    // Over the frame's picture, in screen space.
    void Draw(const Runtime& rt, Renderer& g) const;

    // Its panel is up: this machine's own pause, or (with the host's leave)
    // the world paused for everyone, which the pause key of any machine's
    // player resumes and whose LEAVE MATCH is this panel's.
    bool PauseOpen() const { return open_ || everyone_; }
    bool PausedForEveryone() const { return everyone_; }
    // RESUME was used while paused for everyone: the loop presses the pause
    // key into the match for this machine (once).
    bool TakeResume();
    // LEAVE MATCH was used, or a press after the match stopped: the loop
    // leaves the session (once).
    bool TakeLeave();
    // The notices shown now, one line each ("P2 LEFT: THE BOT FLIES").
    static std::vector<std::string> Notices(const Runtime& rt);

    static constexpr const char* kResume = "resume";
    static constexpr const char* kLeave = "leave match";
    // Where its parts stand, in screen space.
    static FocusRect PausePanel(const Runtime& rt);
    static FocusRect ButtonRect(const Runtime& rt, const std::string& id);
    static FocusRect NoticeRect(const Runtime& rt, int line);
    static FocusRect EndedPanel(const Runtime& rt);

private:
    void Use(const std::string& id);
    void ShowButtons(const Runtime& rt);
    MenuFocus focus_;  // its controls and look only: the match's screens report theirs
    bool open_ = false, leave_ = false;
    bool everyone_ = false, resume_ = false;
    bool havePointer_ = false;
    double lastPx_ = 0, lastPy_ = 0;
};
