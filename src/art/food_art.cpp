/*
 * Draws the food pictures, either as vector shapes on a square grid or as one rectangle copied
 * from a shared atlas. On a redraw the control asks ArtAtlases for its cell; without one, or while
 * baking, it paints the vectors, and a control that is not baking waits for the ready signal to
 * redraw. paint fits the grid into the box, pushes a scaling transform and hands over to Food,
 * which composes its pictures from the Sketch primitives.
 */
#include "art/food_art.h"

#include <algorithm>
#include <cmath>

#include "art/art_atlases.h"
#include "engine/core/log.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;
using V = glm::vec2;
using C4 = glm::vec4;
using Pts = Sketch::Pts;

}  // namespace

// --- Sketch --------------------------------------------------------------------------------

C4 Sketch::darken(C4 c, float a) {
  return C4(glm::vec3(c) * (1.0f - a), c.a);
}
C4 Sketch::lighten(C4 c, float a) {
  return C4(glm::vec3(c) + (glm::vec3(1.0f) - glm::vec3(c)) * a, c.a);
}

V Sketch::rotate(V v, float a) {
  float cs = std::cos(a), sn = std::sin(a);
  return {v.x * cs - v.y * sn, v.x * sn + v.y * cs};
}

// The radii apply along the ellipse's own axes before the turn. The last angle stops one step
// short of a full turn, so the first point is not repeated.
Pts Sketch::ell(V c, V r, float rot, int n) {
  Pts out;
  out.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * PI * float(i) / float(n);
    out.push_back(c + rotate(V(r.x * std::cos(a), r.y * std::sin(a)), rot));
  }
  return out;
}

// Blends a to ctrl and ctrl to b, then blends the two results by the same t. n must be at least 1
// because t divides by it.
Pts Sketch::curve(V a, V ctrl, V b, int n) {
  Pts out;
  out.reserve(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    float t = float(i) / float(n);
    out.push_back(glm::mix(glm::mix(a, ctrl, t), glm::mix(ctrl, b, t), t));
  }
  return out;
}

// Both ends are included, hence the division by n - 1; the max lets n = 1 yield the point at a0
// alone.
Pts Sketch::arc(V c, float r, float a0, float a1, int n) {
  Pts out;
  for (int i = 0; i < n; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(std::max(n - 1, 1));
    out.push_back(c + r * V(std::cos(a), std::sin(a)));
  }
  return out;
}

void Sketch::fill(const Pts& pts, C4 col) {
  if (pts.size() >= 3) dl.draw_polygon(pts, col);
}

// The outline goes on after the fill, which would otherwise cover part of it. Alpha 0 means that
// no outline colour was given.
void Sketch::shape(const Pts& pts, C4 col, float width, C4 outline) {
  fill(pts, col);
  closed_line(pts, outline.a > 0.0f ? outline : darken(col, 0.5f), width);
}

void Sketch::line(const Pts& pts, C4 col, float width) {
  if (pts.size() >= 2)
    dl.draw_polyline(pts, col, width, false, eng::LineJoin::Round, true, eng::LineCap::Round);
}

void Sketch::closed_line(const Pts& pts, C4 col, float width) {
  if (pts.size() >= 2)
    dl.draw_polyline(pts, col, width, true, eng::LineJoin::Round, true, eng::LineCap::Round);
}

void Sketch::segment(V a, V b, C4 col, float width) {
  const V pts[2] = {a, b};
  dl.draw_polyline(pts, col, width, false, eng::LineJoin::Round, true, eng::LineCap::Round);
}

void Sketch::dot(V c, float r, C4 col) {
  dl.draw_disc(c, r, col);
}

void Sketch::shadow(V c, float rx, float alpha) {
  fill(ell(c, V(rx, 0.16f * rx)), C4(0, 0, 0, alpha));
}

