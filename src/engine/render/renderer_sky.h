#pragma once
// CPU side of the sky: the procedural sky function (mirrors shaders/engine/sky_common.glsl), the
// equirectangular radiance map and the spherical harmonics of ambient light.
#include <array>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/environment.h"

namespace eng {

struct SkyParams {
  glm::vec3 top, horizon, ground_horizon, ground_bottom;  // linear, energy applied
  float curve = 0.15f, ground_curve = 0.02f;
  glm::vec3 sun_dir{0, 1, 0};
  glm::vec3 sun_color{0.0f};
  float sun_cos_disc = 1.0f, sun_cos_glow = 1.0f;
  bool sun = false;
};

SkyParams make_sky_params(const Environment& env, const DirectionalLight* sun);
glm::vec3 sky_color(const SkyParams& p, const glm::vec3& dir, bool with_sun);

// An equirectangular float RGB picture with its mip chain (level 0 first).
struct RadianceMap {
  std::vector<ImageF> levels;
};

// Radiance of the environment for ambient light and reflections (sun disc left out: direct light
// already draws it). Empty when the environment gives no ambient light.
RadianceMap build_radiance(const Environment& env, const DirectionalLight* sun);
// Nine SH coefficients of the irradiance / pi, from level 0 of the map.
std::array<glm::vec3, 9> irradiance_sh(const ImageF& map);

}  // namespace eng
