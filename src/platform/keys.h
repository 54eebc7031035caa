#pragma once
#include <SDL.h>

#include <string>

// The game's keys are virtual-key codes (core/vk.h). The platform reads the
// physical key (SDL's scancode), so that the bindings stand where the keys
// are, whatever the layout: the A of the default bindings is the key right
// of Caps Lock, which an AZERTY keyboard calls Q.

// The virtual key of a physical key; -1 for a key the game does not know.
int VirtualKeyOfScancode(SDL_Scancode s);
// The physical key of a virtual key; SDL_SCANCODE_UNKNOWN for none.
SDL_Scancode ScancodeOfVirtualKey(int virtualKey);
// The name the keyboard's layout gives the key at the virtual key's place
// ("Q" for A on an AZERTY layout); empty for none.
std::string KeyLabelOf(int virtualKey);
