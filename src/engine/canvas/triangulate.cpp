#include "engine/canvas/triangulate.h"

#include <cmath>

namespace eng {
namespace {

float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool same_point(glm::vec2 a, glm::vec2 b, float eps) {
  return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps;
}

// Point in triangle (inclusive of edges) for a triangle of orientation `sign`.
bool in_triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float sign) {
  float c1 = cross(a, b, p) * sign, c2 = cross(b, c, p) * sign, c3 = cross(c, a, p) * sign;
  return c1 >= 0 && c2 >= 0 && c3 >= 0;
}

}  // namespace

float polygon_area2(std::span<const glm::vec2> pts) {
  float a = 0;
  for (size_t i = 0, n = pts.size(); i < n; ++i) {
    glm::vec2 p = pts[i], q = pts[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

std::vector<glm::vec2> clean_polygon(std::span<const glm::vec2> points) {
  std::vector<glm::vec2> out;
  out.reserve(points.size());
  float extent = 0;
  for (glm::vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)));
  }
  const float eps = std::max(extent, 1.0f) * 1e-6f;
  for (glm::vec2 p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!out.empty() && same_point(out.back(), p, eps)) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && same_point(out.front(), out.back(), eps)) out.pop_back();
  // Drop collinear points (including spikes that fold back on themselves) until stable.
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < out.size() && out.size() >= 3; ++i) {
      size_t n = out.size();
      glm::vec2 a = out[(i + n - 1) % n], b = out[i], c = out[(i + 1) % n];
      float len = glm::length(c - a) + glm::length(b - a);
      if (std::fabs(cross(a, b, c)) <= eps * std::max(len, 1.0f) || same_point(a, c, eps)) {
        out.erase(out.begin() + long(i));
        changed = true;
        --i;
      }
    }
  }
  if (out.size() < 3) out.clear();
  return out;
}

int triangulate_polygon(std::span<const glm::vec2> points, std::vector<uint32_t>& out) {
  // Work on indices of the original points so callers can index their own array; the
  // cleaning is repeated here on indices.
  std::vector<uint32_t> idx;
  idx.reserve(points.size());
  float extent = 0;
  for (glm::vec2 p : points)
    if (std::isfinite(p.x) && std::isfinite(p.y))
      extent = std::max(extent, std::max(std::fabs(p.x), std::fabs(p.y)));
  const float eps = std::max(extent, 1.0f) * 1e-6f;
  for (uint32_t i = 0; i < points.size(); ++i) {
    glm::vec2 p = points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!idx.empty() && same_point(points[idx.back()], p, eps)) continue;
    idx.push_back(i);
  }
  while (idx.size() > 1 && same_point(points[idx.front()], points[idx.back()], eps)) idx.pop_back();
  // Collinear points and spikes that fold back add no area: drop them so no sliver is made.
  for (bool changed = true; changed && idx.size() >= 3;) {
    changed = false;
    for (size_t i = 0; i < idx.size() && idx.size() >= 3; ++i) {
      size_t n = idx.size();
      glm::vec2 a = points[idx[(i + n - 1) % n]], b = points[idx[i]], c = points[idx[(i + 1) % n]];
      float len = glm::length(c - a) + glm::length(b - a);
      if (std::fabs(cross(a, b, c)) <= eps * std::max(len, 1.0f) || same_point(a, c, eps)) {
        idx.erase(idx.begin() + long(i));
        changed = true;
        --i;
      }
    }
  }
  if (idx.size() < 3) return 0;

  std::vector<glm::vec2> ring;
  ring.reserve(idx.size());
  for (uint32_t i : idx) ring.push_back(points[i]);
  float area = polygon_area2(ring);
  if (std::fabs(area) <= eps * eps) return 0;
  const float sign = area > 0 ? 1.0f : -1.0f;

  int tris = 0;
  size_t guard = 0;
  size_t i = 0;
  while (idx.size() > 3) {
    size_t n = idx.size();
    size_t ip = (i + n - 1) % n, in = (i + 1) % n;
    glm::vec2 a = points[idx[ip]], b = points[idx[i]], c = points[idx[in]];
    float cr = cross(a, b, c) * sign;
    bool ear = false;
    if (std::fabs(cr) <= eps * eps) {
      // Degenerate corner (collinear or a spike): drop the middle point, no triangle.
      idx.erase(idx.begin() + long(i));
      guard = 0;
      if (i >= idx.size()) i = 0;
      continue;
    }
    if (cr > 0) {
      ear = true;
      for (size_t k = 0; k < n && ear; ++k) {
        if (k == ip || k == i || k == in) continue;
        glm::vec2 p = points[idx[k]];
        if (same_point(p, a, eps) || same_point(p, b, eps) || same_point(p, c, eps)) continue;
        if (in_triangle(p, a, b, c, sign)) ear = false;
      }
    }
    // After a full pass without an ear the outline is self-intersecting: clip anyway so that
    // the loop ends and most of the shape still fills.
    if (ear || guard >= n) {
      out.push_back(idx[ip]);
      out.push_back(idx[i]);
      out.push_back(idx[in]);
      ++tris;
      idx.erase(idx.begin() + long(i));
      guard = 0;
      if (i >= idx.size()) i = 0;
      continue;
    }
    ++guard;
    i = (i + 1) % n;
  }
  glm::vec2 a = points[idx[0]], b = points[idx[1]], c = points[idx[2]];
  if (std::fabs(cross(a, b, c)) > eps * eps) {
    out.push_back(idx[0]);
    out.push_back(idx[1]);
    out.push_back(idx[2]);
    ++tris;
  }
  return tris;
}

}  // namespace eng
