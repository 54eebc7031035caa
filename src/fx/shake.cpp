/*
 * Forwards shake requests to the current match and drops them when there is none.
 */
#include "fx/shake.h"

#include "core/runtime.h"

void ShakeCamera(Runtime& rt, double rumble) {
    if (rt.match) rt.match->ShakeView(rumble);
}

void ShakeCameraAtLeast(Runtime& rt, double rumble) {
    if (rt.match) rt.match->ShakeViewAtLeast(rumble);
}
