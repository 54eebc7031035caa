#pragma once

struct Runtime;

// The shake countdown shared by the camera, the effects and the title: lowers
// `rumble` by one frame and gives this frame's amplitude in pixels (rumble / 3,
// but 4 while that would exceed 6). Its users scale the amplitude by the
// player's screen shake setting; the countdown and the random draws of the
// jitter stay the same at every setting.
inline double ShakeStep(double& rumble) {
    if (rumble > 0) {
        rumble -= 1;
        double v = rumble / 3;
        return v > 6 ? 4 : v;
    }
    return 0;
}

// Shake requests for the camera, which belongs to the match (nothing happens
// without one): set its countdown, or raise it to at least `rumble`.
void ShakeCamera(Runtime& rt, double rumble);
void ShakeCameraAtLeast(Runtime& rt, double rumble);
