// A container that keeps each child at its minimum size, centred in it.
#pragma once

#include "engine/ui/control.h"

namespace eng {

class CenterContainer : public Control {
 public:
  CenterContainer() { set_mouse_filter(MouseFilter::Pass); }

 protected:
  glm::vec2 _content_minimum_size() override;
  void _layout_children() override;
};

}  // namespace eng
