// Does: the world beyond the yard's gate: a 5 x 3 grid of 20 m cells, each of one biome laid out
//   from the save's world seed, streamed in around the player every 0.25 s (load nearer than
//   30 m, unload beyond 42 m). A loading cell builds its ground patches, plants, rocks, trees,
//   pond and flip stones from its own seeded generator, gathers its obstacle circles, grass
//   masks, water circles and creature spots, and has the garden spawn four creatures on it;
//   unloading takes all of that away again. Also answers which zone a point lies in.
// Does not: write the save data, or build stones and creatures itself (the garden's hooks do).
// Needs: the main thread, and a host (the garden) for the hooks. Missing models and textures
//   leave their items out (fewer spots) or the plain tints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"
#include "garden/ground_lists.h"

namespace glim {

// A cell of the grid: x from -2 to 2, z from 0 to 2.
struct CellId {
  int x = 0, z = 0;
  bool operator==(const CellId&) const = default;
};

// The open water of a pond, where the dip net works.
struct WaterCircle {
  GroundPoint c{0.0f};
  float r = 0.0f;
};

// What the world calls on the garden that owns it.
class WorldHost {
 public:
  virtual ~WorldHost() = default;
  // A creature of the species at the point, roaming the area, keeping out of the cell's own
  // circles (the very list, shared), tagged with its cell.
  virtual void spawn_creature(const std::string& type, glm::vec3 at, const GroundRect& area,
                              const SharedObstacles& circles, CellId cell) = 0;
  // Cells loaded or unloaded in one check: the lists of obstacles, masks and waters changed.
  virtual void world_changed() = 0;
  // The node the creatures hang under, and the one being caught (kept when its cell unloads).
  virtual eng::Node* bugs_root() = 0;
  virtual eng::Node* catch_bug() = 0;
  // The cell a creature was spawned for, when it has one.
  virtual std::optional<CellId> cell_of(const eng::Node* bug) const = 0;
  // A flip stone under parent.
  virtual void add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant) = 0;
};

struct WorldCell {
  eng::Node3D* node = nullptr;
  SharedObstacles circles = std::make_shared<ObstacleCircles>();
  std::vector<GrassMask> masks;
  std::string biome;
  std::vector<glm::vec3> spots;
  std::vector<WaterCircle> water;
};

class World : public eng::Node3D {
 public:
  static constexpr float CELL = 20.0f;
  static constexpr float Z0 = 9.0f;
  static constexpr int COLS = 2;
  static constexpr int ROWS = 3;
  static constexpr float LOAD_R = 30.0f;
  static constexpr float UNLOAD_R = 42.0f;
  static constexpr float CHECK_EVERY = 0.25f;
  static constexpr std::string_view BIOMES[4] = {"meadow", "thicket", "rocky", "pond"};
  static constexpr float PLANT_RANGE = 28.0f;
  static constexpr int CREATURES = 4;

  World() : eng::Node3D("World") {}

  // Takes the owner and the seed; loads nothing.
  void setup(WorldHost* owner, int64_t seed);
  // The clock species draws read (the game's by default, else the system's).
  void set_clock(const eng::Clock* clock) { _clock = clock; }

  [[nodiscard]] static GroundRect bounds();
  [[nodiscard]] static GroundRect cell_rect(CellId c);
  [[nodiscard]] static std::optional<CellId> cell_at(GroundPoint p);
  [[nodiscard]] std::string biome(CellId c) const;
  [[nodiscard]] std::string zone_at(GroundPoint p) const;
  [[nodiscard]] std::optional<CellId> find_cell(std::string_view b) const;

  // The streaming check, at most every 0.25 s.
  void update(glm::vec3 player, double dt);

  [[nodiscard]] std::vector<ObstacleCircle> circles() const;
  [[nodiscard]] std::vector<GrassMask> masks() const;
  [[nodiscard]] std::vector<WaterCircle> waters() const;

  [[nodiscard]] const WorldCell* cell(CellId c) const;
  const std::vector<std::pair<CellId, WorldCell>>& loaded() const { return _loaded; }
  int64_t world_seed() const { return _seed; }
  // The noise picture every patch and pond of this world shares.
  const eng::TexturePtr& noise() { return _noise_tex(); }

  float _check = 0.0f;  // seconds to the next check; 0 forces one on the next update

 private:
  void _load(CellId c);
  void _unload(CellId c);
  [[nodiscard]] uint64_t _hash(CellId c, std::string_view salt) const;

  struct Scatter;
  void _scatter(WorldCell& w, eng::Rng& rng, const GroundRect& r, const Scatter& s);
  void _patch(WorldCell& w, glm::vec2 centre, float side, const char* folder, glm::vec3 tint,
              float inner = 0.55f);
  void _meadow(WorldCell& w, eng::Rng& rng, const GroundRect& r);
  void _thicket(WorldCell& w, eng::Rng& rng, const GroundRect& r);
  void _rocky(WorldCell& w, eng::Rng& rng, const GroundRect& r);
  void _pond(WorldCell& w, eng::Rng& rng, const GroundRect& r);
  void _stones(WorldCell& w, eng::Rng& rng, const GroundRect& r);
  void _creatures(WorldCell& w, eng::Rng& rng, const GroundRect& r, CellId c);
  const eng::TexturePtr& _noise_tex();
  eng::MaterialPtr _patch_material(const char* folder, glm::vec3 tint, float inner);

  WorldHost* _host = nullptr;
  int64_t _seed = 1;
  eng::TexturePtr _noise;
  std::vector<std::pair<CellId, WorldCell>> _loaded;
  std::vector<std::pair<std::string, eng::MaterialPtr>> _patch_mats;
  const eng::Clock* _clock = nullptr;
  eng::Clock _system_clock;
};

}  // namespace glim
