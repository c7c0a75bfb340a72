/*
 * Builds small 3D food props as node trees. build makes the root and, by kind, places a stored
 * model with a primitive as fallback, stacks a few primitives, or hands over to build_live, which
 * scatters several simple creatures. Parts go through add_part, which looks up materials by key,
 * and meshes come from caches, so repeated builds share both. Those caches are static maps without
 * a lock, so two threads must not build at once.
 */
#include "art/food_models.h"

#include <cmath>
#include <map>
#include <string>

#include "art/models.h"
#include "engine/core/log.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"

namespace glim {

namespace {

struct MaterialRow {
  std::string_view key;
  glm::vec4 colour;
  float roughness;
  bool blended;
};

// The leaf row is white because its colours come from the mesh's vertices. Alpha is below 1 just
// in the blended rows.
constexpr MaterialRow MATERIALS[] = {
    {"apple", {0.8f, 0.15f, 0.1f, 1.0f}, 0.4f, false},
    {"leaf", {1.0f, 1.0f, 1.0f, 1.0f}, 0.7f, false},
    {"cap", {0.95f, 0.95f, 0.92f, 1.0f}, 0.25f, false},
    {"syrup", {1.0f, 0.58f, 0.1f, 0.92f}, 0.02f, true},
    {"aphid", {0.55f, 0.82f, 0.3f, 1.0f}, 0.45f, false},
    {"fly", {0.45f, 0.2f, 0.12f, 1.0f}, 0.4f, false},
    {"springtail", {0.86f, 0.86f, 0.9f, 1.0f}, 0.5f, false},
    {"cricket", {0.4f, 0.27f, 0.14f, 1.0f}, 0.35f, false},
    {"mealworm", {0.85f, 0.64f, 0.32f, 1.0f}, 0.4f, false},
    {"leg", {0.25f, 0.17f, 0.1f, 1.0f}, 0.5f, false},
    {"fwing", {0.9f, 0.95f, 1.0f, 0.45f}, 0.1f, true},
};

eng::StandardMaterialPtr make_material(const MaterialRow& row) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = row.colour;
  m->roughness = row.roughness;
  if (row.blended) {
    m->transparency = eng::Transparency::AlphaBlend;
    m->specular = 0.9f;
  }
  // The leaf mesh is a single sheet, so culling is off to show it from below too.
  if (row.key == "leaf") {
    m->vertex_color_albedo = true;
    m->cull = eng::CullMode::Disabled;
  }
  return m;
}

// Meshes by name, made on the first request.
template <class Make>
eng::MeshPtr cached_mesh(const std::string& key, Make make) {
  // The map belongs to one instantiation of the template, and each lambda has its own type, so
  // capsules and cylinders live in separate maps. Entries stay for the run.
  static std::map<std::string, eng::MeshPtr> meshes;
  auto it = meshes.find(key);
  if (it == meshes.end()) it = meshes.emplace(key, make()).first;
  return it->second;
}

// std::to_string writes six decimals, so capsule(0.0022f, 0.016f) gets the key
// capsule_0.002200_0.016000. Sizes that differ by less than a millionth can share a key and
// therefore a mesh.
std::string key_of(const char* kind, std::initializer_list<float> v) {
  std::string k = kind;
  for (float f : v) k += "_" + std::to_string(f);
  return k;
}

eng::MeshPtr capsule(float radius, float length) {
  return cached_mesh(key_of("capsule", {radius, length}),
                     [&] { return eng::make_mesh(eng::capsule_arrays(radius, length, 8, 2)); });
}

eng::MeshPtr cylinder(float top, float bottom, float height, int sides = 20) {
  return cached_mesh(key_of("cylinder", {top, bottom, height, float(sides)}), [&] {
    return eng::make_mesh(eng::cylinder_arrays(top, bottom, height, sides, 1));
  });
}

eng::MeshInstance3D* add_part(eng::Node3D* parent, eng::MeshPtr mesh, std::string_view mat,
                              glm::vec3 pos, glm::vec3 rot = glm::vec3(0.0f)) {
  auto* mi = parent->make_child<eng::MeshInstance3D>(std::move(mesh), FoodModels::material(mat));
  mi->cast_shadow = false;
  mi->set_position(pos);
  mi->set_rotation(rot);
  return mi;
}

float draw_angle(eng::Random& rng) {
  return float(rng.randf_range(0.0, eng::TAU));
}

void add_leaf(eng::Node3D* parent, glm::vec3 pos, float yaw, float scale = 1.0f) {
  add_part(parent, FoodModels::leaf_mesh(), "leaf", pos, {0.0f, yaw, 0.0f})->set_scale(scale);
}

struct LiveRow {
  std::string_view kind;
  int count;
  float radius, length;
  std::string_view body;
  float spread, rest;
};

constexpr LiveRow LIVE[] = {
    {"aphids", 7, 0.0022f, 0.0055f, "aphid", 0.008f, 0.005f},
    {"fruit_flies", 6, 0.0016f, 0.0045f, "fly", 0.008f, 0.003f},
    {"springtails", 8, 0.0012f, 0.0045f, "springtail", 0.008f, 0.003f},
    {"crickets", 3, 0.003f, 0.016f, "cricket", 0.012f, 0.003f},
    {"mealworms", 4, 0.0022f, 0.016f, "mealworm", 0.012f, 0.003f},
};
// Used for kinds missing from LIVE: mealworm-sized bodies on a smaller spread. Its address also
// marks the case without extras.
constexpr LiveRow OTHER{"", 4, 0.0022f, 0.016f, "mealworm", 0.008f, 0.003f};

void add_extras(eng::Node3D* holder, std::string_view kind) {
  const float half_pi = eng::PI / 2;
  if (kind == "crickets") {
    for (float s : {-1.0f, 1.0f}) {
      add_part(holder, capsule(0.0009f, 0.012f), "leg", {0.0032f * s, 0.003f, 0.004f},
               {half_pi - 0.6f, 0.0f, 0.25f * s});
      add_part(holder, capsule(0.0003f, 0.014f), "leg", {0.0015f * s, 0.002f, -0.013f},
               {half_pi + 0.15f, 0.35f * s, 0.0f});
    }
  } else if (kind == "fruit_flies") {
    for (float s : {-1.0f, 1.0f})
      add_part(holder, cylinder(0.0018f, 0.0018f, 0.0002f, 8), "fwing",
               {0.0018f * s, 0.0016f, 0.0008f}, {0.0f, 0.0f, 0.3f * s})
          ->set_scale({1.0f, 1.0f, 1.6f});
  } else if (kind == "mealworms") {
    // The rings sit at z = -0.0045, -0.0015, 0.0015 and 0.0045, centred on the body. Their radius
    // of 0.00235 stands just clear of the body's 0.0022.
    for (int k = 0; k < 4; ++k)
      add_part(holder, cylinder(0.00235f, 0.00235f, 0.0006f, 8), "leg",
               {0.0f, 0.0f, -0.0045f + 0.003f * float(k)}, {half_pi, 0.0f, 0.0f});
  }
}

void build_live(eng::Node3D* root, std::string_view kind, eng::Random& rng) {
  root->set_meta("live", true);
  root->set_meta("dir", draw_angle(rng));
  if (kind == "aphids") add_leaf(root, glm::vec3(0.0f), draw_angle(rng));
  const LiveRow* row = &OTHER;
  for (const LiveRow& r : LIVE)
    if (r.kind == kind) row = &r;
  for (int i = 0; i < row->count; ++i) {
    // Each random draw has its own statement, because C++ does not fix the order in which function
    // arguments are evaluated and the result for a given seed could change.
    const auto x = float(rng.randf_range(-row->spread, row->spread));
    const auto z = float(rng.randf_range(-row->spread, row->spread));
    const float yaw = draw_angle(rng);
    const float ph = draw_angle(rng);
    // The holder carries place and yaw, while the quarter turn sits on the body part alone, so
    // extras are positioned in an upright frame.
    auto* holder = root->make_child<eng::Node3D>();
    const glm::vec3 base(x, row->rest, z);
    holder->set_position(base);
    holder->set_rotation({0.0f, yaw, 0.0f});
    holder->set_meta("base", base);
    holder->set_meta("ph", ph);
    // The body lies along z, head towards -z.
    add_part(holder, capsule(row->radius, row->length), row->body, glm::vec3(0.0f),
             {eng::PI / 2, 0.0f, 0.0f});
    if (row != &OTHER) add_extras(holder, kind);
  }
}

}  // namespace

