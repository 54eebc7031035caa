#pragma once

// What the player asks of the game. A player knight moves by its device (the
// key bindings of its slot, `player1_left` and so on, a gamepad or the bot;
// core/players.h); the menus by fixed keys and the gamepads. The one table in
// actions.cpp says which keys and pad buttons mean what.
enum class Action : int {
    Left, Right, Flap, Ability,  // the knight (its keys are its bindings, not in the table)
    Info,                        // held on the select screen: the character's abilities
    Pause,                       // pause and resume the joust
    MenuUp, MenuDown, MenuLeft, MenuRight,  // move the focus by direction
    MenuNext, MenuPrev,                     // move the focus in list order
    MenuActivate, MenuBack,
    Count
};
