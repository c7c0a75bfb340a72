#pragma once
// An axis-aligned box in 3D; starts empty (min above max).
#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace eng {

struct Aabb {
  glm::vec3 min{std::numeric_limits<float>::max()};
  glm::vec3 max{-std::numeric_limits<float>::max()};

  bool valid() const { return min.x <= max.x && min.y <= max.y && min.z <= max.z; }
  glm::vec3 size() const { return valid() ? max - min : glm::vec3(0.0f); }
  glm::vec3 center() const { return valid() ? (min + max) * 0.5f : glm::vec3(0.0f); }
  void expand(const glm::vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void merge(const Aabb& o) {
    if (!o.valid()) return;
    expand(o.min);
    expand(o.max);
  }
  // The axis-aligned box of the eight transformed corners (empty stays empty).
  Aabb transformed(const glm::mat4& m) const;
  static Aabb from_min_size(glm::vec3 min, glm::vec3 size) { return Aabb{min, min + size}; }
};

}  // namespace eng
