#include "engine/scene/easing.h"

#include <cmath>

namespace eng {

namespace {

constexpr double HALF_PI = 1.57079632679489661923;

// Each curve in its "in" form; out and in-out are derived from it.
double ease_in(Trans trans, double t) {
  switch (trans) {
    case Trans::Linear:
      return t;
    case Trans::Sine:
      return 1.0 - std::cos(t * HALF_PI);
    case Trans::Quad:
      return t * t;
    case Trans::Cubic:
      return t * t * t;
    case Trans::Back:
      return t * t * ((BACK_OVERSHOOT + 1.0) * t - BACK_OVERSHOOT);
    case Trans::Bounce: {
      // The bounce is defined on its "out" side: four parabolic hops.
      const double u = 1.0 - t;
      double out;
      if (u < 1.0 / 2.75) {
        out = 7.5625 * u * u;
      } else if (u < 2.0 / 2.75) {
        const double v = u - 1.5 / 2.75;
        out = 7.5625 * v * v + 0.75;
      } else if (u < 2.5 / 2.75) {
        const double v = u - 2.25 / 2.75;
        out = 7.5625 * v * v + 0.9375;
      } else {
        const double v = u - 2.625 / 2.75;
        out = 7.5625 * v * v + 0.984375;
      }
      return 1.0 - out;
    }
  }
  return t;
}

}  // namespace

double ease(Trans trans, Ease e, double t) {
  if (!(t > 0.0)) return 0.0;  // also NaN
  if (t >= 1.0) return 1.0;
  switch (e) {
    case Ease::In:
      return ease_in(trans, t);
    case Ease::Out:
      return 1.0 - ease_in(trans, 1.0 - t);
    case Ease::InOut:
      return t < 0.5 ? 0.5 * ease_in(trans, 2.0 * t) : 1.0 - 0.5 * ease_in(trans, 2.0 - 2.0 * t);
  }
  return t;
}

}  // namespace eng
