/*
 * Turns a weather kind into light, sky and grass settings, builds the rain emitter and the lure
 * markers, and works out where a laid object lands in front of a wall. look() picks one of four
 * constant rows and apply() multiplies or blends it into values already set, so the daypart must
 * be in place first and a second apply() on the same nodes compounds. The functions are static and
 * share no state, apart from the halo textures make_lure_marker() keeps for the life of the
 * program.
 */
#include "garden/garden_weather.h"

#include <algorithm>
#include <cmath>

#include "engine/render/environment.h"
#include "engine/render/image_gen.h"
#include "engine/render/material.h"
#include "engine/render/nodes.h"
#include "engine/render/particles.h"
#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"
#include "engine/render/texture.h"
#include "engine/scene/node3d.h"

namespace glim {

namespace {

const WeatherLook CLEAR{};
const WeatherLook CLOUDY{.sun = 0.65f, .grey = true, .grey_to = {0.55f, 0.58f, 0.62f}};
const WeatherLook RAIN{.sun = 0.45f,
                       .grey = true,
                       .grey_to = {0.4f, 0.44f, 0.5f},
                       .ambient = 0.8f,
                       .wind = 0.09f,
                       .rain = true};
const WeatherLook WIND{.sun = 0.9f, .wind = 0.17f};

// `centre` is how far the model's middle is lifted off the ground: half the 0.1 height for
// lure_fruit, the 0.07 radius for the lure_log lying on its side.
struct LureLook {
  std::string_view id;
  bool log;
  float radius, height, centre;
  glm::vec3 color, glow;
  bool emits;
  float energy;
};

constexpr LureLook LURES[] = {
    {"lure_fruit", false, 0.06f, 0.1f, 0.05f, {0.9f, 0.35f, 0.2f}, {1.0f, 0.7f, 0.3f}, true, 0.4f},
    {"lure_light", false, 0.06f, 0.14f, 0.08f, {1.0f, 0.92f, 0.6f}, {1.0f, 0.9f, 0.5f}, true, 2.5f},
    {"lure_log",
     true,
     0.07f,
     0.35f,
     0.07f,
     {0.42f, 0.28f, 0.16f},
     {1.0f, 0.85f, 0.35f},
     false,
     0.0f},
};
constexpr float LOG_R2 = 0.075f;  // the log's second radius
constexpr float LOG_TURN = 0.4f;  // rad about the vertical
constexpr float HALO = 1.2f, HALO_Y = 0.012f, HALO_ALPHA = 0.45f;

// Where the lines a->b and c->d cross, as the share along a->b; negative when they do not.
float crossing(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
  // Solves a + t*r = c + u*s with 2D cross products; t is the share along a->b, u the share along
  // c->d.
  const glm::vec2 r = b - a, s = d - c;
  const float den = r.x * s.y - r.y * s.x;
  // Parallel or zero-length lines give a denominator near 0 and count as not crossing, which also
  // keeps the divisions below finite.
  if (std::abs(den) < 1e-8f) return -1.0f;
  const glm::vec2 q = c - a;
  const float t = (q.x * s.y - q.y * s.x) / den;
  const float u = (q.x * r.y - q.y * r.x) / den;
  if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return -1.0f;
  return t;
}

}  // namespace

const WeatherLook& GardenWeather::look(std::string_view kind) {
  if (kind == "cloudy") return CLOUDY;
  if (kind == "rain") return RAIN;
  if (kind == "wind") return WIND;
  return CLEAR;
}

void GardenWeather::apply(const WeatherLook& l, eng::Environment* env, eng::DirectionalLight3D* sun,
                          eng::ShaderMaterial* grass) {
  if (sun) sun->light.energy *= l.sun;
  if (env && l.grey) {
    // For rain's grey of 0.4 the horizon aims at 0.4 + 0.6 * 0.2 = 0.52, so it stays paler than
    // the top of the sky.
    const glm::vec3 horizon = glm::mix(l.grey_to, glm::vec3(1.0f), HORIZON_LIGHT);
    env->sky.top_color = glm::mix(env->sky.top_color, l.grey_to, GREY_SHARE);
    env->sky.horizon_color = glm::mix(env->sky.horizon_color, horizon, GREY_SHARE);
  }
  if (env) env->ambient_energy *= l.ambient;
  // Wind replaces the parameter instead of scaling it, so a clear look also resets the grass to
  // 0.06.
  if (grass) grass->set_param("wind", l.wind);
}

eng::CpuParticles3D* GardenWeather::make_rain(eng::Node3D* player) {
  if (!player) return nullptr;
  auto* rain = player->make_child<eng::CpuParticles3D>("Rain");
  rain->set_position(RAIN_AT);
  rain->amount = RAIN_DROPS;
  rain->lifetime = RAIN_LIFE;
  rain->emission_box = {7.0f, 0.5f, 7.0f};
  rain->direction = glm::normalize(glm::vec3(0.1f, -1.0f, 0.0f));
  rain->spread = 3.0f;
  // Even the slowest drop covers about 7 * 0.9 + 0.5 * 4 * 0.81 = 7.9 units in its life, more than
  // the 5 the emitter sits above the player's origin.
  rain->speed_min = 7.0f;
  rain->speed_max = 9.0f;
  rain->gravity = {0.0f, -4.0f, 0.0f};
  rain->visibility_aabb.min = {-8.0f, -6.0f, -8.0f};
  rain->visibility_aabb.max = {8.0f, 6.0f, 8.0f};
  rain->face_camera_y = true;
  rain->cast_shadow = false;
  // One upright streak facing +z.
  eng::SurfaceBuilder sb;
  const float w = 0.004f, h = 0.14f;
  const glm::vec3 q[4] = {{-w, -h, 0.0f}, {w, -h, 0.0f}, {w, h, 0.0f}, {-w, h, 0.0f}};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    sb.set_normal({0.0f, 0.0f, 1.0f});
    sb.add_vertex(q[i]);
  }
  rain->mesh = eng::make_mesh(sb.arrays());
  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->albedo = {0.85f, 0.9f, 1.0f, 0.35f};
  mat->unshaded = true;
  mat->transparency = eng::Transparency::AlphaBlend;
  // With culling off the single flat streak shows from behind too.
  mat->cull = eng::CullMode::Disabled;
  rain->material = mat;
  return rain;
}

