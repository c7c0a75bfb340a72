#pragma once
// Mesh sanity helpers for creature parts: finite vertices, closed surfaces (edges matched by
// position, since seams and poles repeat vertices on purpose) and outward faces.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/mesh.h"

namespace glt {

inline bool all_finite(const eng::SurfaceArrays& a) {
  auto fin = [](glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  for (auto& p : a.positions)
    if (!fin(p)) return false;
  for (auto& n : a.normals)
    if (!fin(n)) return false;
  for (auto& t : a.tangents)
    if (!fin(glm::vec3(t)) || !std::isfinite(t.w)) return false;
  return true;
}

inline std::vector<std::array<glm::vec3, 3>> triangles(const eng::SurfaceArrays& a) {
  std::vector<std::array<glm::vec3, 3>> out;
  const size_t n = a.triangle_count();
  for (size_t t = 0; t < n; ++t) {
    auto idx = [&](size_t k) { return a.indexed() ? a.indices[t * 3 + k] : uint32_t(t * 3 + k); };
    out.push_back({a.positions[idx(0)], a.positions[idx(1)], a.positions[idx(2)]});
  }
  return out;
}

// The outward normal of a clockwise front face, unnormalised (its length is twice the area).
inline glm::vec3 face_normal(const std::array<glm::vec3, 3>& t) {
  return glm::cross(t[2] - t[0], t[1] - t[0]);
}

// Edges of triangles with three distinct corners that are not shared by exactly two triangles, with
// positions matched on a grid of `tol`.
inline int open_edges(const eng::SurfaceArrays& a, float tol = 1e-6f) {
  using Key = std::tuple<long, long, long>;
  auto key = [&](glm::vec3 p) {
    return Key{std::lround(p.x / tol), std::lround(p.y / tol), std::lround(p.z / tol)};
  };
  std::map<std::pair<Key, Key>, int> edges;
  for (auto& t : triangles(a)) {
    const Key k0 = key(t[0]), k1 = key(t[1]), k2 = key(t[2]);
    if (k0 == k1 || k1 == k2 || k0 == k2) continue;  // a pole's zero-area triangle
    for (int k = 0; k < 3; ++k) {
      Key p = key(t[size_t(k)]), q = key(t[size_t((k + 1) % 3)]);
      if (q < p) std::swap(p, q);
      ++edges[{p, q}];
    }
  }
  int open = 0;
  for (auto& [e, count] : edges)
    if (count != 2) ++open;
  return open;
}

// Faces whose normal points toward the centre given for them (zero-area triangles skipped).
inline int inward_faces(const eng::SurfaceArrays& a,
                        const std::function<glm::vec3(glm::vec3)>& centre_of) {
  int bad = 0;
  for (auto& t : triangles(a)) {
    glm::vec3 n = face_normal(t);
    float edge =
        std::max({glm::length(t[1] - t[0]), glm::length(t[2] - t[1]), glm::length(t[0] - t[2])});
    if (glm::length(n) < 1e-4f * edge * edge) continue;  // zero-area pole triangle
    glm::vec3 c = (t[0] + t[1] + t[2]) / 3.0f;
    if (glm::dot(n, c - centre_of(c)) <= 0.0f) ++bad;
  }
  return bad;
}

}  // namespace glt
