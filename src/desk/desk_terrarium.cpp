// The terrarium on the desk: its shell, built once, and the contents of the terrarium shown.
#include <algorithm>
#include <cmath>

#include "art/box_batch.h"
#include "art/decor_nodes.h"
#include "art/tank_creature.h"
#include "desk/desk_scene.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/log.h"
#include "engine/render/image_gen.h"
#include "engine/render/multimesh.h"
#include "engine/render/primitives.h"
#include "state/bug_db.h"
#include "state/decor_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float PANE = 0.003f;
constexpr float DROPPING_R = 0.006f;

// The panes stand on the base slab: they start at y = FRAME and end at T_SIZE.y, so the glass is
// one FRAME shorter than the shell.
float glass_h() {
  return DeskScene::T_SIZE.y - DeskScene::FRAME;
}
float glass_cy() {
  return DeskScene::FRAME + glass_h() / 2;
}

}  // namespace

// ==== shell ====

void DeskScene::_build_terrarium_shell() {
  // Everything in the shell is placed from the centre of its footprint at ground level: x and z
  // run from minus half to plus half, y from 0 upward.
  const float w = T_SIZE.x, h = T_SIZE.y, d = T_SIZE.z;

  BoxBatch frame;
  frame.add({w, FRAME, d}, {0.0f, FRAME / 2, 0.0f});
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) frame.add({FRAME, h, FRAME}, {sx * w / 2, h / 2, sz * d / 2});
  for (float sz : {-1.0f, 1.0f}) frame.add({w, FRAME, FRAME}, {0.0f, h, sz * d / 2});
  for (float sx : {-1.0f, 1.0f}) frame.add({FRAME, FRAME, d}, {sx * w / 2, h, 0.0f});
  auto metal = std::make_shared<eng::StandardMaterial>();
  metal->albedo = {0.06f, 0.06f, 0.06f, 1.0f};
  metal->metallic = 0.7f;
  metal->roughness = 0.35f;
  terr_root->make_child<eng::MeshInstance3D>(frame.commit(), metal)->set_name("Frame");

  // Kept as a member because _apply_substrate swaps the textures on this one material for each
  // terrarium, while the soil mesh stays.
  _soil_mat = std::make_shared<eng::StandardMaterial>();
  _soil_mat->albedo = {0.36f, 0.26f, 0.17f, 1.0f};  // under the substrate's textures
  _soil_mat->roughness = 0.95f;
  _soil_mat->triplanar = true;
  // The soil box is 0.004 narrower than the shell, so its sides lie 0.002 inside the pane centres.
  // The panes reach inward only PANE / 2 = 0.0015, so the two surfaces never share a plane and
  // flicker.
  _soil = _box({w - 0.004f, SOIL_H, d - 0.004f}, {0.0f, FRAME + SOIL_H / 2, 0.0f}, _soil_mat,
               terr_root);
  _soil->set_name("Soil");

  const float gh = glass_h(), cy = glass_cy();
  BoxBatch panes;
  panes.add({w, gh, PANE}, {0.0f, cy, d / 2});
  panes.add({w, gh, PANE}, {0.0f, cy, -d / 2});
  for (float sx : {-1.0f, 1.0f}) panes.add({PANE, gh, d}, {sx * w / 2, cy, 0.0f});
  auto glass = std::make_shared<eng::StandardMaterial>();
  glass->albedo = {0.85f, 0.95f, 0.95f, 0.07f};
  glass->transparency = eng::Transparency::AlphaBlend;
  glass->roughness = 0.03f;
  glass->specular = 1.0f;
  glass->rim = true;
  glass->rim_amount = 0.25f;
  // With culling off both faces of a pane are drawn, so the glass also shows when seen from its
  // inner side.
  glass->cull = eng::CullMode::Disabled;
  auto* g = terr_root->make_child<eng::MeshInstance3D>(panes.commit(), glass);
  g->set_name("Glass");
  g->cast_shadow = false;

  auto lid = std::make_shared<eng::StandardMaterial>();
  lid->albedo = {0.05f, 0.05f, 0.05f, 0.3f};
  lid->transparency = eng::Transparency::AlphaBlend;
  lid->roughness = 0.8f;
  _lid = _box({w, 0.002f, d}, {0.0f, h, 0.0f}, lid, terr_root);
  _lid->set_name("Lid");
  _lid->cast_shadow = false;
  // Only the state at build time is set here; outside view mode the lid starts hidden.
  _lid->set_visible(_mode == "view");

  _heat_mat = std::make_shared<eng::StandardMaterial>();
  _heat_mat->albedo = {0.25f, 0.12f, 0.08f, 1.0f};
  _heat_mat->emission_on = true;
  _heat_mat->emission = {1.0f, 0.4f, 0.12f};
  // Emission is switched on but has no energy, so the strip starts unlit and changing this one
  // number makes it glow.
  _heat_mat->emission_energy = 0.0f;
  _heat_mat->roughness = 0.7f;
  // The strip hangs behind the back pane. Its centre is 0.004 out and its near face 0.0025, while
  // the glass ends at 0.0015, which leaves a gap of 0.001.
  _heat_strip = _box({w / 2, 0.028f, PANE}, {0.0f, FRAME + SOIL_H + 0.02f, -d / 2 - 0.004f},
                     _heat_mat, terr_root);
  _heat_strip->set_name("HeatStrip");
  _heat_strip->cast_shadow = false;

  eng::NoiseParams np;
  np.seed = 5;
  np.frequency = 0.012f;
  np.octaves = 5;
  _noise_tex = eng::Texture::from_image(eng::noise_image(512, 384, np));
  _smudge_img = eng::Image(GameState::SMUDGE_W, GameState::SMUDGE_H);
  eng::TextureOptions mask_opt;
  mask_opt.mipmaps = false;
  // Clamping keeps dirt at one edge of the mask from being blended into the opposite edge when the
  // texture is filtered.
  mask_opt.wrap = eng::TextureWrap::Clamp;
  _smudge_tex = eng::Texture::from_image(_smudge_img, mask_opt);
  _smudge_mat = std::make_shared<eng::ShaderMaterial>("shaders/smudge");
  _smudge_mat->set_param("noise_tex", _noise_tex);
  _smudge_mat->set_param("mask_tex", _smudge_tex);
  _smudge_mat->set_param("fog", 0.0f);
  const eng::Rect2 pane = _pane_rect();
  _smudge_pane = terr_root->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::quad_arrays(pane.size)), _smudge_mat);
  _smudge_pane->set_name("Smudge");
  // The quad lies just in front of the outer glass face, at d / 2 + 0.0015. _pane_uv intersects
  // touches with this same plane, so the two offsets must change together.
  _smudge_pane->set_position({0.0f, cy, d / 2 + 0.002f});
  _smudge_pane->cast_shadow = false;
}

// ==== contents ====

void DeskScene::_load_terrarium() {
  // The old nodes are only queued for freeing, so every map and handle onto them is dropped here
  // before new contents are made.
  for (const auto& c : contents->children()) c->queue_free();
  _bugs.clear();
  _bug_order.clear();
  _decor_nodes.clear();
  _dish = nullptr;
  _kind_node = nullptr;
  _droppings = nullptr;
  _sel_decor = -1;

  Terrarium* t = gs()._find_terrarium(_tid);
  if (!t) {
    eng::log_info("[desk] no terrarium " + std::to_string(_tid) + " to show");
    _selected = -1;
    return;
  }
  _apply_substrate(t->substrate);
  // A terrarium saved without a kind is furnished as an insect one.
  const std::string kind = t->kind.empty() ? "insect" : t->kind;
  eng::Node3D* kn = DecorNodes::build_kind(contents, kind, _soil_top(), T_SIZE);
  if (kn && t->backdrop) DecorNodes::build_backdrop(kn, _soil_top(), T_SIZE);
  _kind_node = kn;
  // Must come before the spawning below, because the nodes take their places from the entries that
  // this may move.
  _relax_saved_decor(*t);
  for (const DecorEntry& e : t->decor) _spawn_decor(e);

  auto mm = std::make_shared<eng::MultiMesh>();
  auto dmat = std::make_shared<eng::StandardMaterial>();
  dmat->albedo = {0.06f, 0.045f, 0.03f, 1.0f};
  dmat->roughness = 0.6f;
  mm->mesh = eng::make_mesh(eng::sphere_arrays(DROPPING_R, 0.007f, 8, 4), dmat);
  // All droppings get their random spots once, and none is shown yet. Showing n of them means
  // showing the first n instances, an order _wipe relies on.
  mm->set_instance_count(DROPPINGS);
  for (int i = 0; i < DROPPINGS; ++i) {
    const float x = float(rng.randf_range(-0.18, 0.18));
    const float z = float(rng.randf_range(-0.11, 0.12));
    glm::mat4 m(1.0f);
    m[3] = glm::vec4(x, _soil_top() + 0.001f, z, 1.0f);
    mm->set_instance_transform(i, m);
  }
  mm->set_visible_instance_count(0);
  auto* drops = contents->make_child<eng::MultiMeshInstance3D>(mm);
  drops->set_name("Droppings");
  drops->cast_shadow = false;
  _droppings = drops;
  _smudge_tid = -1;  // the pane shows this terrarium's glass on the next dirt step

  // Must come before the bugs: _spawn_bug builds the list only when there is none, and would
  // otherwise hand out that of the terrarium shown before.
  _refresh_bug_obstacles();
  const std::vector<Bug> bugs = gs().bugs_in(_tid);
  for (const Bug& b : bugs) _spawn_bug(b);
  _selected = bugs.empty() ? -1 : bugs.front().id;
}

void DeskScene::_apply_substrate(const std::string& id) {
  // Without the shell there is no soil material yet, and nothing to dress.
  if (!_soil_mat) return;
  const SubstrateTextures tx = DecorDB::substrate_textures(id);
  auto& loader = eng::ResourceLoader::get();
  _soil_mat->albedo_texture = loader.texture(tx.albedo);
  _soil_mat->normal_texture = loader.texture(tx.normal);
  _soil_mat->uv_scale = glm::vec3(float(tx.scale));
}

// Makes the node for one saved entry and files it under the entry's uid. Returns null, with
// nothing filed, when no node could be made. A node marked as a dish also becomes the one that
// refilling and touches refer to.
eng::Node3D* DeskScene::_spawn_decor(const DecorEntry& entry) {
  eng::Node3D* node = DecorNodes::spawn(contents, entry, _soil_top());
  if (!node) return nullptr;
  if (node->has_meta("dish")) {
    _dish = node;
    const Terrarium* t = gs()._find_terrarium(_tid);
    DecorNodes::set_dish_level(node, t ? t->water : 100.0);
  }
  node->set_meta("uid", entry.uid);
  node->set_meta("item", entry.item);
  _decor_nodes[entry.uid] = node;
  return node;
}

// The rectangle of the smudge pane in terrarium space, 0.005 in from each edge of the glass. Its
// pos is the top left corner although y points up, so a point further down the pane has a y of
// pos.y minus its distance.
eng::Rect2 DeskScene::_pane_rect() {
  const float w = T_SIZE.x - 0.01f, h = glass_h() - 0.01f;
  return {{-w / 2, glass_cy() + h / 2}, {w, h}};
}

// The floor area open to decor, centred on the origin and DECOR_MARGIN in from each wall. Its
// second axis is the terrarium's z.
GroundRect DeskScene::_bounds() {
  const float w = T_SIZE.x - 2 * DECOR_MARGIN, d = T_SIZE.z - 2 * DECOR_MARGIN;
  return {-w / 2, -d / 2, w, d};
}

// Footprints of the saved decor, all marked as fixed. Leaving out skip_uid lets an item be tested
// against the rest without meeting itself; the list is empty when the terrarium is not found.
std::vector<FootprintItem> DeskScene::_decor_items(int64_t skip_uid) const {
  std::vector<FootprintItem> out;
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (!t) return out;
  for (const DecorEntry& e : t->decor) {
    if (e.uid == skip_uid) continue;
    FootprintItem it;
    it.uid = e.uid;
    it.p = {float(e.x), float(e.z)};
    it.r = float(DecorDB::radius(e.item));
    it.fixed = true;
    out.push_back(std::move(it));
  }
  return out;
}

void DeskScene::_relax_saved_decor(Terrarium& t) {
  std::vector<FootprintItem> items;
  for (size_t i = 0; i < t.decor.size(); ++i) {
    FootprintItem it;
    it.p = {float(t.decor[i].x), float(t.decor[i].z)};
    it.r = float(DecorDB::radius(t.decor[i].item));
    it.uid = t.decor[i].uid;
    // The index travels with the item so that its result finds the right entry again. It must stay
    // a size_t, since the any_cast below throws on another type.
    it.data = i;
    items.push_back(std::move(it));
  }
  // Decor without overlaps is left exactly as saved, and nothing is written.
  if (!Footprint::any_overlap(items)) return;
  (void)Footprint::relax(items, _bounds(), RELAX_PASSES);
  for (const FootprintItem& it : items) {
    DecorEntry& e = t.decor[std::any_cast<size_t>(it.data)];
    e.x = it.p.x;
    e.z = it.p.y;
  }
  (void)gs().save();
}

std::vector<ObstacleCircle> DeskScene::_bug_obstacles() const {
  std::vector<ObstacleCircle> out;
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (!t) return out;
  for (const DecorEntry& e : t->decor) {
    const DecorItemRow* row = DecorDB::item(e.item);
    const bool solid = row && row->solid;
    // Items that are not solid, or have no row in the table, count with a radius scaled by
    // SOFT_OBSTACLE.
    const float r = float(DecorDB::radius(e.item)) * (solid ? 1.0f : SOFT_OBSTACLE);
    out.push_back({{float(e.x), float(e.z)}, r, solid});
  }
  for (const ObstacleCircle& c : DecorNodes::kind_obstacles(t->kind)) out.push_back(c);
  return out;
}

void DeskScene::_refresh_bug_obstacles() {
  // The list is never edited in place but replaced as a whole. A bug still holding the former one
  // keeps valid data until it is handed the new pointer.
  _obstacles = std::make_shared<const std::vector<ObstacleCircle>>(_bug_obstacles());
  for (auto& [id, w] : _bugs)
    if (Bug3D* b = w.get()) b->obstacles = _obstacles;
}

float DeskScene::_stage_scale(const Bug3D& node, const Bug& record) const {
  return float(BugDB::desk_scale(node.type, node.stage, record.growth));
}

// Null for an unknown id and also when the stored handle yields no node, so callers test the
// result.
Bug3D* DeskScene::bug(int64_t id) const {
  auto it = _bugs.find(id);
  return it == _bugs.end() ? nullptr : it->second.get();
}

// Places a bug at the given point, or at a random one, then moves it clear of obstacles and, if
// dormant, of the other bugs. It is registered last, so the loop over _bug_order never compares it
// with itself.
Bug3D* DeskScene::_spawn_bug(const Bug& record, std::optional<glm::vec3> at) {
  if (!_obstacles) _refresh_bug_obstacles();
  auto owned = std::make_unique<Bug3D>("Bug" + std::to_string(record.id));
  Bug3D* b = owned.get();
  TankCreature::configure(*b, record, T_SIZE, _soil_top());
  b->obstacles = _obstacles;
  b->set_position(at ? b->clamp_point(*at) : b->random_point());
  contents->add_child(std::move(owned));

  const glm::vec3 p0 = b->position();
  const GroundPoint q =
      Footprint::push_out({p0.x, p0.z}, b->radius(),
                          _obstacles ? std::span<const ObstacleCircle>(*_obstacles)
                                     : std::span<const ObstacleCircle>());
  // Being pushed out of an obstacle can carry the point past a wall, so it is clamped once more.
  // The height stays as it was.
  b->set_position(b->clamp_point({q.x, p0.y, q.y}));
  b->_avoid_obstacles();
  if (b->dormant()) {
    // Eggs and pupae never move by themselves: lay them clear of the others.
    for (int64_t other_id : _bug_order) {
      Bug3D* o = bug(other_id);
      if (!o) continue;
      const glm::vec3 p = b->position(), op = o->position();
      glm::vec2 dv(p.x - op.x, p.z - op.z);
      const float need = b->radius() + o->radius();
      const float dist = glm::length(dv);
      if (dist >= need) continue;
      // Two bugs on the same spot give no direction and would divide by zero, so the new one goes
      // along +x. Otherwise, with need 0.05 and a distance of 0.03, it moves 0.02 further out
      // along the line between them.
      dv = dist > 1e-6f ? dv / dist : glm::vec2(1.0f, 0.0f);
      b->set_position(b->clamp_point({op.x + dv.x * need, p.y, op.z + dv.y * need}));
    }
    b->_avoid_obstacles();
  }
  _bugs[record.id] = b;
  _bug_order.push_back(record.id);
  return b;
}

void DeskScene::_switch(int step) {
  const auto& list = gs().data.terrariums;
  const int n = int(list.size());
  if (n == 0) return;
  // If the current id is not in the list, stepping starts from the first terrarium.
  int idx = 0;
  for (int i = 0; i < n; ++i)
    if (list[size_t(i)].id == _tid) idx = i;
  // The remainder of a negative number is negative in C++, hence the second step: with n = 3, idx
  // = 0 and step = -1 it is -1, then 2, the last terrarium.
  const int next = ((idx + step) % n + n) % n;
  _tid = list[size_t(next)].id;
  (void)gs().set_active(_tid);
  _load_terrarium();
  _refresh_info(true);
}

}  // namespace glim
