#pragma once
#include <string>

#include "core/session_wire.h"

struct Runtime;

// The world of an online match as every machine builds it from the host's
// Start: both random sources seeded by the host's seed, every knight a bot
// seat (its buttons reach the world as its player's bot buttons, on every
// machine alike) with its character, the options that move the world as the
// host set them, the arena entered and the joust begun at once (the
// characters were chosen on the session's select screen). Only this
// machine's knights are `ours`: their deeds count for its own progress.
// False, with a one-line error and nothing changed, for a Start that names
// no playable seats.
bool EnterOnlineMatch(Runtime& rt, const Start& start, int self, std::string& error);

// Whether an option (a --set name) moves the shared world, so that the
// host's value holds on every machine; the others (unlocks, beaten
// characters, key bindings) are each machine's own and the host's are not applied.
bool SharedOption(const std::string& name);
