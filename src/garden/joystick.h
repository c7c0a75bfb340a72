// Does: the floating on-screen stick of the walkable scenes: a finger going down on its area
//   brings the ring there, dragging deflects the knob, lifting lets it go back to rest.
// Does not: move anything itself; the walker reads vector() once a frame.
// Needs: the interface tree it is added to (it takes every touch on its own area).
#pragma once

#include "engine/core/math.h"
#include "engine/ui/control.h"

namespace glim {

class Joystick : public eng::Control {
 public:
  static constexpr float RADIUS = 110.0f;
  static constexpr float KNOB_R = 44.0f;
  static constexpr float WIDTH = 440.0f;
  static constexpr float HEIGHT = 400.0f;

  Joystick();

  // Stick deflection, x right and y down, length 0..1; (0, 0) while idle.
  glm::vec2 vector() const { return _vector; }
  bool active() const { return _active; }
  glm::vec2 origin() const { return _active ? _origin : rest_origin(); }
  glm::vec2 knob() const { return _active ? _knob : rest_origin(); }
  glm::vec2 rest_origin() const { return {size().x * 0.45f, size().y * 0.55f}; }

 protected:
  bool _touch(const eng::UiTouch& ev) override;
  void _touch_cancelled(int finger) override;
  void _draw(eng::DrawList& dl) override;

 private:
  void _release();

  bool _active = false;
  int _finger = -1;
  glm::vec2 _origin{0.0f};
  glm::vec2 _knob{0.0f};
  glm::vec2 _vector{0.0f};
};

}  // namespace glim
