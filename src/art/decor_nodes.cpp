/*
 * Builds decor and tank fittings from primitive meshes, or hands an item over to the asset models,
 * as its table row says. The builders make a root node, hang parts under it and draw on materials
 * that are created once and shared, so altering one of those changes every node using it. Later
 * updates keep no pointers: they find the water by its child name and the bulb by its metadata, so
 * those keys must match between builder and setter. The pond's fittings and its obstacle circles
 * start from the same centre and size.
 */
#include "art/decor_nodes.h"

#include <algorithm>
#include <cmath>

#include "art/models.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "state/decor_db.h"

namespace glim {

namespace {

using eng::StandardMaterial;
using eng::StandardMaterialPtr;

StandardMaterialPtr matte(glm::vec3 colour, float roughness) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo = glm::vec4(colour, 1.0f);
  m->roughness = roughness;
  return m;
}

// The matte call returns a fresh material, so switching on emission here affects no other.
StandardMaterialPtr glowing(glm::vec3 colour, float roughness, glm::vec3 glow, float energy) {
  StandardMaterialPtr m = matte(colour, roughness);
  m->emission_on = true;
  m->emission = glow;
  m->emission_energy = energy;
  return m;
}

// The fourth component of colour is the opacity, which counts because blending is switched on.
StandardMaterialPtr clear_water(glm::vec4 colour, float roughness) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo = colour;
  m->roughness = roughness;
  m->specular = 1.0f;
  m->transparency = eng::Transparency::AlphaBlend;
  return m;
}

struct ProcMaterials {
  StandardMaterialPtr cap, stem, gem, rock;
};
// Built on the first call and kept for the run. The const covers only the handles; the materials
// behind them can still be written to.
const ProcMaterials& proc_materials() {
  static const ProcMaterials m = [] {
    ProcMaterials p;
    p.cap = glowing({0.35f, 0.95f, 0.8f}, 0.5f, {0.3f, 1.0f, 0.8f}, 1.6f);
    p.stem = glowing({0.9f, 0.95f, 0.9f}, 1.0f, {0.5f, 0.9f, 0.8f}, 0.4f);
    p.gem = glowing({0.62f, 0.38f, 0.95f}, 0.12f, {0.55f, 0.3f, 1.0f}, 0.7f);
    p.gem->metallic = 0.3f;
    p.rock = matte({0.42f, 0.4f, 0.38f}, 0.9f);
    return p;
  }();
  return m;
}

struct DishMaterials {
  StandardMaterialPtr clay, inner, water;
};
const DishMaterials& dish_materials() {
  // Filled by position, so the order must follow the struct: clay, inner, water.
  static const DishMaterials m{matte({0.72f, 0.42f, 0.28f}, 0.8f), matte({0.5f, 0.3f, 0.2f}, 0.9f),
                               clear_water({0.45f, 0.68f, 0.8f, 0.7f}, 0.04f)};
  return m;
}

struct KindMaterials {
  StandardMaterialPtr water, bed, pebble, dome, slate;
};
const KindMaterials& kind_materials() {
  static const KindMaterials m = [] {
    KindMaterials k;
    k.water = clear_water({0.32f, 0.58f, 0.66f, 0.82f}, 0.03f);
    k.bed = matte({0.18f, 0.2f, 0.14f}, 0.9f);
    k.pebble = matte({0.55f, 0.52f, 0.46f}, 0.7f);
    k.dome = matte({0.12f, 0.12f, 0.12f}, 0.35f);
    k.dome->metallic = 0.6f;
    k.slate = matte({0.35f, 0.33f, 0.3f}, 0.85f);
    return k;
  }();
  return m;
}

// Makes a new mesh on each call and hangs it under parent. The arrays are taken by value, so
// callers can move large ones in.
eng::MeshInstance3D* part(eng::Node* parent, eng::SurfaceArrays a, const eng::MaterialPtr& m,
                          glm::vec3 pos, glm::vec3 rot = glm::vec3(0.0f)) {
  auto* mi = parent->make_child<eng::MeshInstance3D>(eng::make_mesh(std::move(a)), m);
  mi->cast_shadow = false;
  mi->set_position(pos);
  mi->set_rotation(rot);
  return mi;
}

// Appends b's triangles to a (both unindexed or both indexed).
void append(eng::SurfaceArrays& a, const eng::SurfaceArrays& b) {
  // Must be read before the insert below. With 42 vertices already in a, b's index 0 has to become
  // 42; read afterwards, it would point past the end.
  const auto base = uint32_t(a.positions.size());
  a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
  a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
  a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
  a.tangents.insert(a.tangents.end(), b.tangents.begin(), b.tangents.end());
  for (uint32_t i : b.indices) a.indices.push_back(base + i);
}

