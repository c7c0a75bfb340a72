/*
 * Fills a caller's root node with a ready-made world and returns the camera, already marked
 * current, so the caller only has to draw. Placement and size variations come from Lcg with fixed
 * default or built-in seeds, so a build repeats the same scene on each run. The values are drawn
 * in sequence, which means that adding or removing one draw shifts everything generated after it
 * from that generator. In the garden, the grass goes from grass_clump_mesh() through grass_field()
 * into a single multimesh node, while the yard gives each object a node, mesh and material of its
 * own.
 */
#pragma once
// Scenes shared by the test card and the render benchmarks: a garden-like field with sky, fog,
// sun shadows, glass and instanced grass, and a yard of many distinct meshes.
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "engine/render/primitives.h"
#include "engine/render/surface_builder.h"
#include "engine/render/view.h"

namespace scenes {

// Small deterministic generator for placements.
struct Lcg {
  // The whole state; unsigned arithmetic wraps modulo 2^64, which the generator relies on.
  uint64_t s;
  // Runs the seed through one generator step, so small neighbouring seeds such as 1 and 3 do not
  // start from small neighbouring states.
  explicit Lcg(uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
  float next() {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the top 24 bits, since the low bits of such a generator repeat after short periods. A
    // float holds 24 bits exactly, and the result covers 0 to 1 with both ends included.
    return float((s >> 40) & 0xffffff) / float(0xffffff);
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

// A grass clump: four bent blades of two segments each (16 triangles), darker at the root.
inline eng::MeshPtr grass_clump_mesh() {
  eng::SurfaceBuilder b;
  Lcg r(3);
  for (int k = 0; k < 4; ++k) {
    // Blades stand at 0, 45, 90 and 135 degrees, each off by up to 0.3 radians. Half a turn is
    // enough because a flat blade looks the same turned by 180 degrees.
    float yaw = float(k) / 4.0f * 3.14159f + r.range(-0.3f, 0.3f);
    glm::vec3 side(std::cos(yaw), 0.0f, std::sin(yaw));
    // The cross product with up is horizontal and at right angles to the blade's width, so the
    // blade bends across its flat side.
    glm::vec3 lean = glm::cross(side, glm::vec3(0, 1, 0)) * r.range(0.04f, 0.1f);
    glm::vec3 base(r.range(-0.05f, 0.05f), 0.0f, r.range(-0.05f, 0.05f));
    float h = r.range(0.22f, 0.34f), w = 0.024f;
    // Two root points, two at 55% of the height with 60% of the width, and the tip. The middle has
    // only 40% of the lean, so the upper segment bends further. Here w is half the width: a root
    // is 0.048 across.
    glm::vec3 p[5] = {base - side * w, base + side * w,
                      base + lean * 0.4f + glm::vec3(0, h * 0.55f, 0) - side * w * 0.6f,
                      base + lean * 0.4f + glm::vec3(0, h * 0.55f, 0) + side * w * 0.6f,
                      base + lean + glm::vec3(0, h, 0)};
    float t[5] = {0, 0, 0.55f, 0.55f, 1};
    // Adding 0.6 upwards tilts the normal about 31 degrees above the horizontal, so blades catch
    // light from overhead as the ground does.
    glm::vec3 n = glm::normalize(glm::cross(side, glm::vec3(0, 1, 0)) + glm::vec3(0, 0.6f, 0));
    // Taken before this blade adds its points, so the local indices 0 to 4 below can be offset
    // past the earlier blades.
    uint32_t base_i = uint32_t(b.vertex_count());
    for (int i = 0; i < 5; ++i) {
      b.set_normal(n);
      // V runs from 1 at the root to 0 at the tip, following the height fractions in t.
      b.set_uv({i % 2 ? 1.0f : 0.0f, 1.0f - t[i]});
      b.set_color(
          glm::mix(glm::vec4(0.35f, 0.45f, 0.2f, 1), glm::vec4(1.0f, 1.0f, 0.85f, 1), t[i]));
      b.add_vertex(p[i]);
    }
    // Both faces of each blade (double-sided material covers the back, these are the fronts).
    uint32_t tri[3][3] = {{0, 2, 1}, {1, 2, 3}, {2, 4, 3}};
    for (auto& tr : tri) b.add_triangle(base_i + tr[0], base_i + tr[1], base_i + tr[2]);
    // A fourth triangle per blade gives the clump its 16: a short side leaf.
    b.set_normal(n);
    b.set_color({0.45f, 0.55f, 0.25f, 1});
    b.set_uv({0, 1});
    // Index of the leaf point, read before it is added. The leaf hangs on the blade's right edge,
    // points 1 and 3, and sticks out to 2.5 half widths.
    uint32_t li = uint32_t(b.vertex_count());
    b.add_vertex(base + side * w * 2.5f + lean * 0.3f + glm::vec3(0, h * 0.35f, 0));
    b.add_triangle(base_i + 1, base_i + 3, li);
  }
  // Tangents depend on positions, UVs and triangles, so this has to follow the last blade and
  // precede commit().
  b.generate_tangents();
  return b.commit();
}

inline std::shared_ptr<eng::StandardMaterial> grass_material() {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = {0.42f, 0.62f, 0.24f, 1.0f};
  // Lets the root-to-tip vertex colours from grass_clump_mesh() tint the albedo.
  m->vertex_color_albedo = true;
  m->roughness = 0.8f;
  // Blades are single sheets, so culling would make them vanish when seen from behind.
  m->cull = eng::CullMode::Disabled;
  m->backlight_on = true;
  m->backlight = {0.25f, 0.35f, 0.1f};
  return m;
}

// Scatters `count` clumps over a square of `extent` metres around `center`.
inline eng::MultiMeshPtr grass_field(int count, float extent, glm::vec3 center = glm::vec3(0.0f),
                                     uint64_t seed = 1) {
  auto mm = std::make_shared<eng::MultiMesh>();
  mm->mesh = grass_clump_mesh();
  mm->use_custom_data = true;
  mm->set_instance_count(count);
  Lcg r(seed);
  // Each clump takes six values from r, so for the same seed, extent and center a smaller count
  // yields the first clumps of a larger field.
  for (int i = 0; i < count; ++i) {
    // extent is the full side length: 14 puts clumps from -7 to 7 around the center.
    glm::vec3 p =
        center + glm::vec3(r.range(-extent, extent) * 0.5f, 0.0f, r.range(-extent, extent) * 0.5f);
    float s = r.range(0.75f, 1.25f);
    // Read right to left: scale, turn, then move. The clump's roots lie at y = 0 in its own space,
    // so scaling first keeps them on the ground. Height varies from about 0.64 to 1.44 times the
    // mesh's.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p) *
                  glm::rotate(glm::mat4(1.0f), r.range(0.0f, 6.283f), glm::vec3(0, 1, 0)) *
                  glm::scale(glm::mat4(1.0f), glm::vec3(s, s * r.range(0.85f, 1.15f), s));
    mm->set_instance_transform(i, m);
    mm->set_instance_custom_data(i, {r.next(), 0, 0, 0});
  }
  return mm;
}

inline std::shared_ptr<eng::StandardMaterial> colour(glm::vec3 c, float rough = 0.7f) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = glm::vec4(c, 1.0f);
  m->roughness = rough;
  return m;
}

// The garden-like test card world under `root`. Returns the camera.
inline eng::Camera3D* build_garden(eng::Node* root, int grass = 8000) {
  using namespace eng;
  auto env = std::make_shared<Environment>();
  env->background = Background::Sky;
  env->sky.top_color = {0.38f, 0.6f, 0.86f};
  env->sky.horizon_color = {0.78f, 0.86f, 0.9f};
  env->sky.ground_horizon_color = {0.62f, 0.7f, 0.55f};
  env->sky.ground_bottom_color = {0.3f, 0.4f, 0.25f};
  env->sky.curve = 0.12f;
  env->sky.sun_angle_max = 20.0f;
  env->ambient_source = AmbientSource::Sky;
  env->ambient_energy = 1.0f;
  env->tonemap = ToneMap::Filmic;
  env->exposure = 1.05f;
  env->adjustments = true;
  env->contrast = 1.02f;
  env->fog = true;
  env->fog_color = {0.76f, 0.84f, 0.9f};
  // Props and grass lie within about 15 m of the camera, nearer than the fog start; the ground,
  // reaching 80 m out, runs into it.
  env->fog_start = 25.0f;
  env->fog_end = 110.0f;
  env->fog_amount = 0.35f;
  root->make_child<WorldEnvironment>(env);

  auto* sun = root->make_child<DirectionalLight3D>();
  sun->set_rotation({glm::radians(-40.0f), glm::radians(55.0f), 0.0f});
  sun->light.energy = 1.35f;
  sun->light.color = {1.0f, 0.95f, 0.86f};
  sun->light.angular_size = 2.5f;
  sun->light.shadow = true;
  sun->light.shadow_cascades = 2;
  // Far enough for the posts, the most distant casters at under 8 m from the camera, while keeping
  // the two cascades' detail on a short range.
  sun->light.shadow_distance = 10.0f;
  sun->light.shadow_opacity = 0.75f;
  sun->light.shadow_softness = 3.0f;

  auto ground = colour({0.36f, 0.5f, 0.24f}, 0.95f);
  auto* g = root->make_child<MeshInstance3D>(make_mesh(plane_arrays({160, 160})), ground);
  g->cast_shadow = false;

  auto* box = root->make_child<MeshInstance3D>(make_mesh(box_arrays({0.8f, 0.8f, 0.8f})),
                                               colour({0.75f, 0.25f, 0.2f}, 0.5f));
  // Half of the 0.8 height, so the box rests on the ground at y = 0; the ball, posts and pane are
  // placed by the same rule.
  box->set_position({-0.9f, 0.4f, -2.6f});
  box->set_rotation({0.0f, 0.5f, 0.0f});
  auto shiny = colour({0.95f, 0.93f, 0.88f}, 0.25f);
  shiny->clearcoat = true;
  shiny->clearcoat_roughness = 0.1f;
  auto* ball =
      root->make_child<MeshInstance3D>(make_mesh(sphere_arrays(0.45f, 0.9f, 32, 16)), shiny);
  ball->set_position({0.8f, 0.45f, -3.4f});
  auto wood = colour({0.45f, 0.3f, 0.18f}, 0.85f);
  // Six posts 1.2 apart run from x = -3 to 3; the 6.4 long rail overhangs each end by 0.2.
  for (int i = 0; i < 6; ++i) {
    auto* post = root->make_child<MeshInstance3D>(make_mesh(box_arrays({0.1f, 1.0f, 0.1f})), wood);
    post->set_position({-3.0f + float(i) * 1.2f, 0.5f, -6.0f});
  }
  auto* rail = root->make_child<MeshInstance3D>(make_mesh(box_arrays({6.4f, 0.08f, 0.06f})), wood);
  rail->set_position({0.0f, 0.85f, -6.0f});

  auto glass = std::make_shared<StandardMaterial>();
  glass->albedo = {0.7f, 0.85f, 1.0f, 0.3f};
  glass->transparency = Transparency::AlphaBlend;
  glass->roughness = 0.05f;
  glass->specular = 0.9f;
  glass->cull = CullMode::Disabled;
  auto* pane = root->make_child<MeshInstance3D>(make_mesh(box_arrays({1.2f, 0.9f, 0.02f})), glass);
  // Stands between the camera at z = 1.2 and the box at z = -2.6, so blending has opaque shapes
  // behind it.
  pane->set_position({0.1f, 0.45f, -1.9f});
  pane->set_rotation({0.0f, -0.35f, 0.0f});
  pane->cast_shadow = false;

  auto* field =
      root->make_child<MultiMeshInstance3D>(grass_field(grass, 14.0f, {0.0f, 0.0f, -4.5f}));
  field->material_override = grass_material();
  // With the default 8,000 clumps this keeps 128,000 triangles out of the shadow passes.
  field->cast_shadow = false;

  auto* cam = root->make_child<Camera3D>();
  cam->fov = 60.0f;
  cam->set_position({0.0f, 1.55f, 1.2f});
  cam->set_rotation({glm::radians(-12.0f), 0.0f, 0.0f});
  cam->current = true;
  return cam;
}

// A yard of `count` distinct meshes (each its own mesh object and material) over a ground, lit
// by a shadow-casting sun.
inline eng::Camera3D* build_yard(eng::Node* root, int count = 300) {
  using namespace eng;
  auto env = std::make_shared<Environment>();
  env->background = Background::Sky;
  env->ambient_source = AmbientSource::Sky;
  env->tonemap = ToneMap::AgX;
  root->make_child<WorldEnvironment>(env);
  auto* sun = root->make_child<DirectionalLight3D>();
  sun->set_rotation({glm::radians(-50.0f), glm::radians(30.0f), 0.0f});
  sun->light.shadow = true;
  sun->light.shadow_cascades = 2;
  // Matches the depth of the yard: the camera is at z = 6 and the farthest objects at z = -24.
  sun->light.shadow_distance = 30.0f;
  root->make_child<MeshInstance3D>(make_mesh(plane_arrays({80, 80})), colour({0.4f, 0.5f, 0.3f}))
      ->cast_shadow = false;
  Lcg r(11);
  // The shapes take turns, so the default 300 gives 75 of each. A fresh mesh and material on every
  // pass keep the objects from sharing either.
  for (int i = 0; i < count; ++i) {
    SurfaceArrays a;
    switch (i % 4) {
      case 0:
        a = box_arrays({r.range(0.2f, 1.0f), r.range(0.2f, 1.5f), r.range(0.2f, 1.0f)});
        break;
      case 1:
        a = sphere_arrays(r.range(0.2f, 0.5f), r.range(0.4f, 1.0f), 16, 8);
        break;
      case 2:
        a = cylinder_arrays(r.range(0.05f, 0.3f), r.range(0.1f, 0.4f), r.range(0.4f, 1.6f), 12, 1);
        break;
      default:
        a = capsule_arrays(r.range(0.1f, 0.3f), r.range(0.6f, 1.4f), 12, 4);
        break;
    }
    auto* n = root->make_child<MeshInstance3D>(make_mesh(std::move(a)),
                                               colour({r.next(), r.next(), r.next()}));
    // Spreads the objects over an area in front of the camera and well inside the 80 by 80 ground.
    n->set_position({r.range(-14.0f, 14.0f), 0.5f, r.range(-24.0f, 2.0f)});
    n->set_rotation({0.0f, r.range(0.0f, 6.28f), 0.0f});
  }
  auto* cam = root->make_child<Camera3D>();
  cam->fov = 55.0f;
  cam->set_position({0.0f, 3.0f, 6.0f});
  cam->set_rotation({glm::radians(-14.0f), 0.0f, 0.0f});
  cam->current = true;
  return cam;
}

}  // namespace scenes
