// Does: the widgets of the two questions the services put to the player: the store-review
//   dialog (icon, question, later / no / yes) and the one-time poll (four answer chips, skip
//   and other, then a free-text step whose card glides above the on-screen keyboard).
// Does not: decide when to ask or what an answer records (Review and Poll do); keep state.
// Needs: the main thread; the widget kit and the dialog frame. dress() is called once at
//   start-up, after both services exist.
#pragma once

#include <string>

#include "interface/panels.h"

namespace glim {

class Poll;
class Review;

class AskDialogs {
 public:
  AskDialogs() = delete;

  static constexpr float REVIEW_W = 640.0f;
  static constexpr float POLL_W = 720.0f;
  static constexpr float KEYBOARD_GAP = 24.0f;
  static constexpr float LIFT_RATE = 0.35f;  // of the way to the target per frame
  static constexpr const char* ICON = "icon.png";

  // Gives the services their dialogs, the store page link and the feedback note.
  static void dress(Review& review);
  static void dress(Poll& poll);

  // The poll's question in `parent`.
  static Panels::Modal poll_dialog(Poll& poll, eng::Control* parent);
  // Turns an open poll into its free-text step for `pick` ("other" asks what, the rest why).
  static void _why(Poll& poll, const Panels::Modal& m, const std::string& pick);
  // The centring container's vertical offset that keeps a field's bottom KEYBOARD_GAP above
  // a keyboard `keyboard` units high in a view `view_h` high (0 without a keyboard).
  static float lift_target(float keyboard, float view_h, float field_bottom);
};

}  // namespace glim