// A flat ring facing up between two radii at height y.
eng::SurfaceArrays ring(float inner, float outer, float y, int sides) {
  eng::SurfaceArrays a;
  // Runs one step past the last side, doubling the seam so u can end at 1 instead of jumping back
  // to 0. For 20 sides that gives 21 pairs, 42 vertices and 40 triangles.
  for (int i = 0; i <= sides; ++i) {
    const float t = eng::TAU * float(i) / float(sides);
    const glm::vec2 d(std::cos(t), std::sin(t));
    for (float r : {inner, outer}) {
      a.positions.push_back({d.x * r, y, d.y * r});
      a.normals.push_back({0.0f, 1.0f, 0.0f});
      // The exact comparison holds because r is a plain copy of inner or outer.
      a.uvs.push_back({float(i) / float(sides), r == inner ? 0.0f : 1.0f});
      a.tangents.push_back({1.0f, 0.0f, 0.0f, 1.0f});
    }
  }
  for (uint32_t i = 0; i < uint32_t(sides); ++i) {
    const uint32_t k = i * 2;
    // Vertices alternate inner and outer, so k to k + 3 are the corners of one segment. The
    // winding is left to the call after the loop.
    a.indices.insert(a.indices.end(), {k, k + 1, k + 2, k + 2, k + 1, k + 3});
  }
  eng::orient_triangles_to_normals(a);
  return a;
}

// The same surface seen from the other side: normals turned round, faces rewound to match.
eng::SurfaceArrays inside_out(eng::SurfaceArrays a) {
  // The normals must turn first, since the faces are then wound to agree with them.
  for (glm::vec3& n : a.normals) n = -n;
  eng::orient_triangles_to_normals(a);
  return a;
}

// The pond rectangle of the tank floor: its centre and extent.
constexpr glm::vec2 POND_CENTRE{float(DecorDB::POOL.x + DecorDB::POOL.w / 2),
                                float(DecorDB::POOL.z + DecorDB::POOL.d / 2)};
constexpr glm::vec2 POND_SIZE{float(DecorDB::POOL.w), float(DecorDB::POOL.d)};

constexpr int DISH_SIDES = 20;
constexpr float BOWL_TOP_R = 0.036f, BOWL_FOOT_R = 0.03f, BOWL_H = 0.016f;
// The cup is 6 mm narrower in radius than the bowl's top, and the brim fills that gap.
constexpr float INNER_R = 0.03f, INNER_FLOOR = 0.003f;
// 1 mm narrower than the cup, so the water's edge does not coincide with its wall.
constexpr float WATER_R = 0.029f, WATER_H = 0.001f;

}  // namespace

// The dish flag is tested before proc, so a row with both becomes a dish. A dish stands right at y
// and ignores the entry's rotation; shadows reaches only the asset model.
eng::Node3D* DecorNodes::spawn(eng::Node* parent, const DecorEntry& entry, float y, bool shadows) {
  REFUSE_IF(!parent, nullptr, "no parent for the decor");
  const DecorItemRow* row = DecorDB::item(entry.item);
  if (!row) return nullptr;
  const auto x = float(entry.x), z = float(entry.z), rot = float(entry.rot);
  if (row->dish) return water_dish(parent, {x, y, z});
  if (row->proc) return proc_decor(parent, row->id, {x, y - SOIL_SINK_PROC, z}, rot);
  return Models::place(parent, row->model, int(row->v), {x, y - SOIL_SINK_MODEL, z}, rot,
                       float(row->scale), shadows);
}

// Any item name other than "glow_mushrooms" gets the rock with gems.
eng::Node3D* DecorNodes::proc_decor(eng::Node* parent, std::string_view item, glm::vec3 pos,
                                    float yaw) {
  REFUSE_IF(!parent, nullptr, "no parent for the decor");
  const ProcMaterials& m = proc_materials();
  auto* root = parent->make_child<eng::Node3D>(std::string(item));
  root->set_position(pos);
  root->set_rotation({0.0f, yaw, 0.0f});
  // Sizes below are before this scale: the 28 mm mushroom ends up with a 50 mm stem.
  root->set_scale(PROC_SCALE);
  if (item == "glow_mushrooms") {
    struct Shroom {
      float x, z, h;
    };
    for (Shroom s : {Shroom{0.0f, 0.0f, 0.028f}, Shroom{0.022f, 0.012f, 0.02f},
                     Shroom{-0.018f, 0.016f, 0.015f}}) {
      // All measures follow from h. The cylinder is centred on its origin, so lifting it by h / 2
      // puts its foot at zero and its top at the cap's centre.
      part(root, eng::cylinder_arrays(0.12f * s.h, 0.16f * s.h, s.h, 8, 1), m.stem,
           {s.x, s.h / 2, s.z});
      part(root, eng::sphere_arrays(0.55f * s.h, 0.55f * s.h, 14, 6), m.cap, {s.x, s.h, s.z});
    }
    return root;
  }
  part(root, eng::sphere_arrays(0.03f, 0.024f, 16, 8), m.rock, {0.0f, 0.004f, 0.0f});
  struct Gem {
    float x, z, h, tilt_x, tilt_z;
  };
  // A top radius of zero makes each gem a six-sided spike. The tilt turns it about its middle, so
  // the foot swings out as the tip leans.
  for (Gem g : {Gem{0.0f, 0.0f, 0.05f, 0.0f, 0.0f}, Gem{0.012f, 0.006f, 0.034f, 0.0f, -0.45f},
                Gem{-0.012f, 0.004f, 0.03f, 0.2f, 0.4f}})
    part(root, eng::cylinder_arrays(0.0f, 0.009f, g.h, 6, 1), m.gem, {g.x, g.h / 2, g.z},
         {g.tilt_x, 0.0f, g.tilt_z});
  return root;
}