// The shorter side sets the scale. A 200 x 96 box at (0, 0) with grid 100 gives k = 0.96, a square
// 96 wide and the origin (52, 0). A negative size clamps k to 0, and callers then skip drawing.
// grid must not be 0.
void picture_placement(const eng::Rect2& box, float grid, V& origin, float& k) {
  k = std::max(0.0f, std::min(box.size.x, box.size.y)) / grid;
  origin = box.pos + (box.size - V(grid * k)) * 0.5f;
}

// --- the food pictures -------------------------------------------------------------------

namespace {

// Adds no state to the Sketch base, so one can be made for a single picture. Later calls cover
// earlier ones, so the order of calls in a picture method is its depth order.
struct Food : Sketch {
  void shape(const Pts& pts, C4 col, float width = 2.4f, C4 outline = C4(0.0f)) {
    Sketch::shape(pts, col, width, outline);
  }
  void ground(V c, float rx) { shadow(c, rx, 0.2f); }

  // Leaf outline: widest just before the middle, tapering more towards the tip.
  static Pts leaf_pts(V base, V tip, float wid, int n = 14) {
    V axis = tip - base;
    V m = glm::normalize(V(axis.y, -axis.x));
    Pts a, b;
    for (int i = 0; i <= n; ++i) {
      float t = float(i) / float(n);
      float w = std::pow(std::sin(PI * t), 0.75f) * wid * (1.0f - 0.25f * t);
      a.push_back(base + t * axis + w * m);
      b.push_back(base + t * axis - w * m);
    }
    a.insert(a.end(), b.rbegin(), b.rend());
    return a;
  }

  void leaf_with_veins(V base, V tip, float wid, C4 col) {
    shape(leaf_pts(base, tip, wid), col, 2.4f);
    V axis = tip - base;
    V m = glm::normalize(V(axis.y, -axis.x));
    Pts half;
    for (int i = 0; i <= 14; ++i) {
      float t = float(i) / 14.0f;
      float w = std::pow(std::sin(PI * t), 0.75f) * wid * (1.0f - 0.25f * t);
      half.push_back(base + t * axis + 0.92f * w * m);
    }
    half.push_back(tip);
    for (int i = 14; i >= 0; --i) half.push_back(base + (float(i) / 14.0f) * axis);
    fill(half, lighten(col, 0.18f));
    C4 vein = darken(col, 0.35f);
    segment(base, tip, vein, 1.8f);
    for (float t : {0.25f, 0.45f, 0.65f}) {
      V p = base + t * axis;
      segment(p, p + 0.14f * axis + 0.62f * wid * m, vein, 1.3f);
      segment(p, p + 0.14f * axis - 0.62f * wid * m, vein, 1.3f);
    }
  }

  // A figure placed at c, turned by rot and scaled by s (line widths stay).
  struct Fig {
    V c;
    float rot, s;
    // Offsets are turned, then scaled, then moved to c. The insects are drawn facing +x, so rot =
    // 0 looks right and a rot near PI looks left.
    V at(V d) const { return c + rotate(d, rot) * s; }
    Pts ell(V d, V r, float turn = 0.0f, int n = 28) const {
      return Sketch::ell(at(d), r * s, rot + turn, n);
    }
  };

  void aphid(V c, float rot, float s) {
    Fig f{c, rot, s};
    const C4 dark(0.28f, 0.42f, 0.12f, 1), body(0.62f, 0.84f, 0.3f, 1);
    // The legs come before the body, whose ellipse then hides their inner ends: they start 3.5
    // from the axis, where the body still reaches at least 5.8.
    for (float side : {-1.0f, 1.0f})
      for (float x : {-3.5f, 0.5f, 4.0f})
        line({f.at({x, 3.5f * side}), f.at({x - 1.5f, 8.0f * side}), f.at({x - 3.5f, 9.5f * side})},
             dark, 1.2f);
    shape(f.ell({0, 0}, {9, 6.5f}), body, 1.8f);
    for (float side : {-1.0f, 1.0f})
      segment(f.at({-6.5f, 2.5f * side}), f.at({-10.5f, 3.6f * side}), dark, 1.6f);
    dot(f.at({7, 0}), 3.2f * s, C4(0.5f, 0.72f, 0.22f, 1));
    dot(f.at({8.4f, -1.4f}), 1.1f * s, C4(0.12f, 0.07f, 0.04f, 1));
    fill(f.ell({-1.5f, -2.6f}, {4.0f, 1.6f}, -0.1f), C4(1, 1, 1, 0.45f));
  }

