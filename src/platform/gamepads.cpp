/*
 * Turns SDL's controller events into calls on Input, under the game's own pad numbers. Open starts
 * SDL's controller layer and adds the user's mappings; after that Handle is fed events and keeps
 * the list of pads up to date as they come and go. Add and Remove deal out the numbers, and button
 * and axis events are passed on under the number their pad holds.
 */
#include "platform/gamepads.h"

#include <cstdio>

#include "core/file_read.h"
#include "core/input.h"
#include "core/pad.h"
#include "platform/player_log.h"

// The game's pad numbers are SDL's; these hold them to it.
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A && int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              int(PadButton::DpRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX &&
              int(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

// Controllers are closed while SDL's controller layer still runs. The layer is quit only if Open
// started it, since SDL counts starts and quits in pairs.
Gamepads::~Gamepads() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(const std::string& mappingFile) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        TellPlayer(std::string("gamepads cannot be used: ") + SDL_GetError());
        return;
    }
    open_ = true;
    if (mappingFile.empty()) return;
    // Read here, bounded, rather than by SDL: a pipe or a device in the
    // file's place must not hold up the start.
    FileRead f = ReadRegularFile(mappingFile, kMaxMappingBytes);
    // Having no mapping file is the ordinary case, so nothing is said about it.
    if (f.Missing()) return;
    if (!f.Ok()) {
        TellPlayer("the gamepad mappings in " + mappingFile + " cannot be read: " + f.error);
        return;
    }
    // SDL reads straight from f.text without copying it, so f has to outlive the call below. That
    // call frees rw itself.
    SDL_RWops* rw = SDL_RWFromConstMem(f.text.data(), int(f.text.size()));
    if (!rw || SDL_GameControllerAddMappingsFromRW(rw, 1) < 0)
        TellPlayer("the gamepad mappings in " + mappingFile + " cannot be read: " + SDL_GetError());
}

void Gamepads::Add(int deviceIndex, Input& in) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Pad& p : pads_)
        if (p.id == id) {  // told twice (SDL counts each open)
            SDL_GameControllerClose(c);
            return;
        }
    const int number = FreeNumber();
    // A pad that got number 0 is still kept open in the list, so that Remove can find it and give
    // it a number later.
    pads_.push_back({c, id, number});
    if (number) in.PadAdd(number);
}

int Gamepads::FreeNumber() const {
    for (int n = 1; n <= Input::kPads; ++n) {
        bool used = false;
        for (const Pad& p : pads_) used = used || p.number == n;
        if (!used) return n;
    }
    return 0;
}

int Gamepads::NumberOf(SDL_JoystickID id) const {
    for (const Pad& p : pads_)
        if (p.id == id) return p.number;
    return 0;
}

// Frees the pad's number and passes it on. With pads 1 to 4 in use and a fifth waiting at 0,
// unplugging pad 2 calls PadRemove(2), then the fifth becomes 2 and PadAdd(2) follows, so the game
// sees a loss and a new arrival. Removing a waiting pad tells the game nothing.
void Gamepads::Remove(SDL_JoystickID id, Input& in) {
    for (size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id != id) continue;
        SDL_GameControllerClose(pads_[i].controller);
        const int number = pads_[i].number;
        pads_.erase(pads_.begin() + long(i));
        if (number) {
            // The game sees the loss; a pad waiting for a number takes this one at once.
            in.PadRemove(number);
            // The list is in plugging order, so the pad that has waited longest is served, and one
            // freed number serves one pad.
            for (Pad& p : pads_)
                if (!p.number) {
                    p.number = number;
                    in.PadAdd(number);
                    break;
                }
        }
        return;
    }
}

bool Gamepads::Handle(const SDL_Event& ev, Input& in) {
    switch (ev.type) {
        // SDL puts a device index in `which` when a pad is added, but an instance id in the
        // removal, button and axis events. The two must not be mixed.
        case SDL_CONTROLLERDEVICEADDED: Add(ev.cdevice.which, in); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Remove(ev.cdevice.which, in); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // A pad without a number is ignored, and so is a button beyond the game's own range,
            // which keeps the cast to PadButton valid. The event still counts as handled.
            if (const int n = NumberOf(ev.cbutton.which); n && ev.cbutton.button < kPadButtons) {
                PadButton b = PadButton(ev.cbutton.button);
                if (ev.type == SDL_CONTROLLERBUTTONDOWN) in.PadButtonDown(b, n);
                else in.PadButtonUp(b, n);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (const int n = NumberOf(ev.caxis.which); n && ev.caxis.axis < kPadAxes)
                in.PadAxisMotion(PadAxis(ev.caxis.axis), ev.caxis.value, n);
            return true;
        default: return false;
    }
}
