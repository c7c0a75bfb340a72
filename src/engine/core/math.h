// glm plus the few scalar helpers the game uses everywhere.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float TAU = 6.28318530717958647692f;

inline float clampf(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
inline float lerpf(float a, float b, float t) {
  return a + (b - a) * t;
}
// Moves from toward to by at most delta, never past it.
inline float move_toward(float from, float to, float delta) {
  if (std::fabs(to - from) <= delta) return to;
  return from + (to > from ? delta : -delta);
}
// Angle in [-PI, PI).
inline float wrap_angle(float a) {
  float r = std::fmod(a + PI, TAU);
  if (r < 0.0f) r += TAU;
  return r - PI;
}
inline constexpr float deg2rad(float deg) {
  return deg * (PI / 180.0f);
}
inline constexpr float rad2deg(float rad) {
  return rad * (180.0f / PI);
}
// Linear gain from decibels and back (-inf dB for 0).
inline float db_to_linear(float db) {
  return std::pow(10.0f, db / 20.0f);
}
inline float linear_to_db(float lin) {
  return lin <= 0.0f ? -INFINITY : 20.0f * std::log10(lin);
}

}  // namespace eng