eng::Node3D* DecorNodes::water_dish(eng::Node* parent, glm::vec3 pos) {
  REFUSE_IF(!parent, nullptr, "no parent for the dish");
  const DishMaterials& m = dish_materials();
  auto* dish = parent->make_child<eng::Node3D>("water_dish");
  dish->set_position(pos);
  dish->set_meta("dish", true);
  // Clay bowl: the outer wall and foot, open at the top, with a flat brim over the wall.
  eng::SurfaceArrays bowl =
      eng::cylinder_arrays(BOWL_TOP_R, BOWL_FOOT_R, BOWL_H, DISH_SIDES, 1, false, true);
  // Half the height is the wall's top in the bowl's own centred frame; the part is then lifted by
  // the same amount, so the brim ends up at 16 mm. It has to be joined on before bowl is moved
  // away.
  append(bowl, ring(INNER_R, BOWL_TOP_R, BOWL_H / 2, DISH_SIDES));
  part(dish, std::move(bowl), m.clay, {0.0f, BOWL_H / 2, 0.0f});
  // The hollow: a dark cup seen from inside, its floor below the lowest water level.
  const float inner_h = BOWL_H - INNER_FLOOR;
  // The cup spans 3 to 16 mm, level with the brim. At the lowest level the water's underside is at
  // 4.5 mm, clear of the floor.
  part(dish,
       inside_out(eng::cylinder_arrays(INNER_R, INNER_R, inner_h, DISH_SIDES, 1, false, true)),
       m.inner, {0.0f, INNER_FLOOR + inner_h / 2, 0.0f});
  // Starts visible at the lowest position; set_dish_level finds this part by the name given here.
  part(dish, eng::cylinder_arrays(WATER_R, WATER_R, WATER_H, DISH_SIDES, 1), m.water,
       {0.0f, WATER_LOW, 0.0f})
      ->set_name("Water");
  return dish;
}

// Moves only the water's height, so it can be called repeatedly. Level 50 gives 5 + 0.5 * 11.5 =
// 10.75 mm. A null node or one without the water child is left alone.
void DecorNodes::set_dish_level(eng::Node* dish, double level) {
  if (!dish) return;
  auto* water = dynamic_cast<eng::Node3D*>(dish->find_child("Water", false));
  if (!water) return;
  water->set_visible(level > 0.5);
  // NaN must be caught before the clamp, which would pass it through into the position. It counts
  // as empty, and the comparison above has already hidden the surface.
  const double l = std::clamp(std::isnan(level) ? 0.0 : level, 0.0, 100.0);
  glm::vec3 p = water->position();
  p.y = WATER_LOW + float(l / 100.0) * WATER_TRAVEL;
  water->set_position(p);
}