  void fly(V c, float rot, float s) {
    Fig f{c, rot, s};
    const C4 wing(0.92f, 0.96f, 1.0f, 0.6f), rim(0.5f, 0.55f, 0.6f, 0.8f);
    const C4 tan(0.74f, 0.56f, 0.3f, 1);
    shape(f.ell({-5, -6}, {9, 4.2f}, 0.5f), wing, 1.3f, rim);
    shape(f.ell({-5, 6}, {9, 4.2f}, -0.5f), wing, 1.3f, rim);
    shape(f.ell({-4, 0}, {7, 4.4f}), tan, 1.6f);
    for (float x : {-6.0f, -2.5f})
      segment(f.at({x, -3.6f}), f.at({x, 3.6f}), darken(tan, 0.3f), 1.4f);
    shape(f.ell({4, 0}, {4, 3.6f}), lighten(tan, 0.1f), 1.6f);
    shape(f.ell({8.5f, 0}, {3, 3.6f}), C4(0.82f, 0.16f, 0.12f, 1), 1.4f);
  }

  void springtail(V c, float rot, float s) {
    Fig f{c, rot, s};
    const C4 body(0.6f, 0.66f, 0.82f, 1);
    const C4 dark = darken(body, 0.5f);
    line({f.at({-10, 1}), f.at({-6, 5}), f.at({-1, 5.5f})}, dark, 1.4f);
    shape(f.ell({0, 0}, {11, 3.8f}), body, 1.6f);
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
      // The body ellipse's half height at x, cut to 80 percent so the bands stop short of the
      // outline. At x = 6 that is 3.8 * 0.838 * 0.8, about 2.55. x must stay within 11 of the
      // centre.
      float h = 3.8f * std::sqrt(1.0f - (x / 11.0f) * (x / 11.0f)) * 0.8f;
      segment(f.at({x, -h}), f.at({x, h}), darken(body, 0.25f), 1.0f);
    }
    shape(f.ell({11, 0}, {3.6f, 3.2f}), lighten(body, 0.1f), 1.6f);
    for (float side : {-1.0f, 1.0f})
      line(curve(f.at({13.5f, -1.8f * side}), f.at({17.5f, -2.5f * side}),
                 f.at({19.5f, -7.0f * side}), 6),
           dark, 1.3f);
  }

  void worm(const Pts& path, float s) {
    const C4 body(0.88f, 0.64f, 0.26f, 1);
    // One path is stroked three times, narrower each time: 11.5 under 8.5 leaves a dark rim of 1.5
    // on either side, and 2.6 makes the highlight. The path must not be empty, since its ends are
    // read below.
    line(path, darken(body, 0.5f), 11.5f * s);
    line(path, body, 8.5f * s);
    line(path, lighten(body, 0.3f), 2.6f * s);
    for (size_t i = 1; i + 1 < path.size(); ++i) {
      // The direction at an inner point comes from its two neighbours, which must not coincide. A
      // path of 13 points gets 11 rings.
      V dir = glm::normalize(path[i + 1] - path[i - 1]);
      V across(dir.y, -dir.x);
      segment(path[i] - 4.0f * s * across, path[i] + 4.0f * s * across, darken(body, 0.35f), 1.1f);
    }
    dot(path.back(), 5.0f * s, C4(0.42f, 0.24f, 0.1f, 1));
    dot(path.front(), 4.2f * s, darken(body, 0.15f));
  }

  // --- the pictures ----------------------------------------------------------------------

