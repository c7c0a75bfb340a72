/*
 * Measures and places the visible children in one shared rectangle, the control's size less
 * _inner_margins(). Children overlap rather than stack, so the minimum size is the largest child's
 * plus the margins.
 */
#include "engine/ui/margin_container.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/box_container.h"

namespace eng {

void MarginContainer::set_margins(Sides m) {
  // Equal margins return early and cause no new layout pass.
  if (m == _margins) return;
  _margins = m;
  update_minimum_size();
}

glm::vec2 MarginContainer::_content_minimum_size() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  glm::vec2 m(0.0f);
  for (Control* c : kids) m = glm::max(m, c->minimum_size());
  Sides s = _inner_margins();
  return m + glm::vec2(s.left + s.right, s.top + s.bottom);
}

bool MarginContainer::_content_height_for_width() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  for (Control* c : kids)
    if (c->has_height_for_width()) return true;
  return false;
}

float MarginContainer::_content_minimum_height(float width) {
  std::vector<Control*> kids;
  visible_children(this, kids);
  Sides s = _inner_margins();
  float inner = width - s.left - s.right;
  float h = 0.0f;
  for (Control* c : kids) {
    // Measures height at the width the child will get: with 180 units inside, a filling child
    // whose minimum is 50 is measured at 180, any other child at 50.
    float w = (c->h_size_flags() & SIZE_FILL) ? std::max(inner, c->minimum_size().x)
                                              : c->minimum_size().x;
    h = std::max(h, c->minimum_height_for_width(w));
  }
  return h + s.top + s.bottom;
}

void MarginContainer::_layout_children() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  Sides s = _inner_margins();
  Rect2 inner(s.left, s.top, size().x - s.left - s.right, size().y - s.top - s.bottom);
  for (Control* c : kids) _fit_in_slot(c, inner);
}

}  // namespace eng