eng::Node3D* GardenWeather::make_lure_marker(eng::Node* parent, std::string_view id, glm::vec3 at) {
  const LureLook* l = nullptr;
  for (const LureLook& row : LURES)
    if (row.id == id) l = &row;
  if (!l || !parent) return nullptr;
  auto* root = parent->make_child<eng::Node3D>("Lure");
  root->set_position({at.x, 0.0f, at.z});
  root->set_meta("lure", std::string(id));

  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->albedo = {l->color, 1.0f};
  mat->roughness = l->log ? 0.85f : 0.5f;
  if (l->emits) {
    mat->emission_on = true;
    mat->emission = l->glow;
    mat->emission_energy = l->energy;
  }
  eng::SurfaceArrays arrays = l->log ? eng::cylinder_arrays(l->radius, LOG_R2, l->height, 16, 1)
                                     : eng::sphere_arrays(l->radius, l->height, 24, 12);
  auto* model = root->make_child<eng::MeshInstance3D>(eng::make_mesh(std::move(arrays)), mat);
  model->set_name("Model");
  model->set_position({0.0f, l->centre, 0.0f});
  if (l->log) model->set_rotation({1.5707963f, LOG_TURN, 0.0f});

  // One halo texture per lure id, made with the first marker and shared by later ones.
  static std::vector<std::pair<std::string, eng::TexturePtr>> halos;
  eng::TexturePtr tex;
  for (auto& [key, t] : halos)
    if (key == id) tex = t;
  if (!tex) {
    const eng::GradientStops stops{{0.0f, {l->glow, HALO_ALPHA}}, {1.0f, {l->glow, 0.0f}}};
    tex = eng::Texture::from_image(eng::radial_gradient(64, 64, stops));
    halos.emplace_back(std::string(id), tex);
  }
  auto halo_mat = std::make_shared<eng::StandardMaterial>();
  halo_mat->albedo_texture = tex;
  halo_mat->unshaded = true;
  halo_mat->transparency = eng::Transparency::AlphaBlend;
  auto* halo = root->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::plane_arrays({HALO, HALO})), halo_mat);
  halo->set_name("Halo");
  // Raised slightly, since a plane at exactly y 0 would flicker against ground at that height.
  halo->set_position({0.0f, HALO_Y, 0.0f});
  halo->cast_shadow = false;
  model->cast_shadow = false;
  return root;
}

GroundPoint GardenWeather::keep_inside(GroundPoint from, GroundPoint to,
                                       const std::vector<WallSegment>& walls) {
  const float len = glm::length(to - from);
  if (len < 1e-6f) return to;
  // Starts above 1, the largest share crossing() can return, so a value still above 1 means no
  // wall was hit.
  float first = 2.0f;
  for (const WallSegment& w : walls) {
    const float t = crossing(from, to, w.a, w.b);
    if (t >= 0.0f) first = std::min(first, t);
  }
  if (first > 1.0f) return to;
  // With a 1.4 m reach and a wall at share 0.5, the point lands at 0.7 - 0.35 = 0.35 m. A wall
  // closer than WALL_KEEP gives `from` itself, never a point behind it.
  return from + (to - from) / len * std::max(0.0f, first * len - WALL_KEEP);
}

}  // namespace glim
