// Does: turns a terrarium's stored data into scene nodes, in the tank frame (x across, z back to
//   front, y up, origin under the floor's centre): a decor entry into its node (asset model,
//   procedural item or water dish), a terrarium kind into its fittings (the paludarium's pond,
//   the vivarium's heat lamp and basking slate), and a bought backdrop into a painted panel; it
//   also sets the dish's water level and the lamp's glow and gives the pond's obstacle circles.
// Does not: keep nodes or meshes (every node gets its own meshes), cast shadows (asset decor
//   only, when asked), or touch the save data. The catalogue tables stay in src/state.
// Needs: the main thread. Its material caches live for the whole run; the vivarium's bulb
//   material is the one thing made anew per node.
#pragma once
// Node metadata:
//   the water dish's node: "dish" (bool true); its child "Water" is the water surface;
//   a vivarium's "Kind" node: "bulb" (eng::StandardMaterialPtr), the lamp bulb's own material.

#include <string_view>
#include <vector>

#include "art/footprint.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "state/save_data.h"

namespace eng {
class Node;
class Node3D;
}  // namespace eng

namespace glim {

class DecorNodes {
 public:
  static constexpr float SOIL_SINK_PROC = 0.003f;   // procedural decor stands 3 mm in the soil
  static constexpr float SOIL_SINK_MODEL = 0.006f;  // asset decor 6 mm
  static constexpr float PROC_SCALE = 1.8f;
  // Centre heights of the water surface above the dish's foot, empty and full.
  static constexpr float WATER_LOW = 0.005f;
  static constexpr float WATER_TRAVEL = 0.0115f;

  // The decor node of an entry under parent at soil height y; null for an item not in the table
  // or an asset model that is missing.
  static eng::Node3D* spawn(eng::Node* parent, const DecorEntry& entry, float y,
                            bool shadows = true);
  static eng::Node3D* proc_decor(eng::Node* parent, std::string_view item, glm::vec3 pos,
                                 float yaw);
  static eng::Node3D* water_dish(eng::Node* parent, glm::vec3 pos);
  // Level 0-100 (clamped); the surface hides at 0.5 and below.
  static void set_dish_level(eng::Node* dish, double level);

  // The "Kind" node under parent, holding the fittings of the kind (empty for the others).
  static eng::Node3D* build_kind(eng::Node* parent, std::string_view kind, float top,
                                 glm::vec3 size);
  // Heat 0, 1, 2 (clamped) gives the bulb a glow of 0, 2, 4; nodes without a bulb are left alone.
  static void set_lamp(eng::Node* kind_node, int64_t heat);
  static eng::Node3D* build_backdrop(eng::Node* parent, float top, glm::vec3 size);
  // The pond's two solid circles for a paludarium, which together cover the whole pond
  // rectangle; none for the other kinds. A new list on every call.
  [[nodiscard]] static std::vector<ObstacleCircle> kind_obstacles(std::string_view kind);
};

}  // namespace glim
