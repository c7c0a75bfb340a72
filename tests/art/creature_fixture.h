#pragma once
// Builds creature nodes in a scene tree and measures them in model space.
#include <functional>
#include <memory>
#include <string>

#include "art/creature.h"
#include "engine/scene/scene_tree.h"
#include "mesh_check.h"

namespace glt {

struct Creatures {
  eng::SceneTree tree;

  glim::Bug3D* add(const std::string& type, glim::Stage stage = glim::Stage::adult,
                   const std::string& morph = "", uint64_t seed = 1) {
    auto b = std::make_unique<glim::Bug3D>();
    b->type = type;
    b->stage = stage;
    b->morph = morph;
    b->rng.seed(seed);
    return tree.root()->add_child(std::move(b));
  }
};

// Every mesh node below `top` (not `top` itself) with its transform relative to `top`.
inline void each_mesh(const eng::Node* top,
                      const std::function<void(const eng::MeshInstance3D&, const glm::mat4&)>& fn,
                      const glm::mat4& up = glm::mat4(1.0f)) {
  for (const auto& c : top->children()) {
    auto* n3 = dynamic_cast<const eng::Node3D*>(c.get());
    glm::mat4 m = n3 ? up * n3->transform() : up;
    if (auto* mi = dynamic_cast<const eng::MeshInstance3D*>(c.get()); mi && mi->mesh) fn(*mi, m);
    each_mesh(c.get(), fn, m);
  }
}

// Model-space bounds of the creature's model: each part's own mesh box, moved into model space.
inline eng::Aabb model_bounds(const glim::Bug3D& b) {
  eng::Aabb box;
  each_mesh(b._model, [&](const eng::MeshInstance3D& mi, const glm::mat4& m) {
    box.merge(mi.mesh->aabb().transformed(m));
  });
  return box;
}

// No NaN or infinity in any vertex of any part of the model, separate parts included.
inline bool model_finite(const glim::Bug3D& b) {
  bool ok = true;
  each_mesh(b._model, [&](const eng::MeshInstance3D& mi, const glm::mat4&) {
    for (int i = 0; i < mi.mesh->surface_count(); ++i)
      ok = ok && all_finite(mi.mesh->surface_arrays(i));
  });
  return ok;
}

}  // namespace glt
