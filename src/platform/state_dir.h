#pragma once
#include <string>

// The folder of what the game keeps about its runs (the log of its messages,
// crash reports): $XDG_STATE_HOME/tiltfeather, or ~/.local/state/tiltfeather
// when XDG_STATE_HOME is not set. As the XDG rules ask, an empty or relative
// XDG_STATE_HOME counts as not set; with no usable HOME either, there is no
// such folder (empty).
std::string StateDir();
// The same rule, from the two values given (null: not set).
std::string StateDirFrom(const char* xdgStateHome, const char* home);
