/*
 * Picks the state folder's path from the first of two environment values that starts with a slash,
 * without creating or checking the folder.
 */
#include "platform/state_dir.h"

#include <cstdlib>

namespace {
bool Absolute(const char* p) { return p && p[0] == '/'; }
}  // namespace

std::string StateDirFrom(const char* xdgStateHome, const char* home) {
    if (Absolute(xdgStateHome)) return std::string(xdgStateHome) + "/tiltfeather";
    if (Absolute(home)) return std::string(home) + "/.local/state/tiltfeather";
    return "";
}

std::string StateDir() { return StateDirFrom(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }
