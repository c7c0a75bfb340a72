/*
 * Builds a house and its garden from fixed tables and seeded random numbers. Walls, planks, slabs
 * and other plain shapes are gathered into one batch per material key, and each batch then becomes
 * a single mesh; trees, props and small plants are placed through model helpers instead. Along the
 * way the methods record segments, circles, grass rectangles and flower spots that describe what
 * they placed. The batches must be filled before they are committed, which fixes the order of the
 * steps.
 */
#include "garden/backyard.h"

#include <cmath>

#include "art/footprint.h"
#include "art/models.h"
#include "engine/core/rng.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "garden/scatter_groups.h"
#include "garden/scenery_textures.h"
#include "garden/trees.h"

namespace glim {

namespace {

// One material of the table below. The scale matters only when a texture is found, and rows that
// stop at the roughness take the last two defaults.
struct MatRow {
  const char* key;
  const char* tex;  // nullptr: plain tint
  float scale;
  glm::vec3 tint;
  float rough;
  float metallic = 0.0f;
  float specular = 0.3f;
};

const MatRow MATS[] = {
    {"plaster", "white_plaster_02", 0.35f, {1.08f, 1.02f, 0.92f}, 0.9f},
    {"brick", "brick_wall_001", 0.6f, {0.95f, 0.9f, 0.88f}, 0.9f},
    {"roof", "clay_roof_tiles", 0.5f, {0.92f, 0.82f, 0.78f}, 0.9f},
    {"trim", nullptr, 1.0f, {0.95f, 0.95f, 0.93f}, 0.6f},
    {"gutter", nullptr, 1.0f, {0.22f, 0.23f, 0.25f}, 0.5f},
    {"glass", nullptr, 1.0f, {0.25f, 0.32f, 0.38f}, 0.08f, 0.6f, 0.9f},
    {"deck", "wood_floor_deck", 0.7f, {0.95f, 0.88f, 0.8f}, 0.9f},
    {"deck_edge", "wood_floor_deck", 0.7f, {0.62f, 0.55f, 0.48f}, 0.9f},
    {"fence", "brown_planks_05", 0.8f, {0.92f, 0.82f, 0.7f}, 0.9f},
    {"post", "brown_planks_05", 0.8f, {0.7f, 0.6f, 0.5f}, 0.9f},
    {"bed", "wood_floor_deck", 0.9f, {0.75f, 0.62f, 0.5f}, 0.9f},
    {"soil", "forest_ground_04", 0.8f, {0.85f, 0.78f, 0.7f}, 0.9f},
    {"paving", "precast_stone_paving", 1.2f, {0.9f, 0.88f, 0.84f}, 0.9f},
    {"pond_mud", "brown_mud_leaves_01", 0.8f, {0.75f, 0.68f, 0.58f}, 0.9f},
    {"lily", nullptr, 1.0f, {0.28f, 0.5f, 0.22f}, 0.6f},
    {"lily_flower", nullptr, 1.0f, {1.0f, 0.82f, 0.9f}, 0.7f},
};

struct TreeRow {
  glm::vec2 p;
  int variant;
  float scale;
};
const TreeRow TREES[] = {{{6.2f, 2.6f}, 0, 1.25f},   {{-6.4f, 7.4f}, 1, 0.95f},
                         {{-12.5f, -2.0f}, 0, 1.4f}, {{12.0f, 6.0f}, 1, 1.3f},
                         {{-3.7f, 4.6f}, 1, 1.05f},  {{7.7f, -4.5f}, 0, 1.1f},
                         {{2.9f, 7.9f}, 1, 0.8f},    {{-8.0f, -5.6f}, 0, 0.9f}};

struct FenceRun {
  glm::vec2 a, b;
};
// The runs along z = 9 stop at x = -1 and start again at x = 1, which leaves an opening 2 units
// wide. A run needs two different end points, because _fence divides by its length.
const FenceRun FENCE[] = {{{-9, -7}, {-9, 9}}, {{9, -7}, {9, 9}},   {{-9, 9}, {-1, 9}},
                          {{1, 9}, {9, 9}},    {{-50, 9}, {-9, 9}}, {{9, 9}, {50, 9}}};

const char* const EDGE_PLANTS[3] = {"weed_plant_02", "rock_moss_set_02", "fern_02"};
const char* const FILL_FLOWERS[4] = {"flower_gazania", "flower_empodium", "celandine_01",
                                     "dandelion_01"};
const char* const LAWN_FLOWERS[3] = {"celandine_01", "dandelion_01", "flower_empodium"};

float uni(eng::Rng& r, float a, float b) {
  return float(r.randf_range(a, b));
}

// The count must not be zero, since it is the divisor; callers skip models with an empty variant
// list first.
int variant_of(eng::Rng& r, size_t count) {
  return int(r.next_u32() % uint32_t(count));
}

// The corner moves out by the margin and the size grows by twice as much, so all four sides gain
// the same.
GrassMask grown(const GroundRect& r, float by) {
  return {r.x - by, r.z - by, r.w + 2 * by, r.d + 2 * by};
}

}  // namespace

// Makes a material on first request and returns the same shared object afterwards, so changing it
// affects every user of that key. An unknown key gives null and is not stored.
eng::MaterialPtr Backyard::material(const std::string& key) {
  auto it = _mats.find(key);
  if (it != _mats.end()) return it->second;
  for (const auto& row : MATS) {
    if (key != row.key) continue;
    auto m = std::make_shared<eng::StandardMaterial>();
    m->albedo = glm::vec4(row.tint, 1.0f);
    m->roughness = row.rough;
    m->metallic = row.metallic;
    m->specular = row.specular;
    if (row.tex) {
      m->albedo_texture = SceneryTextures::by_name(row.tex);
      // Without its texture the material stays a plain tint and the triplanar settings are left
      // alone.
      if (m->albedo_texture) {
        m->triplanar = true;
        m->triplanar_world = true;
        m->uv_scale = glm::vec3(row.scale);
      }
    }
    _mats[key] = m;
    return m;
  }
  return nullptr;
}

// The root is made first because later steps attach children to it. Steps that call _box, _tri or
// _prim belong before _commit_boxes, or their shapes stay in the batches without a mesh. The
// circles pointer is used unchecked and must be set before this call.
eng::Node3D* Backyard::build(eng::Node* parent) {
  root = parent->make_child<eng::Node3D>("Backyard");
  _house();
  _deck();
  _fence();
  _beds();
  _path();
  _pond();
  _commit_boxes();
  _trees();
  _props();
  _lawn_flowers();
  return root;
}

void Backyard::_box(const std::string& mat, glm::vec3 size, glm::vec3 centre, float yaw,
                    float tilt_x) {
  glm::mat4 r = glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0));
  // The tilt is multiplied on the right, so it acts first, about the box's own x axis, and the yaw
  // then turns the tilted box.
  if (tilt_x != 0.0f) r = r * glm::rotate(glm::mat4(1.0f), tilt_x, glm::vec3(1, 0, 0));
  _batches[mat].boxes.add(size, centre, glm::mat3(r));
}

// Adds a triangle that shows from both sides. The points must not lie on one line, or the normal
// has zero length and cannot be normalized.
void Backyard::_tri(const std::string& mat, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  Batch& bt = _batches[mat];
  bt.has_tris = true;
  // Clockwise faces: the outward normal of (a, b, c) is (c - a) x (b - a); the second copy
  // runs the other way round with the opposite normal.
  glm::vec3 n = glm::normalize(glm::cross(c - a, b - a));
  bt.tris.set_uv({0.0f, 0.0f});
  bt.tris.set_normal(n);
  for (glm::vec3 p : {a, b, c}) bt.tris.add_vertex(p);
  bt.tris.set_normal(-n);
  for (glm::vec3 p : {a, c, b}) bt.tris.add_vertex(p);
}

void Backyard::_prim(const std::string& mat, const eng::SurfaceArrays& arr, const glm::mat4& xf) {
  Batch& bt = _batches[mat];
  bt.has_tris = true;
  // The batch collects loose triangles, so indexed shapes are expanded before they are appended.
  eng::SurfaceArrays a = arr.unindexed().transformed(xf);
  a.tangents.clear();
  a.colors.clear();
  // Gives a shape without matching texture coordinates one zero pair per vertex, to keep the
  // arrays the same length.
  if (a.uvs.size() != a.positions.size()) a.uvs.assign(a.positions.size(), glm::vec2(0.0f));
  bt.tris.append(a);
}

void Backyard::_house() {
  _box("plaster", {16.0f, 3.2f, 8.0f}, {0.0f, 1.6f, -11.0f});
  _box("brick", {16.04f, 0.55f, 0.06f}, {0.0f, 0.275f, -6.99f});
  // A tilt of 0.4283 lowers the front edge: half the depth, 2.5285, spans about 2.3 in z and 1.05
  // in height. The slab therefore runs from 3.2 high at z = -6.4 to 5.3 at z = -11, where the
  // mirrored slab meets it.
  _box("roof", {17.0f, 0.16f, 5.057f}, {0.0f, 4.25f, -8.7f}, 0.0f, 0.4283f);
  _box("roof", {17.0f, 0.16f, 5.057f}, {0.0f, 4.25f, -13.3f}, 0.0f, -0.4283f);
  _box("gutter", {17.0f, 0.12f, 0.14f}, {0.0f, 3.18f, -6.38f});
  // These triangles close the two ends between the wall top at 3.2 and the ridge at 5.3; change
  // them together with the roof slabs.
  for (float x : {-8.0f, 8.0f})
    _tri("plaster", {x, 3.2f, -7.0f}, {x, 3.2f, -15.0f}, {x, 5.3f, -11.0f});
  struct Opening {
    float cx, bottom, w, h;
  };
  const Opening openings[] = {{-6.0f, 1.0f, 1.4f, 1.4f},
                              {5.0f, 1.0f, 1.4f, 1.4f},
                              {-1.3f, 0.12f, 1.8f, 2.25f},
                              {2.4f, 1.0f, 1.1f, 1.4f}};
  for (const auto& o : openings) {
    const float cy = o.bottom + o.h / 2.0f;
    // Frame, glass and bar end at z = -6.92, -6.90 and -6.86, each a little further out than the
    // last, so their front faces never share a plane.
    _box("trim", {o.w + 0.16f, o.h + 0.16f, 0.1f}, {o.cx, cy, -6.97f});
    _box("glass", {o.w, o.h, 0.06f}, {o.cx, cy, -6.93f});
    _box("trim", {0.05f, o.h, 0.08f}, {o.cx, cy, -6.9f});
    // An opening that starts near the ground, such as the one at 0.12, gets no sill.
    if (o.bottom > 0.5f) _box("trim", {o.w + 0.3f, 0.06f, 0.22f}, {o.cx, o.bottom - 0.05f, -6.88f});
  }
  segments.push_back({{-8.0f, -6.95f}, {8.0f, -6.95f}});
  grass_masks.push_back({-9.0f, -16.0f, 18.0f, 9.0f});
}

void Backyard::_deck() {
  const float cx = DECK.x + DECK.w / 2.0f, cz = DECK.z + DECK.d / 2.0f;
  _box("deck", {DECK.w, DECK_H, DECK.d}, {cx, DECK_H / 2.0f, cz});
  // The strip's width and height are fixed numbers and do not follow DECK.
  _box("deck_edge", {8.04f, 0.05f, 0.06f}, {cx, 0.09f, DECK.z + DECK.d});
  grass_masks.push_back(grown(DECK, 0.05f));
}

void Backyard::_fence() {
  for (const auto& run : FENCE) {
    glm::vec2 v = run.b - run.a;
    const float len = glm::length(v);
    const glm::vec2 d = v / len;
    // Turns a box's local z axis onto the run, so box depth is measured along the fence. A run
    // towards +x has d = (1, 0) and a yaw of a quarter turn.
    const float yaw = std::atan2(d.x, d.y);
    // The small addition keeps a length that is an exact multiple of 0.15 from losing a picket to
    // rounding. A 16-unit run gets 106 pickets, each 0.13 wide with a gap of 0.02.
    const int pickets = int(std::floor(len / 0.15f + 1e-4f));
    for (int i = 0; i < pickets; ++i) {
      glm::vec2 p = run.a + d * (0.075f + 0.15f * float(i));
      const float h = (i % 2 == 0) ? 1.59f : 1.55f;
      _box("fence", {0.02f, h, 0.13f}, {p.x, h / 2.0f, p.y}, yaw);
    }
    // A 16-unit run gets 9 posts, at 0, 2 and so on to 16. A 41-unit run gets 21, the last one a
    // unit short of its end.
    const int posts = int(std::floor(len / 2.0f)) + 1;
    for (int i = 0; i < posts; ++i) {
      glm::vec2 p = run.a + d * std::min(2.0f * float(i), len);
      _box("post", {0.1f, 1.7f, 0.1f}, {p.x, 0.85f, p.y});
    }
    const glm::vec2 mid = (run.a + run.b) / 2.0f;
    for (float y : {0.35f, 1.25f}) _box("post", {0.05f, 0.08f, len}, {mid.x, y, mid.y}, yaw);
    segments.push_back({run.a, run.b});
  }
}

void Backyard::_beds() {
  for (const auto& b : BEDS) {
    const float x0 = b.x, z0 = b.z, x1 = b.x + b.w, z1 = b.z + b.d;
    const float cx = (x0 + x1) / 2.0f, cz = (z0 + z1) / 2.0f, hy = BED_H / 2.0f;
    _box("soil", {b.w - 0.1f, 0.25f, b.d - 0.1f}, {cx, 0.125f, cz});
    _box("bed", {b.w, BED_H, 0.06f}, {cx, hy, z0});
    _box("bed", {b.w, BED_H, 0.06f}, {cx, hy, z1});
    _box("bed", {0.06f, BED_H, b.d}, {x0, hy, cz});
    _box("bed", {0.06f, BED_H, b.d}, {x1, hy, cz});
    const glm::vec2 c[4] = {{x0, z0}, {x1, z0}, {x1, z1}, {x0, z1}};
    // The remainder joins the last corner back to the first, closing the outline.
    for (int i = 0; i < 4; ++i) segments.push_back({c[i], c[(i + 1) % 4]});
    grass_masks.push_back(grown(b, 0.05f));
  }
}

void Backyard::_path() {
  eng::Rng rng(77);
  for (int k = 0;; ++k) {
    const float z = -3.7f + 0.85f * float(k);
    // The slabs start at z = -3.7 and the last is at 8.2, which makes 15; the next would be at
    // 9.05.
    if (z >= 8.7f) break;
    const float yaw = uni(rng, -0.12f, 0.12f);
    _box("paving", {0.62f, 0.04f, 0.46f}, {0.35f * std::sin(0.45f * z), 0.02f, z}, yaw);
  }
}

void Backyard::_pond() {
  const glm::vec3 c(POND.x, 0.0f, POND.y);
  _prim("pond_mud", eng::cylinder_arrays(1.18f * POND_R, 1.18f * POND_R, 0.02f, 32, 1),
        glm::translate(glm::mat4(1.0f), c + glm::vec3(0, 0.004f, 0)));

  _noise = SceneryTextures::noise(0);
  auto water = std::make_shared<eng::ShaderMaterial>("water");
  water->set_param("noise_tex", _noise);
  auto* wm = root->make_child<eng::MeshInstance3D>("PondWater");
  wm->mesh = eng::make_mesh(eng::plane_arrays(glm::vec2(2.0f * POND_R)), water);
  wm->cast_shadow = false;
  wm->set_position(c + glm::vec3(0, 0.03f, 0));

  eng::Rng rng(41);
  const auto pad_arr = eng::cylinder_arrays(1.0f, 1.0f, 0.006f, 14, 1);
  const auto flower_arr = eng::sphere_arrays(0.045f, 0.05f, 8, 4);
  for (int i = 0; i < 7; ++i) {
    const float a = uni(rng, 0.0f, eng::TAU);
    const float dist = uni(rng, 0.2f, 0.7f * POND_R);
    const float pr = uni(rng, 0.11f, 0.18f);
    const float yaw = uni(rng, 0.0f, eng::TAU);
    glm::vec3 p = c + glm::vec3(std::cos(a) * dist, 0.036f, std::sin(a) * dist);
    // Read from right to left: scale, spin, then move. The y scale stays 1, so pads of every
    // radius keep the same thickness.
    glm::mat4 xf = glm::translate(glm::mat4(1.0f), p) *
                   glm::rotate(glm::mat4(1.0f), yaw, glm::vec3(0, 1, 0)) *
                   glm::scale(glm::mat4(1.0f), glm::vec3(pr, 1.0f, pr));
    _prim("lily", pad_arr, xf);
    // Pads 0, 3 and 6 carry a flower.
    if (i % 3 == 0)
      _prim("lily_flower", flower_arr,
            glm::translate(glm::mat4(1.0f), p + glm::vec3(0, 0.025f, 0)));
  }

  ScatterGroups plants;
  for (int i = 0; i < 22; ++i) {
    // The even step is about 0.286 radians and the jitter at most 0.08 either way, so neighbours
    // keep their order around the rim.
    const float a = eng::TAU * float(i) / 22.0f + uni(rng, -0.08f, 0.08f);
    const float dist = POND_R + uni(rng, 0.0f, 0.3f);
    const char* id = EDGE_PLANTS[i % 3];
    const auto& vars = Models::variants(id);
    if (vars.empty()) continue;
    // This draw happens for all three kinds and is replaced for two of them. Removing it would
    // shift the random sequence and move the plants that follow.
    float s = uni(rng, 0.9f, 1.3f);
    if (i % 3 == 1)
      s = uni(rng, 0.08f, 0.14f);
    else if (i % 3 == 2)
      s = uni(rng, 0.45f, 0.7f);
    const int v = variant_of(rng, vars.size());
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const glm::vec2 dir(std::cos(a), std::sin(a));
    const glm::vec2 p = POND + dir * dist;
    plants.add(id, v, ScatterGroups::placement({p.x, 0.0f, p.y}, yaw, s));
    if (i % 2 == 0) {
      // Every second plant that was placed also records a flower spot, half a unit further from
      // the centre.
      const glm::vec2 spot = POND + dir * (dist + 0.5f);
      flower_spots.emplace_back(spot.x, 0.0f, spot.y);
    }
  }
  plants.flush(root, false, PLANT_RANGE);

  circles->push_back({POND, 0.98f * POND_R});
  const float side = 2.3f * POND_R;
  // The square reaches 1.15 radii from the centre on each side, so it covers the whole water
  // plane.
  grass_masks.push_back({POND.x - side / 2.0f, POND.y - side / 2.0f, side, side});
}

void Backyard::_commit_boxes() {
  for (auto& [key, batch] : _batches) {
    // Triangles are passed in only when something added them; a batch that yields no mesh makes no
    // node.
    eng::MeshPtr mesh = batch.boxes.commit(batch.has_tris ? &batch.tris : nullptr);
    if (!mesh) continue;
    auto* mi = root->make_child<eng::MeshInstance3D>("Static_" + key);
    mi->mesh = mesh;
    mi->material_override = material(key);
  }
  // Empties the batches so that a later build does not add these shapes again.
  _batches.clear();
}

void Backyard::_trees() {
  for (const auto& t : TREES) {
    Trees::place(root, {t.p.x, 0.0f, t.p.y}, t.variant, t.scale);
    // The circle grows with the tree: a scale of 1.4 gives a radius of 0.42.
    circles->push_back({t.p, 0.3f * t.scale});
  }
}

// Places a model, settles it at the target and records a circle around the footprint that comes
// back. A 2 by 1 footprint gives a radius of 0.9, from its longer side. If the model cannot be
// placed, no circle is recorded either.
void Backyard::_prop(const char* id, glm::vec2 target, float yaw, float floor, float scale) {
  eng::Node3D* n = Models::place_whole(root, id, {target.x, floor, target.y}, yaw, scale);
  if (!n) return;
  GroundRect r = Footprint::settle(n, target, floor);
  circles->push_back({{r.x + r.w / 2.0f, r.z + r.d / 2.0f}, 0.45f * std::max(r.w, r.d)});
}

void Backyard::_props() {
  _prop("outdoor_table_chair_set_01", {-3.25f, -5.65f}, 0.3f, DECK_H, 1.0f);
  _prop("planter_pot_clay", {-4.1f, -6.6f}, 0.0f, DECK_H, 1.3f);
  _prop("planter_pot_clay", {3.1f, -6.6f}, 0.0f, DECK_H, 1.3f);
  _prop("planter_box_01", {6.0f, -6.6f}, 0.0f, 0.0f, 1.0f);
  _prop("painted_wooden_bench", {8.45f, -2.2f}, -eng::PI / 2.0f, 0.0f, 1.0f);
  _prop("garden_gnome", {-6.6f, 1.6f}, 1.1f, 0.0f, 1.0f);
  _prop("watering_can_metal_01", {-6.75f, -1.3f}, 0.6f, 0.0f, 1.0f);
  _flower_fill(-8.5f, -7.1f, -2.9f, 4.9f, BED_H, 40);
  _flower_fill(4.3f, 8.3f, 6.7f, 8.1f, BED_H, 24);
  // This area is centred on the planter box at (6.0, -6.6), so the two must move together.
  _flower_fill(5.55f, 6.45f, -6.78f, -6.42f, 0.36f, 4);
}

void Backyard::_flower_fill(float x0, float x1, float z0, float z1, float h, int count) {
  // Each area gets its own repeatable seed from its corner: -8.5 and -2.9 give -870.3, cut to
  // -870. The step through a signed integer matters, because converting a negative double straight
  // to unsigned is undefined.
  eng::Rng rng(uint64_t(int64_t(std::trunc(100.0 * double(x0) + 7.0 * double(z0)))));
  ScatterGroups flowers;
  for (int i = 0; i < count; ++i) {
    const char* id = FILL_FLOWERS[i % 4];
    const auto& vars = Models::variants(id);
    if (vars.empty()) continue;
    const int v = variant_of(rng, vars.size());
    const float x = uni(rng, x0, x1);
    const float z = uni(rng, z0, z1);
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const float s = uni(rng, 1.2f, 1.6f);
    flowers.add(id, v, ScatterGroups::placement({x, h, z}, yaw, s));
    flower_spots.emplace_back(x, h, z);
  }
  flowers.flush(root, false, PLANT_RANGE);
}

void Backyard::_lawn_flowers() {
  eng::Rng rng(9);
  ScatterGroups flowers;
  for (int i = 0; i < 26; ++i) {
    // The position is drawn before the model is looked up, so a missing model still uses two
    // numbers here, whereas _flower_fill skips it before drawing any.
    const float x = uni(rng, -7.5f, 7.5f);
    const float z = uni(rng, -3.5f, 8.5f);
    const char* id = LAWN_FLOWERS[i % 3];
    const auto& vars = Models::variants(id);
    if (vars.empty()) continue;
    const int v = variant_of(rng, vars.size());
    const float yaw = uni(rng, 0.0f, eng::TAU);
    const float s = uni(rng, 0.6f, 0.9f);
    flowers.add(id, v, ScatterGroups::placement({x, 0.0f, z}, yaw, s));
    flower_spots.emplace_back(x, 0.0f, z);
  }
  flowers.flush(root, false, LAWN_RANGE);
}

}  // namespace glim
