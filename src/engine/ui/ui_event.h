// Pointer input as the interface sees it: touches with a finger index. The mouse arrives
// as finger 0; a mouse moving with no button held arrives as hover.
#pragma once

#include <glm/glm.hpp>

namespace eng {

struct UiTouch {
  enum class Type { Press, Release, Drag, Hover };

  Type type = Type::Press;
  int finger = 0;
  glm::vec2 pos{0.0f};       // interface units (local units once delivered to a control)
  glm::vec2 relative{0.0f};  // movement since the finger's previous event (drags)

  bool is_press() const { return type == Type::Press; }
  bool is_release() const { return type == Type::Release; }
  bool is_drag() const { return type == Type::Drag; }

  static UiTouch press(int finger, glm::vec2 p) { return {Type::Press, finger, p, {}}; }
  static UiTouch release(int finger, glm::vec2 p) { return {Type::Release, finger, p, {}}; }
  static UiTouch drag(int finger, glm::vec2 p, glm::vec2 rel) {
    return {Type::Drag, finger, p, rel};
  }
  static UiTouch hover(glm::vec2 p) { return {Type::Hover, 0, p, {}}; }
};

}  // namespace eng

namespace eng {

// Keys that text fields understand (editing keys only, no shortcuts).
enum class UiKey {
  None,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Enter,
  Tab,
  Escape,
  A,
  C,
  V,
  X
};

struct UiKeyEvent {
  UiKey key = UiKey::None;
  bool shift = false;
  bool ctrl = false;  // Ctrl, or Cmd on a Mac
};

}  // namespace eng
