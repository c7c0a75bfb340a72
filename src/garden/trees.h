// Does: the garden's trees, built in code: per variant number one two-surface mesh (bark: a
//   trunk and six limbs of eight-sided tapered tubes; leaves: 230 cut-out leaf cards), built once
//   from a generator seeded by the variant and cached for the run, and placed as instances.
// Does not: blend leaves (they are cut out by alpha) or ever drop a cached tree.
// Needs: the main thread. Missing bark or leaf pictures leave the plain tints.
#pragma once

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class Node;
class MeshInstance3D;
class SurfaceBuilder;
}  // namespace eng

namespace glim {

class Trees {
 public:
  static constexpr int CARDS = 230;
  static constexpr int CLUSTER_CARDS = 150;  // the first cards cluster about the branch tips
  static constexpr int BRANCHES = 6;
  static constexpr int SIDES = 8;
  static constexpr float YAW_PER_VARIANT = 1.7f;
  static constexpr const char* BARK_TEX =
      "assets/textures/jacaranda_tree/jacaranda_tree_trunk_diff_1k.jpg";
  static constexpr const char* LEAF_TEX =
      "assets/textures/jacaranda_tree/jacaranda_leaves_rgba_1k.png";

  // The tree of a variant (surface 0 bark, 1 leaves), built on first use and then shared.
  [[nodiscard]] static eng::MeshPtr mesh(int variant);
  // An instance at ground position pos, scaled, turned variant x 1.7 rad, casting shadows.
  static eng::MeshInstance3D* place(eng::Node* parent, glm::vec3 pos, int variant,
                                    float scale = 1.0f);

  [[nodiscard]] static const eng::MaterialPtr& bark_material();
  [[nodiscard]] static const eng::MaterialPtr& leaf_material();

  // One tapered eight-sided tube from a (radius r0) to b (radius r1), without end caps.
  static void limb(eng::SurfaceBuilder& st, glm::vec3 a, glm::vec3 b, float r0, float r1);

  // Tests: forget the built trees and the materials.
  static void reset_cache();
};

}  // namespace glim
