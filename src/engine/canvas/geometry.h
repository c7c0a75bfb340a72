// Rectangles and the 2D affine transform used by the canvas. Everything here is in
// canvas units (the canvas is 720 units high) unless a name says pixels.
#pragma once

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace eng {

struct Rect2 {
  glm::vec2 pos{0.0f};
  glm::vec2 size{0.0f};

  Rect2() = default;
  Rect2(glm::vec2 p, glm::vec2 s) : pos(p), size(s) {}
  Rect2(float x, float y, float w, float h) : pos(x, y), size(w, h) {}

  float left() const { return pos.x; }
  float top() const { return pos.y; }
  float right() const { return pos.x + size.x; }
  float bottom() const { return pos.y + size.y; }
  glm::vec2 end() const { return pos + size; }
  glm::vec2 center() const { return pos + size * 0.5f; }
  bool empty() const { return size.x <= 0.0f || size.y <= 0.0f; }

  bool contains(glm::vec2 p) const {
    return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y;
  }
  bool intersects(const Rect2& o) const {
    return pos.x < o.right() && o.pos.x < right() && pos.y < o.bottom() && o.pos.y < bottom();
  }
  Rect2 intersection(const Rect2& o) const {
    glm::vec2 a = glm::max(pos, o.pos);
    glm::vec2 b = glm::min(end(), o.end());
    return Rect2(a, glm::max(b - a, glm::vec2(0.0f)));
  }
  Rect2 merged(const Rect2& o) const {
    glm::vec2 a = glm::min(pos, o.pos);
    glm::vec2 b = glm::max(end(), o.end());
    return Rect2(a, b - a);
  }
  // Grows each side by the given amount (negative shrinks).
  Rect2 grown(float l, float t, float r, float b) const {
    return Rect2(pos.x - l, pos.y - t, size.x + l + r, size.y + t + b);
  }
  Rect2 grown(float all) const { return grown(all, all, all, all); }
  bool operator==(const Rect2& o) const { return pos == o.pos && size == o.size; }
  bool operator!=(const Rect2& o) const { return !(*this == o); }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty   (columns (a,b), (c,d), origin (tx,ty))
struct Transform2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Transform2D() = default;
  Transform2D(float a_, float b_, float c_, float d_, float tx_, float ty_)
      : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

  static Transform2D translation(glm::vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Transform2D scaling(glm::vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
  // Positive angles turn clockwise on screen (y points down).
  static Transform2D rotation(float radians) {
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs, sn, -sn, cs, 0, 0};
  }
  // Rotation and scale about a pivot, then a translation: the usual placement of a control.
  static Transform2D make(glm::vec2 offset, float radians, glm::vec2 scale, glm::vec2 pivot) {
    return translation(offset + pivot) * rotation(radians) * scaling(scale) * translation(-pivot);
  }

  glm::vec2 apply(glm::vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  glm::vec2 apply_vector(glm::vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

  // (this * o).apply(p) == this->apply(o.apply(p))
  Transform2D operator*(const Transform2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  float determinant() const { return a * d - b * c; }
  Transform2D inverse() const {
    float det = determinant();
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, -1e30f, -1e30f};
    float id = 1.0f / det;
    Transform2D m{d * id, -b * id, -c * id, a * id, 0, 0};
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  bool is_identity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // No rotation or shear: rectangles stay axis-aligned rectangles.
  bool is_axis_aligned() const { return b == 0 && c == 0; }
  // The mean length of the two basis vectors: how much larger things get.
  float scale_factor() const {
    return 0.5f * (std::sqrt(a * a + b * b) + std::sqrt(c * c + d * d));
  }
  // Bounding box of a transformed rectangle.
  Rect2 apply_bounds(const Rect2& r) const {
    glm::vec2 p0 = apply(r.pos), p1 = apply({r.right(), r.top()});
    glm::vec2 p2 = apply(r.end()), p3 = apply({r.left(), r.bottom()});
    glm::vec2 lo = glm::min(glm::min(p0, p1), glm::min(p2, p3));
    glm::vec2 hi = glm::max(glm::max(p0, p1), glm::max(p2, p3));
    return Rect2(lo, hi - lo);
  }
};

}  // namespace eng
