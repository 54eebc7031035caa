#pragma once
#include <cmath>

// Numeric helpers shared by every object: angles in degrees counterclockwise
// with 0 to the right and y growing downward.
namespace mathx {
constexpr double kPi = 3.14159265358979323846;
inline double DegToRad(double d) { return d * kPi / 180.0; }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Sign(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }
inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Remainder by 360 with the sign of v, as fmod gives it. Within two turns
// either way the remainder is one exact subtraction or addition (the
// operands are within a factor of two); at exactly -360 fmod gives -0.
inline double Mod360(double v) {
    if (v > -360.0 && v < 360.0) return v;
    if (v >= 360.0 && v < 720.0) return v - 360.0;
    if (v > -720.0 && v < -360.0) return v + 360.0;
    return std::fmod(v, 360.0);
}
// Signed a - b brought into [-180, 180).
inline double AngleDifference(double a, double b) {
    double d = Mod360(a - b);
    if (d < -180.0) d += 360.0;
    if (d >= 180.0) d -= 360.0;
    return d;
}
inline double LengthdirX(double len, double dir) { return len * std::cos(DegToRad(dir)); }
inline double LengthdirY(double len, double dir) { return -len * std::sin(DegToRad(dir)); }
inline double PointDirection(double x1, double y1, double x2, double y2) {
    double d = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / kPi;
    return d < 0 ? d + 360.0 : d;
}
inline double PointDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}
inline double Dsin(double d) { return std::sin(DegToRad(d)); }
inline double Dcos(double d) { return std::cos(DegToRad(d)); }
}  // namespace mathx
