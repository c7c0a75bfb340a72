// Easing curves for tweens.
#pragma once

namespace eng {

enum class Trans { Linear, Sine, Quad, Cubic, Back, Bounce };
enum class Ease { In, Out, InOut };

// Overshoot of the Back curve.
inline constexpr double BACK_OVERSHOOT = 1.70158;

// Eased progress for t in [0, 1]; 0 maps to 0 and 1 to 1 (Back overshoots between).
double ease(Trans trans, Ease ease, double t);

}  // namespace eng