  void leaf_sprig() {
    ground({50, 88}, 30);
    const C4 stem(0.36f, 0.55f, 0.22f, 1);
    Pts path = curve({30, 86}, {40, 62}, {58, 38}, 12);
    line(path, darken(stem, 0.4f), 6.0f);
    line(path, stem, 3.6f);
    // The leaves start on points of the stem curve, which has 13: path[5] is t = 5/12, about
    // (39.7, 66). Another point count would shift where they attach.
    leaf_with_veins(path[5], {14, 36}, 11, C4(0.42f, 0.66f, 0.26f, 1));
    leaf_with_veins(path[10], {86, 14}, 16, C4(0.46f, 0.72f, 0.28f, 1));
  }

  void apple() {
    ground({50, 89}, 30);
    Pts body;
    for (int i = 0; i < 48; ++i) {
      // t runs from the bottom at -PI through the top at 0. The first exponential pushes the top
      // down by 8 into a dent, to y = 36; the second lifts the bottom by 3, to y = 85. Both fade
      // quickly away from those points.
      float t = -PI + 2.0f * PI * float(i) / 48.0f;
      float x = 50.0f + 34.0f * std::sin(t) * (1.0f + 0.05f * std::cos(t));
      float y = 58.0f - 30.0f * std::cos(t) + 8.0f * std::exp(-6.0f * t * t) -
                3.0f * std::exp(-6.0f * (std::fabs(t) - PI) * (std::fabs(t) - PI));
      body.push_back({x, y});
    }
    shape(body, C4(0.86f, 0.22f, 0.18f, 1), 2.6f);
    fill(ell({64, 62}, {15, 22}, 0.25f), C4(0.7f, 0.12f, 0.12f, 0.45f));
    fill(ell({34, 66}, {9, 13}, -0.3f), C4(1.0f, 0.72f, 0.3f, 0.35f));
    fill(ell({36, 46}, {5, 9}, 0.5f), C4(1, 1, 1, 0.55f));
    dot({43, 38}, 2, C4(1, 1, 1, 0.7f));
    line(curve({50, 37}, {49, 26}, {54, 17}), C4(0.36f, 0.22f, 0.12f, 1), 3.6f);
    leaf_with_veins({53, 26}, {76, 16}, 7, C4(0.44f, 0.7f, 0.28f, 1));
  }

  void nectar() {
    ground({46, 88}, 34);
    const C4 wall(0.78f, 0.8f, 0.82f, 1), edge(0.4f, 0.42f, 0.45f, 1);
    const V cap(40, 70);
    const float rx = 22, ry = 6.5f, depth = 9;
    // Side wall: the lower rim and the band up to the top face.
    fill(ell(cap + V(0, depth), {rx, ry}), wall);
    fill({cap + V(-rx, 0), cap + V(rx, 0), cap + V(rx, depth), cap + V(-rx, depth)}, wall);
    Pts lower;
    // Angles 0 to PI give the lower half of the rim, as y grows downwards; the upper half would be
    // hidden behind the cap.
    for (int i = 0; i <= 20; ++i) {
      float a = PI * float(i) / 20.0f;
      lower.push_back(cap + V(rx * std::cos(a), depth + ry * std::sin(a)));
    }
    line(lower, edge, 2.2f);
    segment(cap + V(-rx, 0), cap + V(-rx, depth), edge, 2.2f);
    segment(cap + V(rx, 0), cap + V(rx, depth), edge, 2.2f);
    shape(ell(cap, {rx, ry}), C4(0.92f, 0.93f, 0.94f, 1), 2.0f, edge);
    shape(ell(cap + V(0, 0.5f), {rx - 4.5f, ry - 2.0f}), C4(0.98f, 0.68f, 0.12f, 1), 1.8f,
          C4(0.72f, 0.42f, 0.05f, 1));
    fill(ell(cap + V(-6, -0.2f), {5, 1.2f}), C4(1.0f, 0.93f, 0.7f, 0.85f));
    // A drop above, pointed at the top.
    Pts drop;
    const V dc(40, 48);
    for (int i = 0; i < 24; ++i) {
      float a = 2.0f * PI * float(i) / 24.0f;
      // q is 0 in the lower half and rises to 1 at the top, so only the upper half is reshaped. At
      // i = 18 the radius shrinks to 2.7 and the point is pulled up by 9 more; stretched by 1.25,
      // the tip ends about 14.6 above dc, while the bottom ends 7.5 below.
      float q = std::max(0.0f, -std::sin(a));
      float r = 6.0f * (1.0f - 0.55f * q * q * q);
      V p(r * std::cos(a), r * std::sin(a) - 9.0f * std::pow(q, 6.0f));
      drop.push_back(dc + V(p.x, p.y * 1.25f));
    }
    shape(drop, C4(0.98f, 0.68f, 0.12f, 1), 1.8f, C4(0.72f, 0.42f, 0.05f, 1));
    fill(ell(dc + V(-2.2f, 1.0f), {1.3f, 2.4f}, 0.3f, 16), C4(1, 1, 1, 0.85f));
    // An orange flower on a green stem at the right.
    const V fc(76, 34);
    const C4 green(0.36f, 0.6f, 0.24f, 1);
    line(curve({78, 86}, {80, 60}, fc), darken(green, 0.35f), 4.6f);
    line(curve({78, 86}, {80, 60}, fc), green, 2.8f);
    for (int i = 0; i < 12; ++i) {
      float a = 2.0f * PI * float(i) / 12.0f;
      // Turning a petal by its own angle points its long axis outwards. Petals span 3 to 21 units
      // from fc, so the heart of radius 6.5 covers their inner ends.
      shape(ell(fc + 12.0f * V(std::cos(a), std::sin(a)), {9, 4}, a, 20),
            C4(0.99f, 0.55f, 0.14f, 1), 1.4f);
    }
    shape(ell(fc, {6.5f, 6.5f}), C4(0.42f, 0.2f, 0.08f, 1), 1.6f);
    dot(fc + V(-1.5f, -1.5f), 2.2f, C4(1.0f, 0.86f, 0.25f, 1));
  }

