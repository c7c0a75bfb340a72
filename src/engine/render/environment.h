#pragma once
// What surrounds a 3D world: background, sky, ambient light and reflections, fog and the
// tone-mapping curve; and the lights.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace eng {

enum class Background { Color, Sky, Transparent };
enum class AmbientSource { Background, Color, Sky, Disabled };
enum class ToneMap { Linear, Filmic, AgX };

// A sky drawn from colours: zenith to horizon above, horizon to nadir below, with a sun disc.
struct ProceduralSky {
  glm::vec3 top_color{0.385f, 0.454f, 0.55f};
  glm::vec3 horizon_color{0.646f, 0.656f, 0.67f};
  glm::vec3 ground_horizon_color{0.646f, 0.656f, 0.67f};
  glm::vec3 ground_bottom_color{0.2f, 0.169f, 0.133f};
  float curve = 0.15f;  // how quickly the sky turns from horizon to top colour
  float ground_curve = 0.02f;
  float energy = 1.0f;
  float sun_angle_max = 30.0f;  // degrees: the sun's glow fades out at this angle from its centre
  float sun_size = 1.0f;        // the disc's angular size (degrees) is the light's size times this
  bool sun_disc = true;
};

struct Environment {
  Background background = Background::Color;
  glm::vec3 background_color{0.3f, 0.3f, 0.3f};
  float background_energy = 1.0f;
  ProceduralSky sky;
  // An HDR panorama (equirectangular). When set it is the sky: the background in Sky mode, and
  // the source of ambient light and reflections.
  std::shared_ptr<ImageF> panorama;
  float panorama_rotation = 0.0f;  // radians about +y

  AmbientSource ambient_source = AmbientSource::Sky;
  glm::vec3 ambient_color{0.0f};
  float ambient_energy = 1.0f;
  float reflection_energy = 1.0f;  // 0 turns sky reflections off
  // When the background is a plain colour, ambient light and reflections still come from the sky
  // (the panorama, else the procedural sky) with AmbientSource::Sky.

  bool fog = false;
  glm::vec3 fog_color{0.5f, 0.6f, 0.7f};
  float fog_start = 10.0f;
  float fog_end = 100.0f;
  float fog_amount = 1.0f;  // 0..1: how much of the fog colour lies at and beyond the end
  float fog_curve = 1.0f;   // exponent on the 0..1 depth ramp
  bool fog_sky = false;     // also fog the sky (off: the sky stays clear)

  // Depth of field: things beyond far_begin blur in over far_transition metres; amount scales the
  // blur (0.1: a radius of about 1 % of the view height).
  bool dof_far = false;
  float dof_far_begin = 10.0f;
  float dof_far_transition = 5.0f;
  float dof_amount = 0.1f;

  ToneMap tonemap = ToneMap::Linear;
  float exposure = 1.0f;
  float white = 1.0f;  // linear white point (Filmic)
  bool adjustments = false;
  float brightness = 1.0f;
  float contrast = 1.0f;
  float saturation = 1.0f;

  // The renderer notices changes to the fields above by itself. A panorama whose pixels are
  // changed in place (same object) is noticed after touch_sky().
  void touch_sky() { ++sky_version; }
  uint64_t sky_version = 1;
};

struct DirectionalLight {
  glm::mat4 transform{1.0f};  // the light shines along its local -z
  glm::vec3 color{1.0f};
  float energy = 1.0f;
  float specular = 1.0f;
  float angular_size = 0.5f;  // degrees (sun disc size in the sky)
  bool shadow = false;
  int shadow_cascades = 1;  // 1 or 2
  float shadow_distance = 20.0f;
  float shadow_split = 0.3f;     // two cascades: the first covers this share of the distance
  int shadow_atlas_size = 0;     // 1024, 2048 or 4096; 0 takes the view's
  float shadow_softness = 1.0f;  // blur radius in shadow-map texels (about)
  float shadow_opacity = 1.0f;
  float shadow_bias = 0.03f;
  float shadow_normal_bias = 1.0f;
  glm::vec3 direction() const;
};

enum class LocalLightType { Point, Spot };

struct LocalLight {
  LocalLightType type = LocalLightType::Point;
  glm::vec3 position{0.0f};
  glm::vec3 direction{0.0f, 0.0f, -1.0f};  // spot lights
  glm::vec3 color{1.0f};
  float energy = 1.0f;
  float specular = 1.0f;
  float range = 5.0f;
  float attenuation = 1.0f;  // falloff exponent
  float spot_angle = 45.0f;  // degrees from the axis to the cone's edge
  float spot_attenuation = 1.0f;
};

}  // namespace eng
