#pragma once
#include <SDL.h>

#include <string>
#include <vector>

class Input;

// The gamepads, through SDL's game controller layer: SDL's own mapping
// database, the mappings of SDL_GAMECONTROLLERCONFIG (SDL reads it) and those
// of a user's file. Pads may come and go at any time; each one plugged in
// takes the lowest free pad number, 1 to 4, and reaches the game as that pad
// (a fifth waits for a number to come free).
class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // Starts the controller layer and reads `mappingFile` if it exists. A
    // problem is one line on stderr: the game then plays without pads, or
    // without the file's mappings.
    void Open(const std::string& mappingFile);
    // Passes on one event; true when it was a gamepad's.
    bool Handle(const SDL_Event& ev, Input& in);
    int Count() const { return int(pads_.size()); }

private:
    struct Pad {
        SDL_GameController* controller;
        SDL_JoystickID id;
        int number;  // the game's pad number, 1..4; 0 while none is free
    };
    void Add(int deviceIndex, Input& in);
    void Remove(SDL_JoystickID id, Input& in);
    // The game's number of the pad SDL calls `id`; 0 for one not heard.
    int NumberOf(SDL_JoystickID id) const;
    int FreeNumber() const;

    bool open_ = false;
    std::vector<Pad> pads_;  // in the order they were plugged in
};
