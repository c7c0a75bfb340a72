#pragma once
// Input events as the rest of the engine sees them. Pointers arrive only as touches: a finger
// going down, dragging and lifting. On the desktop the left mouse button is finger 0.
#include <glm/vec2.hpp>
#include <string>

namespace eng {

enum class TouchPhase { Down, Drag, Up };

struct TouchEvent {
  TouchPhase phase = TouchPhase::Down;
  int finger = 0;       // 0 for the mouse and the first finger; further fingers count up
  glm::vec2 pos{0.0f};  // window pixels, origin top left
  glm::vec2 rel{0.0f};  // movement since this finger's last event (drags), window pixels
};

// The few keys text entry and the back action need. Keyboard shortcuts are not a feature of the
// game; these exist so text fields can be edited on a desktop keyboard.
enum class Key {
  Unknown,
  Backspace,
  Delete,
  Left,
  Right,
  Up,
  Down,
  Home,
  End,
  Enter,
  Escape,
  Tab,
  Back,
  A,
  C,
  V,
  X
};

struct KeyEvent {
  Key key = Key::Unknown;
  bool down = true;
  bool repeat = false;
  bool ctrl = false;
  bool shift = false;
};

// Text being composed by an input method, before it is committed.
struct TextEditingEvent {
  std::string text;
  int start = 0;
  int length = 0;
};

}  // namespace eng
