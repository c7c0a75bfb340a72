#include "engine/render/primitives.h"

#include <glm/geometric.hpp>

namespace eng {

SurfaceArrays box_arrays(glm::vec3 size) {
  SurfaceArrays a;
  const glm::vec3 h = size * 0.5f;
  struct Face {
    glm::vec3 n, u, v;
  };
  // u x v = n for each face.
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  // Corner order (u, v signs) that is clockwise seen from outside.
  const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const Face& f : faces) {
    uint32_t base = uint32_t(a.positions.size());
    for (const auto& c : corner) {
      glm::vec3 p = f.n * glm::abs(glm::dot(f.n, h)) + f.u * c[0] * glm::abs(glm::dot(f.u, h)) +
                    f.v * c[1] * glm::abs(glm::dot(f.v, h));
      a.positions.push_back(p);
      a.normals.push_back(f.n);
      a.tangents.push_back(glm::vec4(f.u, 1.0f));
      a.uvs.push_back({(c[0] + 1.0f) * 0.5f, 1.0f - (c[1] + 1.0f) * 0.5f});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) a.indices.push_back(base + i);
  }
  return a;
}

}  // namespace eng
