/*
 * Takes the largest child minimum on each axis as its own and centres each visible child
 * independently, so several children overlap around the middle.
 */
#include "engine/ui/center_container.h"

#include <cmath>

#include "engine/ui/box_container.h"

namespace eng {

glm::vec2 CenterContainer::_content_minimum_size() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  glm::vec2 m(0.0f);
  for (Control* c : kids) m = glm::max(m, c->minimum_size());
  return m;
}

void CenterContainer::_layout_children() {
  std::vector<Control*> kids;
  visible_children(this, kids);
  glm::vec2 s = size();
  for (Control* c : kids) {
    glm::vec2 m = c->minimum_size();
    // A child larger than the container gets a negative position.
    glm::vec2 p = glm::floor((s - m) * 0.5f);
    c->_place(Rect2(p, m));
  }
}

}  // namespace eng
