/*
 * Measures scene nodes and shifts circles on the ground plane. For nodes, world_aabb merges mesh
 * bounds down a subtree, and settle moves the node by what that measured, then measures again. For
 * circles, relax separates pairs sweep by sweep, keeps them inside with clamp_circle, and asks
 * any_overlap for the verdict when its sweeps run out.
 */
#include "art/footprint.h"

#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/scene/node3d.h"

namespace glim {

namespace {

void collect_bounds(const eng::Node* n, eng::Aabb& out) {
  if (const auto* mi = dynamic_cast<const eng::MeshInstance3D*>(n); mi && mi->mesh)
    out.merge(mi->mesh->aabb().transformed(mi->global_transform()));
  for (const auto& c : n->children()) collect_bounds(c.get(), out);
}

}  // namespace

eng::Aabb Footprint::world_aabb(const eng::Node* n) {
  eng::Aabb box;
  if (n) collect_bounds(n, box);
  if (!box.valid()) return eng::Aabb{glm::vec3(0.0f), glm::vec3(0.0f)};
  return box;
}

GroundRect Footprint::rect_xz(const eng::Aabb& a) {
  const glm::vec3 s = a.size();
  if (!a.valid()) return {};
  return {a.min.x, a.min.z, s.x, s.z};
}

GroundRect Footprint::settle(eng::Node3D* n, GroundPoint target, float floor_y) {
  REFUSE_IF(!n, GroundRect{}, "no node to settle");
  const eng::Aabb a = world_aabb(n);
  const glm::vec3 c = a.center();
  // The shift is relative, so the node's own origin may lie anywhere in its mesh: bounds reaching
  // down to -0.2 over a floor at 0 raise it by 0.2.
  const glm::vec3 move(target.x - c.x, floor_y - a.min.y, target.y - c.z);
  n->set_global_position(n->global_position() + move);
  return rect_xz(world_aabb(n));
}

GroundPoint Footprint::clamp_circle(GroundPoint p, float r, const GroundRect& b) {
  // With b.w below 2r, lo exceeds hi, which std::clamp does not allow; here v < lo gives lo and
  // anything else gives hi.
  auto clamp1 = [](float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
  };
  return {clamp1(p.x, b.x + r, b.x + b.w - r), clamp1(p.y, b.z + r, b.z + b.d - r)};
}

bool Footprint::any_overlap(std::span<const FootprintItem> items, float tol) {
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j)
      if (glm::length(items[i].p - items[j].p) < items[i].r + items[j].r - tol) return true;
  return false;
}

bool Footprint::relax(std::span<FootprintItem> items, const GroundRect& bounds, int iterations) {
  for (int sweep = 0; sweep < iterations; ++sweep) {
    bool moved = false;
    for (size_t i = 0; i < items.size(); ++i) {
      for (size_t j = i + 1; j < items.size(); ++j) {
        FootprintItem& a = items[i];
        FootprintItem& b = items[j];
        const glm::vec2 d = b.p - a.p;
        const float min_d = a.r + b.r;
        const float dist = glm::length(d);
        if (dist >= min_d) continue;
        if (a.fixed && b.fixed) continue;
        // Coincident centres have no direction, so the index picks one, and stacked items fan out
        // instead of sliding along one line.
        const float ang = 2.4f * float(i);
        const glm::vec2 u = dist > 0.00001f ? d / dist : glm::vec2(std::cos(ang), std::sin(ang));
        const float push = min_d - dist;
        if (a.fixed) {
          b.p += u * push;
        } else if (b.fixed) {
          a.p -= u * push;
        } else {
          // Radii 1 and 1 at distance 1.5 give a push of 0.5, so each moves 0.25; beside a fixed
          // item the loose one takes all 0.5.
          a.p -= u * (push * 0.5f);
          b.p += u * (push * 0.5f);
        }
        moved = true;
      }
    }
    // Clamping follows the pushes and can press circles together again, which leaves work for the
    // next sweep.
    for (FootprintItem& it : items)
      if (!it.fixed) it.p = clamp_circle(it.p, it.r, bounds);
    if (!moved) return true;
  }
  return !any_overlap(items);
}

GroundPoint Footprint::push_out(GroundPoint p, float r, std::span<const ObstacleCircle> obstacles) {
  for (const ObstacleCircle& o : obstacles) {
    // Each obstacle tests the point as the earlier ones left it, so their order matters.
    const glm::vec2 d = p - o.c;
    const float min_d = o.r + r;
    const float len = glm::length(d);
    if (len >= min_d) continue;
    const glm::vec2 dir = len > 0.00001f ? d / len : glm::vec2(1.0f, 0.0f);
    p = o.c + dir * min_d;
  }
  return p;
}

}  // namespace glim
