// Does: what the garden's weather and lures look like: the look of each weather kind (sun,
//   sky grey, ambient light, grass sway, rain) applied on top of the daypart, the rain emitter
//   the player carries, the glowing lure markers, and the ground point a lure or trap is laid at
//   (never past a wall or the fence). The scene's _setup_weather, _open_lures, _use_lure and
//   _place_lure_node (garden_weather.cpp) use these.
// Does not: decide the weather or what a lure draws in; the game model and its catalogues do.
// Needs: nothing beyond the render nodes it builds; no GL until drawn.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "garden/ground_lists.h"

namespace eng {
class CpuParticles3D;
class DirectionalLight3D;
class Environment;
class Node;
class Node3D;
class ShaderMaterial;
}  // namespace eng

namespace glim {

struct WeatherLook {
  float sun = 1.0f;   // factor on the daypart's sun energy
  bool grey = false;  // the sky moves towards `grey_to`
  glm::vec3 grey_to{0.0f};
  float ambient = 1.0f;  // factor on the ambient light
  float wind = 0.06f;    // the grass shader's sway
  bool rain = false;
};

class GardenWeather {
 public:
  static constexpr float GREY_SHARE = 0.7f;     // of the way to the grey
  static constexpr float HORIZON_LIGHT = 0.2f;  // the horizon's grey, lightened toward white
  static constexpr int RAIN_DROPS = 700;
  static constexpr float RAIN_LIFE = 0.9f;
  static constexpr glm::vec3 RAIN_AT{0.0f, 5.0f, -2.0f};  // on the player: up and ahead
  static constexpr float LURE_AHEAD = 1.4f;               // m
  static constexpr float LURE_SPOT = 1.6f;                // m, how far called creatures stand
  static constexpr float LURE_AREA = 8.0f;                // m, side of their roaming square
  static constexpr float WALL_KEEP = 0.35f;  // m a laid point stays on the player's side of a wall

  // The look of a weather kind; anything unknown looks clear.
  static const WeatherLook& look(std::string_view kind);
  // Applies a look over the daypart already set; each part only when it exists.
  static void apply(const WeatherLook& l, eng::Environment* env, eng::DirectionalLight3D* sun,
                    eng::ShaderMaterial* grass);
  // The rain emitter under the player.
  static eng::CpuParticles3D* make_rain(eng::Node3D* player);
  // A lure's marker (model and halo) at the ground point under `at`; null for an unknown lure.
  static eng::Node3D* make_lure_marker(eng::Node* parent, std::string_view id, glm::vec3 at);
  // The point `to` pulled back onto the near side of every wall the line from `from` crosses,
  // WALL_KEEP short of the wall; `to` itself when no wall lies between.
  static GroundPoint keep_inside(GroundPoint from, GroundPoint to,
                                 const std::vector<WallSegment>& walls);
};

}  // namespace glim
