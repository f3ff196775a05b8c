#pragma once

namespace zarvok::utils::gomath {

// The reference platform's value of pi (the nearest double).
inline constexpr double Pi = 3.14159265358979323846264338327950288419716939937510582097494459;

// Trigonometric functions equal bit for bit to the reference platform's on
// every argument: the map generator compares distances computed with them, and
// one differing last bit would give another map than the other participants.
double Sin(double x);
double Cos(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);

}  // namespace zarvok::utils::gomath