  void aphids() {
    ground({50, 88}, 34);
    const C4 stem(0.32f, 0.52f, 0.2f, 1);
    Pts path = curve({6, 74}, {48, 50}, {96, 64}, 16);
    line(path, darken(stem, 0.4f), 9.0f);
    line(path, stem, 6.0f);
    leaf_with_veins(path[10], {86, 18}, 10, C4(0.42f, 0.66f, 0.26f, 1));
    // The offsets lift the bodies by slightly more than their scaled half height: 6.5 * 1.45 is
    // about 9.4, against 11 for the middle one. The indices rely on the curve's 17 points.
    aphid(path[3] + V(0, -9.5f), -0.3f, 1.3f);
    aphid(path[7] + V(0, -11.0f), -0.05f, 1.45f);
    aphid(path[13] + V(0, -9.0f), 0.2f, 1.15f);
  }

  void flies() {
    ground({50, 88}, 36);
    shape(ell({50, 74}, {34, 11}), C4(0.98f, 0.92f, 0.66f, 1), 2.4f);
    fill(ell({50, 73}, {26, 7.5f}), C4(1.0f, 0.97f, 0.84f, 1));
    for (int i = 0; i < 6; ++i) {
      float a = 2.0f * PI * float(i) / 6.0f + 0.3f;
      V p = V(50, 73) + V(14.0f * std::cos(a), 4.2f * std::sin(a));
      fill(ell(p, {2.4f, 1.3f}, a * 0.3f, 12), C4(0.45f, 0.28f, 0.12f, 1));
    }
    fly({30, 36}, -0.45f, 1.7f);
    fly({72, 24}, 0.6f, 1.4f);
    fly({74, 54}, 2.75f, 1.3f);
  }

