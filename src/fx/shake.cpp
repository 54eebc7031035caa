#include "fx/shake.h"

#include "core/runtime.h"

double ShakeStep(double& rumble) {
    if (rumble > 0) {
        rumble -= 1;
        double v = rumble / 3;
        return v > 6 ? 4 : v;
    }
    return 0;
}

void ShakeCamera(Runtime& rt, double rumble) {
    if (rt.match) rt.match->ShakeView(rumble);
}

void ShakeCameraAtLeast(Runtime& rt, double rumble) {
    if (rt.match) rt.match->ShakeViewAtLeast(rumble);
}
