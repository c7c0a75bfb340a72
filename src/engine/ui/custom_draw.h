// A control drawn by a callback, in its own local units (tick boxes, rings, dots,
// exclamation marks). Call queue_redraw() after changing what the callback reads.
#pragma once

#include <functional>

#include "engine/ui/control.h"

namespace eng {

class CustomDraw : public Control {
 public:
  using DrawFn = std::function<void(DrawList&, glm::vec2 size)>;

  CustomDraw() { set_mouse_filter(MouseFilter::Ignore); }
  explicit CustomDraw(DrawFn fn) : CustomDraw() { _fn = std::move(fn); }

  void set_draw(DrawFn fn) {
    _fn = std::move(fn);
    queue_redraw();
  }

 protected:
  void _draw(DrawList& dl) override {
    if (_fn) _fn(dl, size());
  }

 private:
  DrawFn _fn;
};

}  // namespace eng
