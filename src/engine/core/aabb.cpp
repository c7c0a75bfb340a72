/*
 * Re-bounds a box under a matrix by growing an empty box over its mapped corners, without dividing
 * by w.
 */
#include "engine/core/aabb.h"

#include <glm/vec4.hpp>

namespace eng {

Aabb Aabb::transformed(const glm::mat4& m) const {
  Aabb out;
  if (!valid()) return out;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
    out.expand(glm::vec3(m * glm::vec4(c, 1.0f)));
  }
  return out;
}

}  // namespace eng
