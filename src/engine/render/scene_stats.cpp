/*
 * Walks a node tree to report what it holds or how much space its meshes take. Both public
 * functions pass a callback to one recursive walk, which hands them each node with its visibility;
 * the callback then sorts nodes by dynamic type and decides what hidden ones count for.
 */
#include "engine/render/scene_stats.h"

#include <glm/matrix.hpp>

#include "engine/render/nodes.h"
#include "engine/render/particles.h"
#include "engine/render/view.h"

namespace eng {

namespace {

// Visits parents before children. A hidden 3D node hides its whole subtree, and nodes of other
// kinds pass the inherited state on. Hidden nodes still reach f, with vis false.
template <class F>
void walk(Node* n, bool parent_visible, F&& f) {
  if (!n) return;
  bool vis = parent_visible;
  if (n->has_kind(Node3D::KIND_3D)) vis = vis && static_cast<Node3D*>(n)->visible();
  f(n, vis);
  for (const auto& c : n->children()) walk(c.get(), vis, f);
}

}  // namespace

// Ancestors of root are not consulted. Hidden nodes are listed and counted too; only the triangle
// total leaves them out.
SceneStats scene_stats(Node* root) {
  SceneStats s;
  walk(root, true, [&](Node* n, bool vis) {
    if (auto* m = dynamic_cast<MeshInstance3D*>(n)) {
      int64_t tris = m->mesh ? m->mesh->triangle_count() : 0;
      s.entries.push_back({"mesh", n->path(), tris, vis});
      ++s.mesh_nodes;
      if (vis) s.triangles += tris;
    } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(n)) {
      int64_t c = mm->multimesh ? mm->multimesh->drawn_instance_count() : 0;
      s.entries.push_back({"multimesh", n->path(), c, vis});
      ++s.multimesh_nodes;
      // Added even when hidden: a hidden multimesh drawing 100 instances adds 100 here and no
      // triangles.
      s.instances += c;
      if (vis && mm->multimesh && mm->multimesh->mesh)
        s.triangles += c * mm->multimesh->mesh->triangle_count();
    } else if (auto* p = dynamic_cast<CpuParticles3D*>(n)) {
      s.entries.push_back({"particles", n->path(), p->alive_count(), vis});
    } else if (dynamic_cast<DirectionalLight3D*>(n) || dynamic_cast<OmniLight3D*>(n) ||
               dynamic_cast<SpotLight3D*>(n)) {
      s.entries.push_back({"light", n->path(), 1, vis});
      ++s.lights;
    } else if (auto* v = dynamic_cast<SubView*>(n)) {
      // Widening the first factor makes the multiplication 64-bit.
      s.entries.push_back({"view", n->path(), int64_t(v->size().x) * v->size().y, vis});
      ++s.views;
    }
  });
  return s;
}

// Returns a default Aabb when no mesh contributes.
Aabb subtree_bounds(Node* root, bool world_space, bool include_hidden) {
  Aabb out;
  glm::mat4 to_local(1.0f);
  // Without a 3D root the matrix stays identity, so the result is in world space even if local was
  // asked for.
  if (!world_space && root && root->has_kind(Node3D::KIND_3D))
    to_local = glm::inverse(static_cast<Node3D*>(root)->global_transform());
  walk(root, true, [&](Node* n, bool vis) {
    if (!vis && !include_hidden) return;
    Aabb local;
    const glm::mat4* xf = nullptr;
    if (auto* m = dynamic_cast<MeshInstance3D*>(n)) {
      if (m->mesh) local = m->mesh->aabb();
      xf = &m->global_transform();
    } else if (auto* mm = dynamic_cast<MultiMeshInstance3D*>(n)) {
      if (mm->multimesh) local = mm->multimesh->aabb();
      xf = &mm->global_transform();
    }
    if (xf && local.valid()) out.merge(local.transformed(to_local * *xf));
  });
  return out;
}

}  // namespace eng
