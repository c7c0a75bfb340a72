// Does: builds the small 3D piece of food the player drops into a terrarium: fruit, a sorrel
//   leaf, a bottle cap of nectar, or a little group of live feeder insects, with the metadata the
//   desk moves and animates them by; a procedural stand-in where an asset model is missing.
// Does not: position, drop, move or animate the piece (the desk does), or change a shared mesh
//   or material once made.
// Needs: the main thread. Meshes and materials are cached by name for the whole run.
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {
class Node3D;
}

namespace glim {

// Metadata of a food piece (the root) and its critters:
//   root "food" (std::string): the kind it was built for;
//   root "live" (bool true) and "dir" (float, radians): live kinds only; the desk walks the piece
//     along (cos dir, 0, sin dir) and rewrites dir as it goes;
//   each live critter's holder: "base" (glm::vec3, its rest position in the root's frame) and
//     "ph" (float, its animation phase); scenery children (the aphids' leaf) carry neither.
class FoodModels {
 public:
  // A new piece for the kind, at the origin and without a parent, its origin where it touches
  // the soil. Draws from rng in a fixed order, so the same generator state gives the same piece.
  // A kind outside the eight gives four plain mealworm bodies.
  [[nodiscard]] static std::unique_ptr<eng::Node3D> build(std::string_view kind, eng::Random& rng);
  // The shared procedural leaf, built on the first call.
  [[nodiscard]] static eng::MeshPtr leaf_mesh();

  // The cached material of a key ("apple", "leaf", ... "fwing"); null for an unknown key.
  [[nodiscard]] static eng::StandardMaterialPtr material(std::string_view key);
};

}  // namespace glim
