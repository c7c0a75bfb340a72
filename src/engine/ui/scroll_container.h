// A vertical scroll area over one content child (horizontal scrolling is off: the content
// takes the area's width). A finger dragged more than a few units takes the touch from a
// pressed child (the press is cancelled, so a button under it does not fire) and scrolls;
// released, the content glides on and slows to a stop.
#pragma once

#include "engine/ui/control.h"

namespace eng {

class ScrollContainer : public Control {
 public:
  static constexpr float DRAG_THRESHOLD = 10.0f;  // units of movement before a drag scrolls
  // Rows of the content further than this outside the visible area are not recorded
  // (room for marks that overhang their row).
  static constexpr float CULL_MARGIN = 64.0f;

  ScrollContainer();

  float scroll() const { return _scroll; }
  void set_scroll(float y);
  float max_scroll();
  // The first visible child control.
  Control* content() const;
  bool is_dragging() const { return _dragging; }
  void set_show_indicator(bool on) {
    _indicator = on;
    queue_redraw();
  }

  bool _wants_drag_from_child(const UiTouch& ev, glm::vec2 start_local) override;
  bool _claims_press(const UiTouch& ev) override;

  Signal<> scrolled;

 protected:
  glm::vec2 _content_minimum_size() override;
  void _layout_children() override;
  bool _touch(const UiTouch& ev) override;
  void _touch_cancelled(int finger) override;
  void _ui_process(double dt) override;
  void _draw_over(DrawList& dl) override;
  bool _visible_part_of_child(const Control* child, Rect2& out) const override;

 private:
  float _content_height();
  float _scroll = 0.0f;
  bool _pressed = false;
  bool _dragging = false;
  int _finger = -1;
  float _last_y = 0.0f;
  float _start_y = 0.0f;
  float _velocity = 0.0f;  // units per second, after release
  float _recent_v = 0.0f;  // smoothed drag speed
  double _since_drag = 0.0;
  bool _indicator = true;
};

}  // namespace eng