eng::StandardMaterialPtr FoodModels::material(std::string_view key) {
  static std::map<std::string, eng::StandardMaterialPtr, std::less<>> made;
  // std::less<> allows the search by string_view without building a string. The material is
  // shared, so changing it alters the other parts that use it. An unknown key gives null.
  if (auto it = made.find(key); it != made.end()) return it->second;
  for (const MaterialRow& row : MATERIALS)
    if (row.key == key) return made.emplace(std::string(key), make_material(row)).first->second;
  return nullptr;
}

eng::MeshPtr FoodModels::leaf_mesh() {
  static const eng::MeshPtr leaf = [] {
    constexpr float L = 0.034f, W = 0.0105f;
    constexpr int SEGMENTS = 10;
    const glm::vec4 rib(0.62f, 0.8f, 0.38f, 1.0f), edge(0.3f, 0.55f, 0.18f, 1.0f);
    eng::SurfaceArrays a;
    auto corner = [&](glm::vec3 p, glm::vec4 c) {
      a.positions.push_back(p);
      a.normals.push_back({0.0f, 1.0f, 0.0f});
      a.colors.push_back(c);
      a.uvs.push_back({p.x / (2 * W) + 0.5f, p.z / L + 0.5f});
    };
    // Every triangle is wound clockwise seen from above, so the top is the front face and the
    // upward normals light it; seen from below the renderer turns the normal round with the face.
    auto tri = [&](glm::vec3 p0, glm::vec4 c0, glm::vec3 p1, glm::vec4 c1, glm::vec3 p2,
                   glm::vec4 c2) {
      // The two halves mirror each other and would wind in opposite directions. An upward cross
      // product means counter-clockwise from above, so two corners are swapped together with their
      // colours.
      if (glm::cross(p1 - p0, p2 - p0).y > 0.0f) {
        std::swap(p1, p2);
        std::swap(c1, c2);
      }
      corner(p0, c0);
      corner(p1, c1);
      corner(p2, c2);
    };
    for (int i = 0; i < SEGMENTS; ++i) {
      const float t0 = float(i) / SEGMENTS, t1 = float(i + 1) / SEGMENTS;
      for (float s : {-1.0f, 1.0f}) {
        // The power moves the widest point from the middle to about t = 0.42, where t to the 0.8
        // is 0.5. s picks the side.
        const float w0 = std::sin(eng::PI * std::pow(t0, 0.8f)) * W * s;
        const float w1 = std::sin(eng::PI * std::pow(t1, 0.8f)) * W * s;
        const float arch0 = 0.002f * std::sin(eng::PI * t0),
                    arch1 = 0.002f * std::sin(eng::PI * t1);
        const glm::vec3 ra(0.0f, 0.002f + arch0, (t0 - 0.5f) * L);
        const glm::vec3 rb(0.0f, 0.002f + arch1, (t1 - 0.5f) * L);
        // The edge rises by a quarter of its distance from the rib, up to about 0.0026, which
        // folds the leaf into a shallow V.
        const glm::vec3 d(w0, 0.002f + 0.25f * std::abs(w0) + arch0, (t0 - 0.5f) * L);
        const glm::vec3 c(w1, 0.002f + 0.25f * std::abs(w1) + arch1, (t1 - 0.5f) * L);
        // Two triangles fill the strip between rib and edge. At i = 0 d equals ra, so the second
        // one has no area there.
        tri(ra, rib, rb, rib, c, edge);
        tri(ra, rib, c, edge, d, edge);
      }
    }
    tri({-0.0008f, 0.002f, -L / 2}, rib, {0.0f, 0.002f, -L / 2 - 0.006f}, rib,
        {0.0008f, 0.002f, -L / 2}, rib);
    eng::generate_tangents(a);
    return eng::make_mesh(std::move(a));
  }();
  return leaf;
}

