#include "debug/bot.h"

#include "core/runtime.h"

void Bot::Step(Runtime&) { ++frame_; }
