// Does: the garden's side of the world cells: spawns a cell's creatures under the creature root
//   (jittered up to 0.5 m, roaming the cell, keeping out of the cell's shared circles, tagged
//   with their cell), lays a plain flip stone, keeps the creature being caught, and counts the
//   world's change notices for whoever rebuilds the obstacle and mask lists.
// Does not: flee, catch, flip stones or draw trail signs; the garden scene adds those.
// Needs: the main thread.
#pragma once

#include <functional>

#include "engine/core/rng.h"
#include "engine/scene/node3d.h"
#include "engine/scene/weak.h"
#include "garden/world.h"

namespace glim {

class GardenHooks : public WorldHost {
 public:
  static constexpr const char* CELL_META = "cell";
  static constexpr float JITTER = 0.5f;

  // Creatures go under root; the jitter comes from the garden's own generator.
  explicit GardenHooks(eng::Node* bugs, uint64_t seed = 7);

  void spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                      const SharedObstacles& circles, CellId cell) override;
  void world_changed() override;
  eng::Node* bugs_root() override { return _bugs.get(); }
  eng::Node* catch_bug() override { return _catch.get(); }
  std::optional<CellId> cell_of(const eng::Node* bug) const override;
  void add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant) override;

  void set_catch_bug(eng::Node* bug) { _catch = bug; }
  eng::Weak<eng::Node3D> player;           // the body the spawned creatures flee from
  int changes = 0;                         // world_changed() calls so far
  std::function<void()> on_world_changed;  // the scene's list rebuild

 private:
  eng::Weak<eng::Node> _bugs;
  eng::Weak<eng::Node> _catch;
  eng::Rng _rng;
};

}  // namespace glim