std::unique_ptr<eng::Node3D> FoodModels::build(std::string_view kind, eng::Random& rng) {
  auto root = std::make_unique<eng::Node3D>(std::string(kind));
  root->set_meta("food", std::string(kind));
  if (kind == "fruit") {
    const bool kiwi = rng.randf() < 0.5;
    const float yaw = draw_angle(rng);
    // The yaw is drawn before the attempt, so the fallback uses up as many random numbers as the
    // model. The cylinder is 0.02 high and centred at 0.01, so it stands on y = 0.
    if (!Models::place(root.get(), kiwi ? "food_kiwi_01" : "food_apple_01", 0, glm::vec3(0.0f), yaw,
                       kiwi ? 0.36f : 0.32f, false))
      add_part(root.get(), cylinder(0.011f, 0.011f, 0.02f), "apple", {0.0f, 0.01f, 0.0f});
  } else if (kind == "leaf") {
    const float yaw = draw_angle(rng);
    // The fallback leaf draws one more angle than the model does, so later random values depend on
    // which was used.
    if (!Models::place(root.get(), "shrub_sorrel_01", 1, glm::vec3(0.0f), yaw, 0.6f, false))
      add_leaf(root.get(), glm::vec3(0.0f), draw_angle(rng));
    add_leaf(root.get(), {0.016f, 0.0f, 0.01f}, draw_angle(rng), 0.75f);
  } else if (kind == "nectar") {
    add_part(root.get(), cylinder(0.014f, 0.013f, 0.006f), "cap", {0.0f, 0.003f, 0.0f});
    // The syrup spans 0.0057 to 0.0067, so its top shows 0.0007 above the cap's at 0.006 instead
    // of sharing its plane.
    add_part(root.get(), cylinder(0.0115f, 0.0115f, 0.001f), "syrup", {0.0f, 0.0062f, 0.0f});
    if (eng::Node3D* flower = Models::place(root.get(), "flower_gazania", 0,
                                            {0.011f, 0.005f, -0.007f}, 0.6f, 0.13f, false))
      flower->set_rotation({0.35f, 0.6f, 0.0f});
  } else {
    // Kinds unknown to build also end up here and get the OTHER row.
    build_live(root.get(), kind, rng);
  }
  return root;
}

}  // namespace glim
