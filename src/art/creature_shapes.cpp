/*
 * Builds creature parts as meshes and hangs them under a parent node. The array functions compute
 * plain vertex data, which the part functions wrap in a mesh, pair with a material looked up by
 * key and add as a child node. Triangles run clockwise seen from outside, which holds as long as
 * rows are joined in the order described at join_rows. Unit ellipsoids and wing quads are cached
 * and shared, with ellipsoids sized by node scale, while each rod and tube gets a mesh of its own.
 * Legs and hinges are also appended to the caller's handle lists so that they can be animated
 * later.
 */
#include "art/creature_shapes.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <map>
#include <numbers>

#include "art/creature_mats.h"
#include "engine/render/primitives.h"

namespace glim {

namespace {

constexpr float PI = std::numbers::pi_v<float>;

// A unit vector along v, or `fallback` when v is too short to have a direction.
glm::vec3 unit_or(glm::vec3 v, glm::vec3 fallback) {
  const float len = glm::length(v);
  // A NaN length fails the first test and an infinite one the second, so bad input also ends in
  // the fallback.
  return len > 1e-9f && std::isfinite(len) ? v / len : fallback;
}

// Rows j = 0 .. rows - 1 of cols + 1 vertices each (the seam column repeated), joined into
// quads of two clockwise triangles: (j, i), (j, i + 1), (j + 1, i) and (j, i + 1), (j + 1, i + 1),
// (j + 1, i). Rows run from the top (or the first section) onward.
void join_rows(eng::SurfaceArrays& a, uint32_t first, int row_a, int row_b, int cols) {
  // With 6 columns a row has 7 vertices, so the first quad between rows 0 and 1 gives the
  // triangles 0, 1, 7 and 1, 8, 7. Swapping row_a and row_b would turn the faces inward.
  const uint32_t stride = uint32_t(cols + 1);
  for (int i = 0; i < cols; ++i) {
    const uint32_t p = first + uint32_t(row_a) * stride + uint32_t(i);
    const uint32_t q = first + uint32_t(row_b) * stride + uint32_t(i);
    a.indices.insert(a.indices.end(), {p, p + 1, q, p + 1, q + 1, q});
  }
}

// Adds to all three arrays together, so they stay equally long and the size of positions is the
// index of the next vertex.
void add_vertex(eng::SurfaceArrays& a, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  a.positions.push_back(p);
  a.normals.push_back(n);
  a.uvs.push_back(uv);
}

// The parent owns the new node; the returned pointer is only for further adjustment.
eng::MeshInstance3D* add_part(eng::Node3D* parent, eng::MeshPtr mesh, std::string_view mat,
                              glm::vec3 pos) {
  auto node = std::make_unique<eng::MeshInstance3D>(std::move(mesh), CreatureMats::mat(mat));
  node->set_position(pos);
  return parent->add_child(std::move(node));
}

}  // namespace

// A unit sphere around the origin, from the top pole down. With 16 segments there are 10 rows of
// 17 vertices; each pole is a full row of points in one place, so that every column keeps its own
// texture coordinate.
eng::SurfaceArrays CreatureShapes::ellipsoid_arrays(int segs, bool hemi) {
  segs = std::max(3, segs);
  const int rings = std::max(1, segs / 2);
  const int rows = rings + 2;
  eng::SurfaceArrays a;
  // Rows above the equator; with hemi the dome's wall ends in a ring at height 0 that keeps
  // a sideways normal, and the base gets rings of its own facing down.
  int wall_rows = rows;
  if (hemi) {
    wall_rows = 0;
    // Counts the rows at or above the equator: for 10 rows the cosine is still 0.17 at row 4 and
    // negative at row 5, so the wall has 5 rows.
    while (wall_rows < rows && std::cos(PI * float(wall_rows) / float(rows - 1)) >= 0.0f)
      ++wall_rows;
  }
  auto ring_point = [&](int j, int i, float& ring, float& y, glm::vec3& radial) {
    const float v = float(j) / float(rows - 1);
    const float u = float(i) / float(segs);
    ring = std::sin(PI * v);
    y = std::cos(PI * v);
    radial = {std::sin(2.0f * PI * u), 0.0f, std::cos(2.0f * PI * u)};
  };
  for (int j = 0; j < wall_rows; ++j)
    for (int i = 0; i <= segs; ++i) {
      float ring, y;
      glm::vec3 radial;
      ring_point(j, i, ring, y, radial);
      const glm::vec3 p = radial * ring + glm::vec3(0.0f, y, 0.0f);
      add_vertex(a, p, unit_or(p, {0.0f, y >= 0.0f ? 1.0f : -1.0f, 0.0f}),
                 {float(i) / float(segs), float(j) / float(rows - 1)});
    }
  for (int j = 0; j + 1 < wall_rows; ++j) join_rows(a, 0, j, j + 1, segs);
  if (!hemi || wall_rows >= rows) return a;

  // The wall's foot: the first flat row, at height 0, facing outward.
  const uint32_t foot = uint32_t(a.positions.size());
  // For 16 segments this ring has radius 0.985. Its vertices are not shared with the base, because
  // the sharp edge needs a sideways normal here and a downward one there.
  for (int i = 0; i <= segs; ++i) {
    float ring, y;
    glm::vec3 radial;
    ring_point(wall_rows, i, ring, y, radial);
    add_vertex(a, radial * ring, radial,
               {float(i) / float(segs), float(wall_rows) / float(rows - 1)});
  }
  join_rows(a, 0, wall_rows - 1, wall_rows, segs);  // the foot row follows the wall rows
  (void)foot;
  // The base: the flat rows again, every vertex facing down.
  const uint32_t base = uint32_t(a.positions.size());
  // The rows below the equator are pressed flat to height 0, where their shrinking radii (0.985,
  // 0.866, 0.643, 0.342, 0) form the closing disc.
  for (int j = wall_rows; j < rows; ++j)
    for (int i = 0; i <= segs; ++i) {
      float ring, y;
      glm::vec3 radial;
      ring_point(j, i, ring, y, radial);
      add_vertex(a, radial * ring, {0.0f, -1.0f, 0.0f},
                 {float(i) / float(segs), float(j) / float(rows - 1)});
    }
  for (int j = 0; j + 1 < rows - wall_rows; ++j) join_rows(a, base, j, j + 1, segs);
  return a;
}

// The reference stays valid because map entries don't move when others are added. Node scale turns
// this unit mesh into any size, so a handful of meshes serves all ellipsoids.
const eng::MeshPtr& CreatureShapes::ellipsoid_mesh(int segs, bool hemi) {
  static std::map<std::pair<int, bool>, eng::MeshPtr> cache;
  eng::MeshPtr& m = cache[{segs, hemi}];
  if (!m) {
    eng::SurfaceArrays a = ellipsoid_arrays(segs, hemi);
    eng::generate_tangents(a);
    m = eng::Mesh::from_arrays(std::move(a));
  }
  return m;
}

// Vertices are relative to the midpoint of a and b, which is where rod() puts the node. The radius
// shrinks from r at a to 0.8 r at b.
eng::SurfaceArrays CreatureShapes::rod_arrays(glm::vec3 a, glm::vec3 b, float r) {
  constexpr int SIDES = 6;
  const glm::vec3 mid = (a + b) * 0.5f;
  const float len = glm::length(b - a);
  const glm::vec3 d = unit_or(b - a, {0.0f, 1.0f, 0.0f});
  // The cross product below vanishes when the hint is parallel to the rod, so a rod within about
  // 26 degrees of the z axis uses the y axis instead.
  const glm::vec3 hint = std::abs(glm::dot(d, glm::vec3(0.0f, 0.0f, -1.0f))) > 0.9f
                             ? glm::vec3(0.0f, 1.0f, 0.0f)
                             : glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 x = unit_or(glm::cross(hint, -d), {1.0f, 0.0f, 0.0f});
  const glm::vec3 z = glm::cross(x, d);
  const float radii[3] = {r, 0.9f * r, 0.8f * r};
  // Side normals lean toward the thin end by the taper.
  const float lean = len > 1e-9f ? (r - 0.8f * r) / len : 0.0f;
  eng::SurfaceArrays s;
  // Rows from b (the thin end) down to a, so that the shared row joining keeps faces outward
  // with the section turning from x toward z.
  for (int j = 0; j < 3; ++j) {
    const float t = 1.0f - 0.5f * float(j);
    const float rr = radii[2 - j];
    for (int i = 0; i <= SIDES; ++i) {
      const float ang = 2.0f * PI * float(i) / float(SIDES);
      const glm::vec3 radial = x * std::sin(ang) + z * std::cos(ang);
      const glm::vec3 p = (a - mid) + d * (len * t) + radial * rr;
      add_vertex(s, p, unit_or(radial + d * lean, radial), {float(i) / float(SIDES), 1.0f - t});
    }
  }
  join_rows(s, 0, 0, 1, SIDES);
  join_rows(s, 0, 1, 2, SIDES);
  // Caps: a centre vertex and a ring of their own facing along the axis.
  for (int end = 0; end < 2; ++end) {
    const bool top = end == 0;
    const glm::vec3 n = top ? d : -d;
    const glm::vec3 c = top ? b - mid : a - mid;
    const float rr = top ? 0.8f * r : r;
    const uint32_t centre = uint32_t(s.positions.size());
    add_vertex(s, c, n, {0.5f, 0.5f});
    for (int i = 0; i <= SIDES; ++i) {
      const float ang = 2.0f * PI * float(i) / float(SIDES);
      const glm::vec3 radial = x * std::sin(ang) + z * std::cos(ang);
      add_vertex(s, c + radial * rr, n, {0.5f + 0.5f * std::sin(ang), 0.5f + 0.5f * std::cos(ang)});
    }
    for (uint32_t i = 0; i < uint32_t(SIDES); ++i) {
      const uint32_t k = centre + 1 + i;
      if (top)
        s.indices.insert(s.indices.end(), {centre, k + 1, k});
      else
        s.indices.insert(s.indices.end(), {centre, k, k + 1});
    }
  }
  eng::generate_tangents(s);
  return s;
}

// Sweeps an elliptical section along the points and closes both ends with a short cone. Points and
// radii are paired up to the shorter list, and fewer than two pairs give empty arrays.
eng::SurfaceArrays CreatureShapes::tube_arrays(const std::vector<glm::vec3>& pts,
                                               const std::vector<float>& radii, int sides,
                                               const std::vector<float>& flat) {
  eng::SurfaceArrays a;
  const size_t n = std::min(pts.size(), radii.size());
  if (n < 2) return a;
  sides = std::max(3, sides);
  // No values mean a round tube, and a list that is too short repeats its last value, so a single
  // number flattens the whole tube.
  auto flat_at = [&](size_t i) { return flat.empty() ? 1.0f : flat[std::min(i, flat.size() - 1)]; };
  glm::vec3 last_t{0.0f, 0.0f, 1.0f};
  for (size_t i = 0; i < n; ++i) {
    // A segment whose ends coincide keeps the direction of the section before it.
    const glm::vec3 t = unit_or(pts[std::min(i + 1, n - 1)] - pts[i > 0 ? i - 1 : 0], last_t);
    last_t = t;
    glm::vec3 side = glm::cross(t, glm::vec3(0.0f, 1.0f, 0.0f));
    // A vertical stretch has no sideways direction from the cross product, so +x takes its place.
    side = glm::length(side) < 0.01f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::normalize(side);
    const glm::vec3 up = unit_or(glm::cross(side, t), {0.0f, 1.0f, 0.0f});
    const float r = radii[i];
    const float f = flat_at(i);
    for (int k = 0; k <= sides; ++k) {
      const float ang = 2.0f * PI * float(k) / float(sides);
      const glm::vec3 p = pts[i] + side * (r * std::cos(ang)) + up * (r * f * std::sin(ang));
      // On an ellipse the normal isn't the radius: the flattened axis is divided by f, so f = 0.5
      // doubles its share. The floor of 0.05 keeps a flat tube from dividing by zero.
      const glm::vec3 nn =
          unit_or(side * std::cos(ang) + up * (std::sin(ang) / std::max(f, 0.05f)), side);
      add_vertex(a, p, nn, {float(k) / float(sides), float(i) / float(n - 1)});
    }
  }
  for (size_t i = 0; i + 1 < n; ++i) join_rows(a, 0, int(i), int(i + 1), sides);
  // End cones, their faces turned outward like the walls.
  const uint32_t stride = uint32_t(sides + 1);
  for (int end = 0; end < 2; ++end) {
    const bool first = end == 0;
    const size_t e = first ? 0 : n - 1;
    const size_t nb = first ? 1 : n - 2;
    const glm::vec3 fallback = first ? glm::vec3(0.0f, 0.0f, -1.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 d = unit_or(pts[e] - pts[nb], fallback);
    const uint32_t apex = uint32_t(a.positions.size());
    // The tip stands 0.3 of the end radius beyond the last section. The cone reuses that section's
    // ring, so shading runs on smoothly from the wall.
    add_vertex(a, pts[e] + d * (0.3f * radii[e]), d, {0.5f, first ? 0.0f : 1.0f});
    const uint32_t ring = uint32_t(e) * stride;
    for (uint32_t k = 0; k < uint32_t(sides); ++k) {
      if (first)
        a.indices.insert(a.indices.end(), {apex, ring + k + 1, ring + k});
      else
        a.indices.insert(a.indices.end(), {apex, ring + k, ring + k + 1});
    }
  }
  eng::generate_tangents(a);
  return a;
}

// A flat sheet centred on the origin and facing up, with u along x and v along z.
eng::SurfaceArrays CreatureShapes::quad_arrays(glm::vec2 size) {
  eng::SurfaceArrays a;
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i)
      add_vertex(a, {(float(i) - 0.5f) * size.x, 0.0f, (float(j) - 0.5f) * size.y}, up,
                 {float(i), float(j)});
  // Clockwise seen from above.
  a.indices = {0, 2, 1, 1, 2, 3};
  eng::generate_tangents(a);
  return a;
}

namespace {

template <class T>
std::vector<T> catmull_rom(const std::vector<T>& v, int k) {
  // Splits each gap between neighbours into k steps on a curve through all the inputs: 4 values
  // with k = 3 give 10. A missing neighbour at either end is replaced by the end value. The curve
  // can pass beyond its inputs: 0, 1, 1, 0 gives 1.125 halfway between the two ones. Fewer than
  // two values, or k below 1, come back unchanged.
  const size_t n = v.size();
  if (n < 2 || k < 1) return v;
  std::vector<T> out;
  out.reserve((n - 1) * size_t(k) + 1);
  for (size_t i = 0; i + 1 < n; ++i) {
    const T& p0 = v[i > 0 ? i - 1 : 0];
    const T& p1 = v[i];
    const T& p2 = v[i + 1];
    const T& p3 = v[std::min(i + 2, n - 1)];
    for (int j = 0; j < k; ++j) {
      const float t = float(j) / float(k);
      const float t2 = t * t, t3 = t2 * t;
      out.push_back(0.5f *
                    (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                     (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3));
    }
  }
  // The steps stop short of the end of a gap, so the last value is added by hand.
  out.push_back(v.back());
  return out;
}

}  // namespace

// Smooth radii and points with the same k, or tube_arrays() will pair them wrongly and cut the
// longer list.
std::vector<float> CreatureShapes::smooth(const std::vector<float>& values, int k) {
  return catmull_rom(values, k);
}

std::vector<glm::vec3> CreatureShapes::smooth(const std::vector<glm::vec3>& values, int k) {
  return catmull_rom(values, k);
}

CreatureShapes::Mesh3D* CreatureShapes::ellipsoid(Node3D* parent, glm::vec3 r, glm::vec3 pos,
                                                  std::string_view mat, bool hemi, int segs) {
  Mesh3D* node = add_part(parent, ellipsoid_mesh(segs, hemi), mat, pos);
  // The scale holds the three radii, since the mesh has radius 1. With hemi the flat base lies at
  // pos.
  node->set_scale(r);
  return node;
}

CreatureShapes::Mesh3D* CreatureShapes::rod(Node3D* parent, glm::vec3 a, glm::vec3 b, float r,
                                            std::string_view mat) {
  return add_part(parent, eng::Mesh::from_arrays(rod_arrays(a, b, r)), mat, (a + b) * 0.5f);
}

CreatureShapes::Mesh3D* CreatureShapes::tube(Node3D* parent, const std::vector<glm::vec3>& pts,
                                             const std::vector<float>& radii, std::string_view mat,
                                             int sides, float flat) {
  return tube(parent, pts, radii, mat, sides, std::vector<float>{flat});
}

CreatureShapes::Mesh3D* CreatureShapes::tube(Node3D* parent, const std::vector<glm::vec3>& pts,
                                             const std::vector<float>& radii, std::string_view mat,
                                             int sides, const std::vector<float>& flat) {
  // The points are already in the parent's space, so the node stays at the origin.
  return add_part(parent, eng::Mesh::from_arrays(tube_arrays(pts, radii, sides, flat)), mat,
                  glm::vec3(0.0f));
}

// Makes one pair of legs per entry of zs, side -1 before side +1. Each pivot sits at the hip, so
// turning it swings the whole leg.
void CreatureShapes::add_legs(Node3D* model, Handles& legs, float len, float r,
                              std::string_view mat, float body_y, const std::vector<float>& zs) {
  for (size_t i = 0; i < zs.size(); ++i)
    for (float s : {-1.0f, 1.0f}) {
      auto* pivot = model->make_child<Node3D>("leg");
      pivot->set_position({0.006f * s, body_y, zs[i]});
      legs.emplace_back(pivot);
      // Fans the legs along z: three pairs get -1, 0 and 1, so the middle pair stands straight
      // out. A fourth pair would get 2 and reach further.
      const float spread = float(i) - 1.0f;
      const glm::vec3 knee{0.5f * len * s, 0.22f * len, 0.3f * len * spread};
      const glm::vec3 ankle{0.85f * len * s, -0.5f * body_y, 0.6f * len * spread};
      // The pivot is body_y above the model's origin, so this puts the foot 0.001 above ground
      // level whatever the body height.
      const glm::vec3 foot{len * s, -body_y + 0.001f, 0.75f * len * spread};
      rod(pivot, glm::vec3(0.0f), knee, r, mat);
      rod(pivot, knee, ankle, 0.75f * r, mat);
      rod(pivot, ankle, foot, 0.5f * r, mat);
    }
}

// Mirrors pos.x by side. Hinges are appended in call order, and for a creature's _wings
// on_process() rolls entry 0 opposite to the others, so the -1 side should come first.
CreatureShapes::Node3D* CreatureShapes::hinge(Node3D* model, Handles& wings, float side,
                                              glm::vec3 pos) {
  auto* h = model->make_child<Node3D>("hinge");
  h->set_position({side * pos.x, pos.y, pos.z});
  wings.emplace_back(h);
  return h;
}

CreatureShapes::Mesh3D* CreatureShapes::wing(Node3D* hinge, float side, std::string_view mat,
                                             glm::vec2 size, glm::vec3 off, float sweep) {
  // The holder carries offset and sweep, which leaves the hinge's own rotation free for the wing
  // beat.
  auto* holder = hinge->make_child<Node3D>("wing");
  holder->set_position(off);
  holder->set_rotation({0.0f, -sweep * side, 0.0f});
  static std::map<std::pair<float, float>, eng::MeshPtr> quads;
  eng::MeshPtr& q = quads[{size.x, size.y}];
  if (!q) q = eng::Mesh::from_arrays(quad_arrays(size));
  // Shifting the centred quad by half its width puts its inner edge on the holder. On side -1 the
  // flip in x below keeps u = 0 at that edge, so both wings show the texture from root to tip.
  Mesh3D* node = add_part(holder, q, mat, {side * size.x * 0.5f, 0.0f, 0.0f});
  if (side < 0.0f) node->set_scale(glm::vec3(-1.0f, 1.0f, 1.0f));
  return node;
}

CreatureShapes::Mesh3D* CreatureShapes::clear_wing(Node3D* hinge, float side, float length,
                                                   float width, glm::vec3 off, float sweep) {
  auto* holder = hinge->make_child<Node3D>("wing");
  holder->set_position(off);
  holder->set_rotation({0.0f, -sweep * side, 0.0f});
  // A very thin ellipsoid is symmetric, so side -1 needs no flip, only the shifted centre.
  return ellipsoid(holder, {length * 0.5f, 0.0008f, width * 0.5f},
                   {side * length * 0.5f, 0.0f, 0.0f}, "wing_clear", false, 16);
}

void CreatureShapes::antennae(Node3D* model, glm::vec3 base, float length, std::string_view mat,
                              float spread) {
  for (float s : {-1.0f, 1.0f}) {
    const glm::vec3 a{s * base.x, base.y, base.z};
    // Each feeler points forward along -z and rises by 0.45 of length; spread sets how far it
    // leans outward. With length 0.02 and spread 0.5 the tip is 0.01 out, 0.009 up and 0.02 ahead.
    rod(model, a, a + glm::vec3(s * length * spread, 0.45f * length, -length), 0.0008f, mat);
  }
}

eng::MaterialPtr CreatureShapes::part_material(const Mesh3D& part) {
  return part.material_override;
}

}  // namespace glim
