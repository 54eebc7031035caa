#include "platform/gamepads.h"

#include <cstdio>

#include "core/file_read.h"
#include "core/input.h"
#include "core/pad.h"

// The game's pad numbers are SDL's; these hold them to it.
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A && int(PadButton::Start) == SDL_CONTROLLER_BUTTON_START &&
              int(PadButton::DpRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX &&
              int(PadAxis::RightTrigger) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);

Gamepads::~Gamepads() {
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::Open(const std::string& mappingFile) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "tiltfeather: gamepads cannot be used: %s\n", SDL_GetError());
        return;
    }
    open_ = true;
    if (mappingFile.empty()) return;
    // Read here, bounded, rather than by SDL: a pipe or a device in the
    // file's place must not hold up the start.
    FileRead f = ReadRegularFile(mappingFile, kMaxMappingBytes);
    if (f.Missing()) return;
    if (!f.Ok()) {
        std::fprintf(stderr, "tiltfeather: the gamepad mappings in %s cannot be read: %s\n", mappingFile.c_str(),
                     f.error.c_str());
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(f.text.data(), int(f.text.size()));
    if (!rw || SDL_GameControllerAddMappingsFromRW(rw, 1) < 0)
        std::fprintf(stderr, "tiltfeather: the gamepad mappings in %s cannot be read: %s\n", mappingFile.c_str(),
                     SDL_GetError());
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
    pads_.push_back({c, id});
    if (pads_.size() == 1) in.PadAdd();
}

void Gamepads::Remove(SDL_JoystickID id, Input& in) {
    for (size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id != id) continue;
        SDL_GameControllerClose(pads_[i].controller);
        pads_.erase(pads_.begin() + long(i));
        if (i == 0) {
            // The pad in use is gone (the game sees the loss); the next one
            // plugged in, if any, takes over at once.
            in.PadRemove();
            if (!pads_.empty()) in.PadAdd();
        }
        return;
    }
}

bool Gamepads::Handle(const SDL_Event& ev, Input& in) {
    switch (ev.type) {
        case SDL_CONTROLLERDEVICEADDED: Add(ev.cdevice.which, in); return true;
        case SDL_CONTROLLERDEVICEREMOVED: Remove(ev.cdevice.which, in); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (InUse(ev.cbutton.which) && ev.cbutton.button < kPadButtons) {
                PadButton b = PadButton(ev.cbutton.button);
                if (ev.type == SDL_CONTROLLERBUTTONDOWN) in.PadButtonDown(b);
                else in.PadButtonUp(b);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (InUse(ev.caxis.which) && ev.caxis.axis < kPadAxes)
                in.PadAxisMotion(PadAxis(ev.caxis.axis), ev.caxis.value);
            return true;
        default: return false;
    }
}
