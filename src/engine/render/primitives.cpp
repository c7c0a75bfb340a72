/*
 * Builds the vertex and index arrays of the primitive shapes. Most curved shapes and the plane are
 * written as a function of (u, v) that add_grid() samples, while add_cap() adds flat fans for
 * cylinder ends and the disc. These builders need not care about triangle order: finish() turns
 * each triangle to agree with its vertex normals and then derives tangents from the UVs. What they
 * must get right is the normals, since the winding follows from them. The box is the exception and
 * writes its own winding and tangents.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace eng {

namespace {

constexpr float kPi = 3.14159265358979f;

// Appends a grid of (cols + 1) x (rows + 1) vertices as quads; `at` gives position and normal.
template <class F>
void add_grid(SurfaceArrays& a, int cols, int rows, F at) {
  // Indices are offset by the vertices already present, so several pieces can share one surface,
  // as a cylinder's side and caps do.
  uint32_t base = uint32_t(a.positions.size());
  // Both loops include the end value, so a closed shape repeats its first column at u = 1; sharing
  // those vertices would make the texture run backwards across the last column.
  for (int j = 0; j <= rows; ++j)
    for (int i = 0; i <= cols; ++i) {
      float u = float(i) / float(cols), v = float(j) / float(rows);
      glm::vec3 p, n;
      at(u, v, p, n);
      a.positions.push_back(p);
      a.normals.push_back(n);
      a.uvs.push_back({u, v});
    }
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < cols; ++i) {
      // With cols 3 and base 0, the quad at j = 1, i = 0 has corners 4, 5, 8 and 9, giving
      // triangles 4 5 9 and 4 9 8.
      uint32_t i0 = base + uint32_t(j * (cols + 1) + i), i1 = i0 + 1, i2 = i0 + uint32_t(cols + 1),
               i3 = i2 + 1;
      for (uint32_t k : {i0, i1, i3, i0, i3, i2}) a.indices.push_back(k);
    }
}

void add_cap(SurfaceArrays& a, float y, float radius, int sides, bool up) {
  // The cap gets its own rim vertices, because the side's vertices at the same places carry
  // outward normals and sharing them would round off the edge.
  uint32_t center = uint32_t(a.positions.size());
  glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
  a.positions.push_back({0.0f, y, 0.0f});
  a.normals.push_back(n);
  a.uvs.push_back({0.5f, 0.5f});
  for (int i = 0; i <= sides; ++i) {
    float t = float(i) / float(sides) * 2.0f * kPi;
    float x = std::sin(t), z = std::cos(t);
    a.positions.push_back({x * radius, y, z * radius});
    a.normals.push_back(n);
    a.uvs.push_back({0.5f + x * 0.5f, 0.5f + z * 0.5f});
  }
  // The rim has sides + 1 vertices, so the last triangle ends on the repeated one and no
  // wrap-around is needed. The order is the same for both values of `up`; finish() flips it where
  // required.
  for (int i = 0; i < sides; ++i) {
    a.indices.push_back(center);
    a.indices.push_back(center + 1 + uint32_t(i));
    a.indices.push_back(center + 2 + uint32_t(i));
  }
}

void finish(SurfaceArrays& a) {
  orient_triangles_to_normals(a);
  generate_tangents(a);
}

}  // namespace

void orient_triangles_to_normals(SurfaceArrays& a) {
  // Takes the indices by reference, so a swap edits the index buffer in place. Without normals, or
  // for a triangle of zero area, the dot product is 0 and the order is left alone.
  auto fix = [&](uint32_t& i0, uint32_t& i1, uint32_t& i2) {
    glm::vec3 p0 = a.positions[i0], p1 = a.positions[i1], p2 = a.positions[i2];
    glm::vec3 g = glm::cross(p1 - p0, p2 - p0);
    glm::vec3 n =
        a.normals.empty() ? glm::vec3(0.0f) : a.normals[i0] + a.normals[i1] + a.normals[i2];
    // Counter-clockwise triangles have their right-hand normal towards the viewer; flip those.
    if (glm::dot(g, n) > 0.0f) std::swap(i1, i2);
  };
  if (a.indices.empty()) {
    // Unindexed: reorder the vertices themselves.
    for (size_t t = 0; t + 2 < a.positions.size(); t += 3) {
      uint32_t i0 = uint32_t(t), i1 = uint32_t(t + 1), i2 = uint32_t(t + 2);
      uint32_t j1 = i1;
      fix(i0, i1, i2);
      // A changed i1 means fix() swapped its local copies, so each attribute present has to be
      // swapped too to keep the vertices whole.
      if (i1 != j1) {
        std::swap(a.positions[t + 1], a.positions[t + 2]);
        if (!a.normals.empty()) std::swap(a.normals[t + 1], a.normals[t + 2]);
        if (!a.uvs.empty()) std::swap(a.uvs[t + 1], a.uvs[t + 2]);
        if (!a.tangents.empty()) std::swap(a.tangents[t + 1], a.tangents[t + 2]);
        if (!a.colors.empty()) std::swap(a.colors[t + 1], a.colors[t + 2]);
      }
    }
    return;
  }
  for (size_t t = 0; t + 2 < a.indices.size(); t += 3)
    fix(a.indices[t], a.indices[t + 1], a.indices[t + 2]);
}

void generate_tangents(SurfaceArrays& a) {
  const size_t n = a.positions.size();
  // Without one UV and one normal per vertex there is no gradient to work from, so each vertex
  // gets a constant +x tangent.
  if (a.uvs.size() != n || a.normals.size() != n) {
    a.tangents.assign(n, glm::vec4(1, 0, 0, 1));
    return;
  }
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
  auto tri = [&](uint32_t i0, uint32_t i1, uint32_t i2) {
    glm::vec3 e1 = a.positions[i1] - a.positions[i0], e2 = a.positions[i2] - a.positions[i0];
    glm::vec2 d1 = a.uvs[i1] - a.uvs[i0], d2 = a.uvs[i2] - a.uvs[i0];
    float det = d1.x * d2.y - d2.x * d1.y;
    // det is twice the signed area of the triangle in UV space; a triangle with no UV area adds
    // nothing and avoids the division.
    if (std::abs(det) < 1e-12f) return;
    float r = 1.0f / det;
    // Solves e = t * du + b * dv for both edges. With e1 = (2,0,0), d1 = (1,0), e2 = (0,3,0) and
    // d2 = (0,1), det is 1, t is (2,0,0) and b is (0,3,0).
    glm::vec3 t = (e1 * d2.y - e2 * d1.y) * r;  // direction of increasing u
    glm::vec3 b = (e2 * d1.x - e1 * d2.x) * r;  // direction of increasing v
    // Sums over the triangles that share a vertex, so smooth surfaces get blended tangents.
    for (uint32_t i : {i0, i1, i2}) {
      tan[i] += t;
      bit[i] += b;
    }
  };
  if (a.indices.empty())
    for (uint32_t t = 0; t + 2 < n; t += 3) tri(t, t + 1, t + 2);
  else
    for (size_t t = 0; t + 2 < a.indices.size(); t += 3)
      tri(a.indices[t], a.indices[t + 1], a.indices[t + 2]);
  a.tangents.resize(n);
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 nm = a.normals[i];
    // Removes the part along the normal, so the tangent lies in the surface even where blended
    // normals tilt away from the triangle.
    glm::vec3 t = tan[i] - nm * glm::dot(nm, tan[i]);
    if (glm::length(t) < 1e-8f) {
      // No usable UV gradient: any direction across the normal serves.
      t = std::abs(nm.x) < 0.9f ? glm::cross(nm, glm::vec3(1, 0, 0))
                                : glm::cross(nm, glm::vec3(0, 1, 0));
    }
    t = glm::normalize(t);
    // The bitangent should point up the image, which is towards decreasing v.
    float w = glm::dot(glm::cross(nm, t), -bit[i]) < 0.0f ? -1.0f : 1.0f;
    a.tangents[i] = glm::vec4(t, w);
  }
}

SurfaceArrays box_arrays(glm::vec3 size) {
  SurfaceArrays a;
  const glm::vec3 h = size * 0.5f;
  struct Face {
    glm::vec3 n, u, v;
  };
  // u x v = n for each face.
  const Face faces[6] = {
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
  };
  // Corner order (u, v signs) that is clockwise seen from outside.
  const float corner[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
  for (const Face& f : faces) {
    uint32_t base = uint32_t(a.positions.size());
    for (const auto& c : corner) {
      // For size (2, 4, 6) the first corner of the +x face is 1 along n, 3 against u (which is -z)
      // and 2 against v, giving (1, -2, 3).
      glm::vec3 p = f.n * glm::abs(glm::dot(f.n, h)) + f.u * c[0] * glm::abs(glm::dot(f.u, h)) +
                    f.v * c[1] * glm::abs(glm::dot(f.v, h));
      a.positions.push_back(p);
      a.normals.push_back(f.n);
      // The sign is 1 because cross(n, u) is v, and the texture coordinate below decreases along
      // v.
      a.tangents.push_back(glm::vec4(f.u, 1.0f));
      a.uvs.push_back({(c[0] + 1.0f) * 0.5f, 1.0f - (c[1] + 1.0f) * 0.5f});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) a.indices.push_back(base + i);
  }
  return a;
}

SurfaceArrays sphere_arrays(float radius, float height, int segments, int rings, bool hemisphere) {
  SurfaceArrays a;
  segments = std::max(3, segments);
  rings = std::max(1, rings);
  const float half = height * 0.5f;
  // `rings` counts the rows between the poles, so there is one more row of quads: rings 1 gives
  // pole, equator, pole.
  add_grid(a, segments, rings + 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float ring = std::sin(kPi * v);
    float y = std::cos(kPi * v);
    float x = std::sin(2.0f * kPi * u) * ring, z = std::cos(2.0f * kPi * u) * ring;
    p = {x * radius, y * half, z * radius};
    // Radial normal of the ellipsoid (exact for a sphere).
    n = glm::vec3(x / std::max(radius, 1e-6f), y / std::max(half, 1e-6f),
                  z / std::max(radius, 1e-6f));
    n = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, y >= 0 ? 1 : -1, 0);
    if (hemisphere && y < 0.0f) {
      // Only y is flattened; x and z still shrink towards the pole, so the lower rows become
      // concentric rings that fill the base.
      p.y = 0.0f;
      n = {0.0f, -1.0f, 0.0f};
    }
  });
  finish(a);
  return a;
}

SurfaceArrays cylinder_arrays(float top, float bottom, float height, int sides, int rings,
                              bool cap_top, bool cap_bottom) {
  SurfaceArrays a;
  sides = std::max(3, sides);
  rings = std::max(0, rings);
  const float half = height * 0.5f;
  // Upward tilt of the side normal. A cone with bottom 1, top 0 and height 1 has slope 1, a normal
  // 45 degrees above the horizontal.
  const float slope = height > 0.0f ? (bottom - top) / height : 0.0f;
  add_grid(a, sides, rings + 1, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    float t = u * 2.0f * kPi;
    float x = std::sin(t), z = std::cos(t);
    float r = top + (bottom - top) * v;
    p = {x * r, half - v * height, z * r};
    n = glm::normalize(glm::vec3(x, slope, z));
  });
  // A zero radius has no cap, as at the tip of a cone, where all its triangles would collapse to a
  // point.
  if (cap_top && top > 0.0f) add_cap(a, half, top, sides, true);
  if (cap_bottom && bottom > 0.0f) add_cap(a, -half, bottom, sides, false);
  finish(a);
  return a;
}

SurfaceArrays capsule_arrays(float radius, float height, int sides, int rings) {
  SurfaceArrays a;
  sides = std::max(3, sides);
  rings = std::max(1, rings);
  // Half the length of the straight part. A height below twice the radius gives 0, leaving a
  // sphere of the full radius.
  const float mid = std::max(0.0f, height * 0.5f - radius);
  // Upper half-sphere, the straight part, lower half-sphere, as one grid over an angle.
  const int rows = rings * 2 + 1;
  add_grid(a, sides, rows, [&](float u, float v, glm::vec3& p, glm::vec3& n) {
    // Recovers the whole row number; rounding is needed because v * rows can land just below it.
    // With rings 8, rows 0 to 8 form the upper half and 9 to 17 the lower, and rows 8 and 9 both
    // lie at 90 degrees, joined by the straight part.
    int row = int(std::lround(v * float(rows)));
    float ang;  // polar angle 0..pi
    float yoff;
    if (row <= rings) {
      ang = float(row) / float(rings) * kPi * 0.5f;
      yoff = mid;
    } else {
      ang = kPi * 0.5f + float(row - rings - 1) / float(rings) * kPi * 0.5f;
      yoff = -mid;
    }
    float t = u * 2.0f * kPi;
    float ring = std::sin(ang);
    n = {std::sin(t) * ring, std::cos(ang), std::cos(t) * ring};
    p = n * radius + glm::vec3(0.0f, yoff, 0.0f);
  });
  finish(a);
  return a;
}

SurfaceArrays quad_arrays(glm::vec2 size, glm::vec3 off) {
  SurfaceArrays a;
  glm::vec2 h = size * 0.5f;
  a.positions = {off + glm::vec3(-h.x, -h.y, 0), off + glm::vec3(-h.x, h.y, 0),
                 off + glm::vec3(h.x, h.y, 0), off + glm::vec3(h.x, -h.y, 0)};
  a.normals.assign(4, glm::vec3(0, 0, 1));
  // v is 0 along the top edge, so the image stands upright with its first row at the top.
  a.uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  a.indices = {0, 1, 2, 0, 2, 3};
  finish(a);
  return a;
}

SurfaceArrays plane_arrays(glm::vec2 size, int sx, int sz) {
  SurfaceArrays a;
  // Subdivisions count extra cuts: 0 gives one quad across and 2 gives three.
  add_grid(a, std::max(0, sx) + 1, std::max(0, sz) + 1,
           [&](float u, float v, glm::vec3& p, glm::vec3& n) {
             p = {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y};
             n = {0, 1, 0};
           });
  finish(a);
  return a;
}

SurfaceArrays disc_arrays(float radius, int segments) {
  SurfaceArrays a;
  add_cap(a, 0.0f, radius, std::max(3, segments), true);
  finish(a);
  return a;
}

SurfaceArrays torus_arrays(float inner, float outer, int rings, int ring_segments) {
  SurfaceArrays a;
  // inner 0.5 and outer 1 give R 0.75 and r 0.25. The abs lets the two radii come in either order.
  float R = (inner + outer) * 0.5f, r = std::abs(outer - inner) * 0.5f;
  add_grid(a, std::max(3, rings), std::max(3, ring_segments),
           [&](float u, float v, glm::vec3& p, glm::vec3& n) {
             float t = u * 2.0f * kPi, s = v * 2.0f * kPi;
             glm::vec3 dir(std::sin(t), 0.0f, std::cos(t));
             // dir is a horizontal unit vector, so n has unit length and also serves as the offset
             // from the tube's centre line.
             n = dir * std::cos(s) + glm::vec3(0, std::sin(s), 0);
             p = dir * R + n * r;
           });
  finish(a);
  return a;
}

}  // namespace eng