  void springtails() {
    ground({50, 88}, 38);
    const C4 soil(0.46f, 0.32f, 0.2f, 1);
    Pts mound;
    for (int i = 0; i < 32; ++i) {
      // 32 points over 31 steps include both ends, so the mound starts and ends at y = 84 and the
      // closing edge forms its flat base. The ripple changes the radius by up to 3.5 percent; at
      // the top, a = 1.5 PI, y comes to about 55.
      float a = PI + PI * float(i) / 31.0f;
      float r = 1.0f + 0.035f * std::sin(7.0f * a);
      mound.push_back(V(50, 84) + V(40.0f * std::cos(a) * r, 28.0f * std::sin(a) * r));
    }
    shape(mound, soil, 2.4f);
    const C4 crumb = lighten(soil, 0.25f);
    for (V p : {V(30, 74), V(42, 66), V(58, 72), V(68, 64), V(76, 76)}) dot(p, 2.4f, crumb);
    springtail({30, 40}, -0.3f, 1.5f);
    springtail({66, 30}, 0.3f, 1.3f);
    springtail({54, 58}, 0.08f, 1.15f);
  }

  // Painted from the far side to the near one, ending with the hind leg, the near legs and a
  // highlight. Moving a block changes what hides what.
  void cricket() {
    ground({52, 88}, 38);
    const C4 body(0.42f, 0.27f, 0.14f, 1);
    const C4 dark = darken(body, 0.3f);
    // Feelers sweeping back over the body.
    line(curve({20, 52}, {36, 14}, {88, 20}, 16), dark, 1.5f);
    line(curve({22, 52}, {44, 24}, {94, 34}, 16), dark, 1.5f);
    // Far legs.
    line({{36, 70}, {30, 80}, {24, 83}}, darken(body, 0.45f), 2.4f);
    line({{50, 72}, {48, 84}}, darken(body, 0.45f), 2.4f);
    shape(ell({60, 66}, {24, 11}, 0.06f), body, 2.2f);
    // Folded wings with their veins.
    const C4 wing = lighten(body, 0.18f);
    shape(ell({58, 59}, {24, 7.5f}, 0.03f), wing, 2.0f);
    for (float dy : {-3.0f, 0.0f, 3.0f})
      segment({40, 59 + dy}, {76, 60 + dy}, darken(wing, 0.3f), 1.1f);
    shape(ell({35, 61}, {10, 9.5f}), lighten(body, 0.06f), 2.2f);
    shape(ell({22, 59}, {9, 9.5f}, -0.2f), lighten(body, 0.12f), 2.2f);
    dot({18.5f, 56}, 2.7f, C4(0.1f, 0.06f, 0.04f, 1));
    dot({17.6f, 55.1f}, 0.9f, C4(1, 1, 1, 1));
    // The big hind leg: a pale thigh up to the knee, then a thick shank to the ground.
    shape(ell({67, 56}, {16, 5.8f}, -0.55f), lighten(body, 0.32f), 2.0f);
    line({{80, 47}, {88, 80}, {95, 82}}, darken(body, 0.2f), 3.6f);
    // Near legs.
    line({{30, 67}, {22, 80}, {15, 82}}, darken(body, 0.2f), 2.6f);
    line({{44, 71}, {40, 84}, {33, 86}}, darken(body, 0.2f), 2.6f);
    fill(ell({52, 54}, {14, 2.4f}, 0.03f), C4(1, 1, 1, 0.22f));
  }

  void mealworms() {
    ground({50, 88}, 40);
    worm(curve({24, 36}, {50, 18}, {80, 34}, 12), 0.85f);
    // This path runs from right to left, which puts the dark head dot on the left, opposite to the
    // other two worms.
    worm(curve({84, 56}, {48, 40}, {14, 56}, 12), 0.95f);
    worm(curve({16, 78}, {52, 62}, {86, 76}, 12), 1.0f);
  }

  // The names must match FoodArt::KINDS. paint checks that list first and ignores the result here,
  // so a kind listed there without a branch in this chain would draw nothing and log nothing.
  bool draw(std::string_view kind) {
    if (kind == "leaf")
      leaf_sprig();
    else if (kind == "fruit")
      apple();
    else if (kind == "nectar")
      nectar();
    else if (kind == "aphids")
      aphids();
    else if (kind == "fruit_flies")
      flies();
    else if (kind == "springtails")
      springtails();
    else if (kind == "crickets")
      cricket();
    else if (kind == "mealworms")
      mealworms();
    else
      return false;
    return true;
  }
};

