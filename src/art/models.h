// Does: asset models by id ("assets/models/<id>/<id>_1k.gltf"): cuts each into its mesh
//   variants, each recentred to stand centred on its own origin, gives every material one matte
//   look, and places one variant, scatters many copies of one in one draw, or places the whole
//   asset scene as authored.
// Does not: load in the background (the scene change does that), evict anything, or report a
//   missing file as an error: a missing model simply has no variants.
// Needs: the main thread. Its caches (model id -> variants, source material -> stylized copy)
//   live for the whole run; reset_caches() is for tests only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class Node;
class Node3D;
class MultiMeshInstance3D;
}  // namespace eng

namespace glim {

// One mesh of an asset model, ready to place: its transform within the asset, moved so that the
// transformed bounds are centred on x = z = 0 with their lowest point on y = 0.
struct ModelVariant {
  eng::MeshPtr mesh;
  glm::mat4 xf{1.0f};
};

class Models {
 public:
  // The resource path of a model id.
  [[nodiscard]] static std::string asset_path(std::string_view id);

  // The variants in the asset's depth-first tree order (cached; empty when the file is
  // missing, and then never tried again this run).
  [[nodiscard]] static const std::vector<ModelVariant>& variants(std::string_view id);
  // The matte copy of a standard material (cached by source); other materials come back as is.
  [[nodiscard]] static eng::MaterialPtr stylize_material(const eng::MaterialPtr& m);
  // A new copy of the mesh with every surface material stylized.
  [[nodiscard]] static eng::MeshPtr stylize(const eng::Mesh& mesh);

  // A holder at pos (turned by yaw, scaled) under parent, with variant idx (wrapping) inside;
  // null when the model has no variants.
  static eng::Node3D* place(eng::Node* parent, std::string_view id, int idx, glm::vec3 pos,
                            float yaw = 0.0f, float scale = 1.0f, bool shadows = true);
  // One instanced node drawing variant idx once per transform (each applied to the recentred
  // variant); null when the model has no variants or there are no transforms.
  static eng::MultiMeshInstance3D* scatter(eng::Node* parent, std::string_view id, int idx,
                                           std::span<const glm::mat4> xforms, bool shadows = false);
  // The whole asset scene with its authored layout (its root's origin goes to pos); null when
  // the file is missing.
  static eng::Node3D* place_whole(eng::Node* parent, std::string_view id, glm::vec3 pos,
                                  float yaw = 0.0f, float scale = 1.0f);

  // Tests: forget every cached variant and stylized material.
  static void reset_caches();
};

}  // namespace glim
