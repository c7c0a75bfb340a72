// Does: ground-plane geometry on the world's x/z plane: the world bounds of a built node,
//   standing a node on a floor, pushing footprint circles apart inside a rectangle, keeping a
//   circle inside a rectangle, an overlap test, and pushing a circle out of obstacle circles.
// Does not: keep any state between calls, or look at an obstacle's solid flag (creatures do).
// Needs: nothing but its arguments; the main thread when nodes are measured or moved.
#pragma once

#include <any>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/aabb.h"
#include "engine/core/math.h"

namespace eng {
class Node;
class Node3D;
}  // namespace eng

namespace glim {

// A point on the ground plane: x, and z in the second component.
using GroundPoint = glm::vec2;

// A ground rectangle: corner (x, z), width along x, depth along z.
struct GroundRect {
  float x = 0.0f, z = 0.0f, w = 0.0f, d = 0.0f;
};

// A circle that creatures and the walker keep out of; not solid holds back long bodies only at
// their middle.
struct ObstacleCircle {
  GroundPoint c{0.0f};
  float r = 0.0f;
  bool solid = true;
};

// One circle among those relax() spreads; the caller's own data rides along untouched.
struct FootprintItem {
  GroundPoint p{0.0f};
  float r = 0.0f;
  bool fixed = false;
  int64_t uid = 0;
  std::any data;
};

class Footprint {
 public:
  static constexpr float OVERLAP_TOL = 0.002f;

  // Merged world bounds of every single-mesh node in n's subtree (n included); instanced copies
  // and mesh nodes without a mesh add nothing. No mesh at all: the empty box at the origin.
  [[nodiscard]] static eng::Aabb world_aabb(const eng::Node* n);
  [[nodiscard]] static GroundRect rect_xz(const eng::Aabb& a);
  // Moves n so that its bounds are centred on target and rest on floor_y; returns the ground
  // rectangle measured after the move.
  static GroundRect settle(eng::Node3D* n, GroundPoint target, float floor_y = 0.0f);
  // Pushes the items apart (fixed ones stay) and clamps the loose ones into bounds, in place.
  // True when a sweep moved nothing, or when no overlap beyond the tolerance is left at the end.
  [[nodiscard]] static bool relax(std::span<FootprintItem> items, const GroundRect& bounds,
                                  int iterations = 40);
  [[nodiscard]] static GroundPoint clamp_circle(GroundPoint p, float r, const GroundRect& bounds);
  [[nodiscard]] static bool any_overlap(std::span<const FootprintItem> items,
                                        float tol = OVERLAP_TOL);
  // One pass over the obstacles in order; a point clear of every enlarged rim comes back
  // unchanged, bit for bit.
  [[nodiscard]] static GroundPoint push_out(GroundPoint p, float r,
                                            std::span<const ObstacleCircle> obstacles);
};

}  // namespace glim