void note_unknown_food(std::string_view kind) {
  eng::log_error_once("[art] no food picture for '" + std::string(kind) + "'");
}

}  // namespace

// --- FoodArt -------------------------------------------------------------------------------

const std::array<std::string_view, 8> FoodArt::KINDS = {
    "leaf", "fruit", "nectar", "aphids", "fruit_flies", "springtails", "crickets", "mealworms"};

FoodArt::FoodArt() {
  set_mouse_filter(eng::MouseFilter::Ignore);
}

FoodArt::~FoodArt() {
  // The callback captures this, so the connection must not outlive the control; 0 means there is
  // none.
  if (_atlas_conn) ArtAtlases::instance().atlases_ready.disconnect(_atlas_conn);
}

std::unique_ptr<FoodArt> FoodArt::make(std::string_view food, float px) {
  auto art = std::make_unique<FoodArt>();
  art->_kind = std::string(food);
  art->set_custom_minimum_size(V(px));
  return art;
}

void FoodArt::set_kind(std::string_view kind) {
  if (_kind == kind) return;
  _kind = std::string(kind);
  queue_redraw();
}

// A control in bake mode ignores the atlas even when it is ready, so filling the atlas does not
// depend on its own contents.
void FoodArt::set_bake(bool on) {
  if (_bake == on) return;
  _bake = on;
  queue_redraw();
}

bool FoodArt::known(std::string_view kind) {
  return std::find(KINDS.begin(), KINDS.end(), kind) != KINDS.end();
}

// Repeats the test in _draw, and the two must stay in step; the cell itself is discarded.
bool FoodArt::draws_from_atlas() const {
  eng::Rect2 cell;
  return !_bake && ArtAtlases::instance().food_cell(_kind, cell);
}

void FoodArt::paint(eng::DrawList& dl, std::string_view kind, const eng::Rect2& box) {
  V o;
  float k;
  picture_placement(box, GRID, o, k);
  // Checked before the kind, so an empty box logs nothing. Both early returns come before the
  // push, which keeps the transform stack balanced.
  if (k <= 0.0f) return;
  if (!known(kind)) {
    note_unknown_food(kind);
    return;
  }
  // Maps a grid point p to o + k * p, so (50, 50) lands in the centre of the box.
  dl.push_transform(eng::Transform2D(k, 0, 0, k, o.x, o.y));
  Food{{dl}}.draw(kind);
  dl.pop_transform();
}

void FoodArt::on_enter_tree() {
  eng::Control::on_enter_tree();
  // _draw asks again, which covers a control whose bake flag is cleared after it joined the tree.
  _wait_for_atlas();
}

void FoodArt::_wait_for_atlas() {
  // Baking does not read the atlas, a live connection must not be doubled, and a ready atlas needs
  // no waiting.
  if (_bake || _atlas_conn || ArtAtlases::instance().ready()) return;
  _atlas_conn = ArtAtlases::instance().atlases_ready.connect(this, [this] {
    // Fires once: the id is needed to disconnect before it is cleared, and the redraw then makes
    // _draw look for its cell again.
    ArtAtlases::instance().atlases_ready.disconnect(_atlas_conn);
    _atlas_conn = 0;
    queue_redraw();
  });
}

void FoodArt::_draw(eng::DrawList& dl) {
  const eng::Rect2 box(V(0.0f), size());
  const ArtAtlases& atlases = ArtAtlases::instance();
  eng::Rect2 cell;
  // The target is the same centred square that paint uses, so the picture stays in place when the
  // atlas takes over. A found cell ends the draw even if k is 0 and nothing is shown.
  if (!_bake && atlases.food_cell(_kind, cell)) {
    V o;
    float k;
    picture_placement(box, GRID, o, k);
    if (k > 0.0f)
      dl.draw_texture_rect(atlases.food_atlas(), eng::Rect2(o, V(GRID * k)), C4(1.0f), cell);
    return;
  }
  _wait_for_atlas();
  paint(dl, _kind, box);
}

}  // namespace glim
