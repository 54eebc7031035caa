#pragma once

struct Runtime;

// The shake countdown shared by the camera, the effects and the title: lowers
// `rumble` by one frame and gives this frame's amplitude in pixels (rumble / 3,
// but 4 while that would exceed 6).
double ShakeStep(double& rumble);

// Shake requests for the camera, which belongs to the match (nothing happens
// without one): set its countdown, or raise it to at least `rumble`.
void ShakeCamera(Runtime& rt, double rumble);
void ShakeCameraAtLeast(Runtime& rt, double rumble);
