// Does: builds the fenced back garden every visit starts in (house back with its glazed door,
//   deck, fence with gate and wings, raised beds, stepping stones, pond with lilies and edge
//   plants, eight trees, props and flowers), all static boxes and triangles merged into one
//   mesh per material, plants instanced per model variant; and yields the yard's obstacle
//   circles, wall segments, flower spots and grass masks. Fixed seeds: the same yard every run.
// Does not: change after build (only the lists grow, by the yard stones), or do per-frame work.
// Needs: the main thread. Missing textures leave plain tints; missing models leave their props,
//   plants and flowers out with their circles and spots.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art/box_batch.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/surface_builder.h"
#include "engine/render/texture.h"
#include "garden/ground_lists.h"

namespace eng {
class Node;
class Node3D;
class Rng;
}  // namespace eng

namespace glim {

class ScatterGroups;

class Backyard {
 public:
  static constexpr GroundRect YARD{-9.0f, -7.0f, 18.0f, 16.0f};
  static constexpr glm::vec2 GATE{-1.0f, 1.0f};  // x range of the gate gap in the line z = 9
  static constexpr GroundRect DECK{-4.5f, -7.0f, 8.0f, 2.8f};
  static constexpr float DECK_H = 0.12f;
  static constexpr GroundRect BEDS[2] = {{-8.6f, -3.0f, 1.6f, 8.0f}, {4.2f, 6.6f, 4.2f, 1.6f}};
  static constexpr float BED_H = 0.28f;
  static constexpr glm::vec2 POND{3.6f, -0.4f};
  static constexpr float POND_R = 1.35f;
  static constexpr GroundRect DOOR{-2.1f, -6.95f, 1.6f, 0.55f};
  static constexpr float PLANT_RANGE = 30.0f;
  static constexpr float LAWN_RANGE = 14.0f;

  // Builds the yard under parent; the lists are complete when it returns.
  eng::Node3D* build(eng::Node* parent);

  eng::Node3D* root = nullptr;
  SharedObstacles circles = std::make_shared<ObstacleCircles>();
  std::vector<WallSegment> segments;
  std::vector<glm::vec3> flower_spots;
  std::vector<GrassMask> grass_masks;

  // The yard's material of a key ("plaster", "fence", ...); null for an unknown key.
  [[nodiscard]] eng::MaterialPtr material(const std::string& key);
  // The pond water's noise picture, shared with nothing else.
  const eng::TexturePtr& water_noise() const { return _noise; }

 private:
  struct Batch {
    BoxBatch boxes;
    eng::SurfaceBuilder tris;
    bool has_tris = false;
  };

  void _house();
  void _deck();
  void _fence();
  void _beds();
  void _path();
  void _pond();
  void _commit_boxes();
  void _trees();
  void _props();
  void _prop(const char* id, glm::vec2 target, float yaw, float floor, float scale);
  void _flower_fill(float x0, float x1, float z0, float z1, float h, int count);
  void _lawn_flowers();

  void _box(const std::string& mat, glm::vec3 size, glm::vec3 centre, float yaw = 0.0f,
            float tilt_x = 0.0f);
  void _tri(const std::string& mat, glm::vec3 a, glm::vec3 b, glm::vec3 c);
  void _prim(const std::string& mat, const eng::SurfaceArrays& arr, const glm::mat4& xf);

  std::map<std::string, Batch> _batches;
  std::map<std::string, eng::MaterialPtr> _mats;
  eng::TexturePtr _noise;
};

}  // namespace glim
