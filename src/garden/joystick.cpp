/*
 * Follows one finger at a time and turns its offset from the press point into a vector of length 0
 * to 1. Press, release and cancel switch _active; while it is off, origin() and knob() give the
 * rest place, so _draw() needs no separate idle path.
 */
#include "garden/joystick.h"

#include "engine/canvas/draw_list.h"

namespace glim {

Joystick::Joystick() : eng::Control() {
  set_name("Joystick");
  set_custom_minimum_size({WIDTH, HEIGHT});
  set_mouse_filter(eng::MouseFilter::Stop);
}

bool Joystick::_touch(const eng::UiTouch& ev) {
  using T = eng::UiTouch::Type;
  switch (ev.type) {
    case T::Press:
      // Another finger's press is consumed but cannot take over a stick already held.
      if (!_active) {
        _active = true;
        _finger = ev.finger;
        _origin = ev.pos;
        _knob = ev.pos;
        _vector = glm::vec2(0.0f);
      }
      break;
    case T::Release:
      if (_active && ev.finger == _finger) _release();
      break;
    case T::Drag:
      if (_active && ev.finger == _finger) {
        glm::vec2 d = ev.pos - _origin;
        float len = glm::length(d);
        // A 220 unit drag is scaled by 110 / 220 onto the rim and gives length 1; a 55 unit drag
        // gives 0.5.
        if (len > RADIUS) d *= RADIUS / len;
        _knob = _origin + d;
        _vector = d / RADIUS;
      }
      break;
    default:
      return true;
  }
  queue_redraw();
  return true;
}

void Joystick::_touch_cancelled(int finger) {
  if (_active && finger == _finger) {
    _release();
    queue_redraw();
  }
}

void Joystick::_release() {
  _active = false;
  _finger = -1;
  _vector = glm::vec2(0.0f);
}

void Joystick::_draw(eng::DrawList& dl) {
  const glm::vec2 o = origin();
  dl.draw_disc(o, RADIUS, {0.0f, 0.0f, 0.0f, _active ? 0.16f : 0.08f});
  dl.draw_circle(o, RADIUS, {1.0f, 1.0f, 1.0f, _active ? 0.5f : 0.3f}, 2.5f, true);
  dl.draw_disc(knob(), KNOB_R, {1.0f, 1.0f, 1.0f, _active ? 0.85f : 0.55f});
}

}  // namespace glim