eng::Node3D* DecorNodes::build_kind(eng::Node* parent, std::string_view kind, float top,
                                    glm::vec3 size) {
  REFUSE_IF(!parent, nullptr, "no parent for the fittings");
  const KindMaterials& m = kind_materials();
  auto* node = parent->make_child<eng::Node3D>("Kind");
  if (kind == "paludarium") {
    const glm::vec2 c = POND_CENTRE;
    // The bed spans top - 1 mm to top + 3 mm and the water top + 5 mm to top + 9 mm, so their
    // faces never coincide.
    part(node, eng::box_arrays({POND_SIZE.x, 0.004f, POND_SIZE.y}), m.bed,
         {c.x, top + 0.001f, c.y});
    part(node, eng::box_arrays({POND_SIZE.x, 0.004f, POND_SIZE.y}), m.water,
         {c.x, top + 0.007f, c.y});
    // The same rim in every paludarium: its own generator with a fixed seed.
    eng::Rng rng(5);
    for (int i = 0; i < 12; ++i) {
      const float t = float(i) / 12.0f * eng::TAU;
      // Drawn before the skip below, so a left-out stone still uses up its number and the others
      // keep their sizes whatever the tank's size.
      const auto r = float(rng.randf_range(0.006, 0.01));
      // The stones follow the ellipse inside the pond's rectangle, one every 30 degrees, touching
      // the middle of each edge.
      const glm::vec3 p(c.x + std::cos(t) * POND_SIZE.x / 2, top + 0.003f,
                        c.y + std::sin(t) * POND_SIZE.y / 2);
      // Leaves out stones whose centre is within 12 mm of the tank's sides or beyond them.
      if (std::abs(p.x) >= size.x / 2 - 0.012f || std::abs(p.z) >= size.z / 2 - 0.012f) continue;
      part(node, eng::sphere_arrays(r, 1.2f * r, 8, 4), m.pebble, p);
    }
  } else if (kind == "vivarium") {
    // Shared by dome, bulb and slate, which keeps the slate right under the lamp.
    const glm::vec2 lamp(0.09f, -0.04f);
    part(node, eng::cylinder_arrays(0.02f, 0.045f, 0.04f, 16, 1), m.dome,
         {lamp.x, size.y + 0.022f, lamp.y});
    // Each lamp glows on its own: the bulb's material is not shared.
    auto bulb = glowing({0.3f, 0.25f, 0.2f}, 1.0f, {1.0f, 0.6f, 0.25f}, 1.0f);
    part(node, eng::sphere_arrays(0.018f, 0.02f, 12, 4), bulb, {lamp.x, size.y + 0.004f, lamp.y});
    // Gives set_lamp its handle to the material. Until that is called the bulb glows at 1.0, a
    // value none of the heat steps gives.
    node->set_meta("bulb", bulb);
    // The slate: turned, then stretched along the tank's own axes (a shear a node cannot hold,
    // so it is baked into the mesh).
    const glm::mat4 shape = glm::scale(glm::mat4(1.0f), {1.2f, 1.0f, 0.8f}) *
                            eng::Node3D::euler_matrix({0.0f, 0.4f, 0.0f});
    part(node, eng::cylinder_arrays(0.045f, 0.05f, 0.008f, 10, 1).transformed(shape), m.slate,
         {lamp.x, top + 0.004f, lamp.y});
  }
  return node;
}

void DecorNodes::set_lamp(eng::Node* kind_node, int64_t heat) {
  if (!kind_node) return;
  // The type asked for is the one stored by build_kind. The next line covers both a missing entry
  // and an empty handle.
  const auto* bulb = kind_node->meta<eng::StandardMaterialPtr>("bulb");
  if (!bulb || !*bulb) return;
  (*bulb)->emission_energy = 2.0f * float(std::clamp<int64_t>(heat, 0, 2));
}

eng::Node3D* DecorNodes::build_backdrop(eng::Node* parent, float top, glm::vec3 size) {
  REFUSE_IF(!parent, nullptr, "no parent for the backdrop");
  static const eng::MaterialPtr paint = std::make_shared<eng::ShaderMaterial>("backdrop");
  // Leaves 1 cm free on either side and 2 cm at the top. With a height of 0.4 and top at 0.05 the
  // panel is 0.33 high and ends at 0.38.
  const float w = size.x - 0.02f, h = size.y - top - 0.02f;
  auto* n =
      parent->make_child<eng::MeshInstance3D>(eng::make_mesh(eng::quad_arrays({w, h})), paint);
  n->set_name("Backdrop");
  n->cast_shadow = false;
  // Stands 12 mm in front of the tank's back plane, its lower edge at top.
  n->set_position({0.0f, top + h / 2, -size.z / 2 + 0.012f});
  return n;
}

std::vector<ObstacleCircle> DecorNodes::kind_obstacles(std::string_view kind) {
  if (kind != "paludarium") return {};
  // Two equal circles over the two halves of the pond, centres 6.25 cm in from its short ends:
  // together they cover every point of the rectangle (its corners lie on the rims) and spill
  // about 2.6 cm past each edge, the least any two circles can do for this rectangle.
  const glm::vec2 c = POND_CENTRE;
  const float inset = POND_SIZE.x / 2 - 0.0625f;
  // A corner lies 6.25 cm from its circle's centre on both axes, so 0.0625 * sqrt(2) = 0.0884,
  // rounded up to keep it covered. This is a fixed number: the centres follow POND_SIZE, but a
  // resized pond needs a new radius.
  const float r = 0.0885f;
  return {ObstacleCircle{{c.x - inset, c.y}, r}, ObstacleCircle{{c.x + inset, c.y}, r}};
}

}  // namespace glim
