/*
 * Gives a light's unit direction from its matrix, or straight down without a usable axis.
 */
#include "engine/render/environment.h"

#include <glm/geometric.hpp>

namespace eng {

glm::vec3 DirectionalLight::direction() const {
  glm::vec3 d = -glm::vec3(transform[2]);
  float l = glm::length(d);
  return l > 0.0f ? d / l : glm::vec3(0, -1, 0);
}

}  // namespace eng
