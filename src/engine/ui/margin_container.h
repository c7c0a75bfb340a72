// Holds its children inside margins; each child fills the inner rectangle (or sits in it
// by its size flags).
#pragma once

#include "engine/canvas/style_box.h"
#include "engine/ui/control.h"

namespace eng {

class MarginContainer : public Control {
 public:
  MarginContainer() { set_mouse_filter(MouseFilter::Pass); }
  explicit MarginContainer(Sides margins) : MarginContainer() { _margins = margins; }

  void set_margins(Sides m);
  void set_margins(float l, float t, float r, float b) { set_margins(Sides(l, t, r, b)); }
  Sides margins() const { return _margins; }

 protected:
  // The inner margins used for layout (a panel adds its style box's content margins).
  virtual Sides _inner_margins() { return _margins; }
  glm::vec2 _content_minimum_size() override;
  bool _content_height_for_width() override;
  float _content_minimum_height(float width) override;
  void _layout_children() override;

 private:
  Sides _margins;
};

}  // namespace eng
