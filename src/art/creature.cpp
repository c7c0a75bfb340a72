/*
 * Builds a creature when it first enters a scene, and works out the ground circles it covers and
 * the points it may wander to. The build settles the look and the stage values first, because the
 * builders, the bake key and the radius read them. It then fills a detached model, and the bake
 * folds the still parts into a mesh cached by species and look, with a further entry per morph.
 * Shadow and visibility follow the bake, so that they apply to the nodes that remain.
 */
#include "art/creature.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/trigonometric.hpp>
#include <map>
#include <numbers>
#include <span>
#include <unordered_set>

#include "art/creature_mats.h"
#include "engine/core/log.h"
#include "state/bug_db.h"

namespace glim {

namespace {

constexpr float TAU = 2.0f * std::numbers::pi_v<float>;

struct BodyRow {
  float offset;
  float r;
};
// Offsets run along the body's local z at scale 1. A table may hold at most MAX_CIRCLES rows, as
// body_circles() writes them into a fixed array without a check.
constexpr BodyRow SNAKE_BODY[] = {
    {-0.36f, 0.026f}, {-0.18f, 0.03f}, {0.0f, 0.03f}, {0.18f, 0.028f}, {0.36f, 0.02f}};
constexpr BodyRow LIZARD_BODY[] = {
    {-0.075f, 0.03f}, {0.0f, 0.034f}, {0.08f, 0.022f}, {0.14f, 0.014f}, {0.19f, 0.01f}};

// Merged meshes by bake key (and by morph key for recoloured copies), for the whole run.
std::map<std::string, eng::MeshPtr, std::less<>>& baked() {
  static std::map<std::string, eng::MeshPtr, std::less<>> table;
  return table;
}

bool is_long_body(const std::string& type) {
  return type == "snake" || type == "lizard";
}

// One square of unit side for every blob shadow, sized by its node's scale: shadows of one
// mesh and material draw together in one instanced draw.
const eng::MeshPtr& shadow_mesh() {
  static eng::MeshPtr m = eng::Mesh::from_arrays(CreatureShapes::quad_arrays({1.0f, 1.0f}));
  return m;
}

// Appends `src` moved by m to `dst` (indices offset, normals by the inverse transpose).
void append_moved(eng::SurfaceArrays& dst, const eng::SurfaceArrays& src, const glm::mat4& m) {
  eng::SurfaceArrays moved = src.transformed(m);
  // The merged surface is indexed, so a source without indices gets 0, 1, 2 and so on.
  if (!moved.indexed()) {
    moved.indices.resize(moved.positions.size());
    for (uint32_t i = 0; i < moved.indices.size(); ++i) moved.indices[i] = i;
  }
  // Taken before the vertices are appended: with 8 already in dst, source index 2 becomes 10.
  const uint32_t base = uint32_t(dst.positions.size());
  auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  add(dst.positions, moved.positions);
  add(dst.normals, moved.normals);
  add(dst.tangents, moved.tangents);
  add(dst.uvs, moved.uvs);
  for (uint32_t i : moved.indices) dst.indices.push_back(base + i);
}

}  // namespace

Bug3D::Bug3D(std::string name) : eng::Node3D(std::move(name)) {}

Bug3D::~Bug3D() = default;

// Both branches meet at z = -0.235, which gives -0.365 either way, so the profile has no gap; a
// new SNAKE_HEAD needs a new -0.365 too. Behind that point lengths grow by 1.495, which puts z = 0
// at about -0.014.
float Bug3D::_snake_z(float z) {
  if (z < -0.235f) return z + SNAKE_HEAD;
  return -0.365f + (z + 0.235f) * 1.495f;
}

// The stage enters only through _look, so the key is right only once _build() has set that. An ant
// with an empty look gives "ant/".
std::string Bug3D::bake_key() const {
  return type + "/" + _look;
}

eng::MeshPtr Bug3D::baked_mesh(const std::string& key) {
  auto it = baked().find(key);
  return it == baked().end() ? nullptr : it->second;
}

// Before the build _stage_r is -1 and the radius is looked up instead. Only the x scale counts, so
// the node is taken to be scaled evenly.
float Bug3D::radius() const {
  const float r = _stage_r >= 0.0f ? _stage_r : float(BugDB::stage_radius(type, stage));
  return r * scale().x;
}

int Bug3D::body_circles(std::array<BodyCircle, MAX_CIRCLES>& out) const {
  const glm::vec3 p = position();
  if (_long_body()) {
    const float yaw = rotation().y;
    const float s = scale().x;
    // Local +z turned by the yaw, as (x, z). At yaw 0 and scale 2 the snake's first circle lies
    // 0.72 towards -z with radius 0.052.
    const glm::vec2 axis = glm::vec2(std::sin(yaw), std::cos(yaw)) * s;
    const std::span<const BodyRow> rows = type == "snake" ? std::span<const BodyRow>(SNAKE_BODY)
                                                          : std::span<const BodyRow>(LIZARD_BODY);
    for (size_t i = 0; i < rows.size(); ++i)
      out[i] = {glm::vec2(p.x, p.z) + axis * rows[i].offset, rows[i].r * s};
    return int(rows.size());
  }
  out[0] = {glm::vec2(p.x, p.z), radius()};
  return 1;
}

std::vector<BodyCircle> Bug3D::body_circles() const {
  std::array<BodyCircle, MAX_CIRCLES> c;
  const int n = body_circles(c);
  return {c.begin(), c.begin() + n};
}

bool Bug3D::dormant() const {
  return BugDB::dormant(stage);
}

bool Bug3D::flying() const {
  // The height is that of the model above its own node, so a flyer whose model rests on the ground
  // does not count as flying.
  return _fly && _model && _model->position().y > 0.02f;
}

void Bug3D::_clamp_body() {
  if (!_long_body() || area_radius > 0.0f) return;
  const glm::vec2 half = area_size * 0.5f;
  glm::vec2 shift(0.0f);
  // Each side keeps the largest push any circle asks for, so the body moves once as a whole. With
  // half = 1, a circle at x = -1.1 with radius 0.03 asks for -1 + 0.03 + 1.1 = 0.13.
  for (const BodyCircle& b : body_circles()) {
    const glm::vec2 p = b.c - glm::vec2(area_center.x, area_center.z);
    for (int axis = 0; axis < 2; ++axis) {
      if (p[axis] - b.r < -half[axis])
        shift[axis] = std::max(shift[axis], -half[axis] + b.r - p[axis]);
      if (p[axis] + b.r > half[axis])
        shift[axis] = std::min(shift[axis], half[axis] - b.r - p[axis]);
    }
  }
  set_position(position() + glm::vec3(shift.x, 0.0f, shift.y));
}

glm::vec3 Bug3D::random_point() {
  if (area_radius > 0.0f) {
    const float a = TAU * float(rng.randf());
    // The square root spreads points evenly over the disc: a draw of 0.25 gives half the radius,
    // and that inner disc holds a quarter of the area.
    const float d = std::sqrt(float(rng.randf())) * area_radius;
    return area_center + glm::vec3(std::cos(a) * d, 0.0f, std::sin(a) * d);
  }
  const float x = (float(rng.randf()) - 0.5f) * area_size.x;
  const float z = (float(rng.randf()) - 0.5f) * area_size.y;
  return area_center + glm::vec3(x, 0.0f, z);
}

glm::vec3 Bug3D::clamp_point(glm::vec3 p) const {
  glm::vec3 d = p - area_center;
  // The height of p is dropped: the result lies at the height of area_center.
  d.y = 0.0f;
  if (area_radius > 0.0f) {
    const float len = glm::length(d);
    if (len > area_radius) d *= area_radius / len;
  } else {
    d.x = std::clamp(d.x, -area_size.x * 0.5f, area_size.x * 0.5f);
    d.z = std::clamp(d.z, -area_size.y * 0.5f, area_size.y * 0.5f);
  }
  return area_center + d;
}

// Takes the first of up to six random points that push_out() leaves where it is for this radius.
// If all six are moved, the last one stays as the target.
void Bug3D::_new_target() {
  const float r = radius();
  for (int i = 0; i < 6; ++i) {
    target = random_point();
    if (!obstacles || obstacles->empty()) return;
    const GroundPoint g{target.x, target.z};
    if (Footprint::push_out(g, r, *obstacles) == g) return;
  }
}

void Bug3D::on_enter_tree() {
  // A node can enter a tree more than once; the model from the first time is kept.
  if (!_built) _build();
}

void Bug3D::_build() {
  _built = true;
  // 1-3: look, speed, flight.
  _look = BugDB::look(type, stage);
  // Replaces whatever a caller put in speed. A larva ignores its species' speed and gets 0.012 /
  // 0.45, about 0.027, times speed_mul; a nymph keeps 60% of the species' value.
  speed = float(BugDB::info(type).speed) * speed_mul;
  if (stage == Stage::egg || stage == Stage::pupa)
    speed = 0.0f;
  else if (stage == Stage::larva)
    speed = 0.012f * speed_mul / 0.45f;
  else if (stage == Stage::nymph)
    speed *= 0.6f;
  _fly = BugDB::flyer(type) && stage == Stage::adult;
  _stage_r = float(BugDB::stage_radius(type, stage));
  _long = stage == Stage::adult && is_long_body(type) ? 1 : 0;
  // 4: the node's own first draws.
  _t = 10.0f * float(rng.randf());
  // These draws come before the one for the target, so an extra draw here would change the later
  // random values for the same generator state.
  _phase = TAU * float(rng.randf());
  // 5-6: the model, built apart and then put in as the first child.
  auto model = std::make_unique<eng::Node3D>("model");
  // The builders and _bake() reach the model through this pointer while it has no parent. It stays
  // valid when add_child() takes over ownership.
  _model = model.get();
  const std::string key = bake_key();
  // A morph needs both entries: key "ant/" with morph "x" also looks for "ant/#x". Only then may
  // builders leave out the merged parts, since _bake() will find both meshes ready.
  _skip_merged = baked().count(key) && baked().count(morph.empty() ? key : key + "#" + morph);
  if (_look.empty() || _look == "young")
    _build_species();
  else
    _build_stage(_look);
  // This look is the species model without wings. The hinges must leave the model before the bake:
  // clearing the list alone would let their meshes be merged in.
  if (_look == "young") {
    for (auto& w : _wings)
      if (eng::Node3D* h = w.get()) {
        if (eng::Node* p = h->parent()) p->remove_child(h);
      }
    _wings.clear();
  }
  // 7-8.
  _bends = is_long_body(type) || _look == "caterpillar" || _look == "ladybug_larva" ||
           _look == "firefly_larva" || _look == "diving_larva" || _look == "grub" ||
           _look == "grub_small";
  _bake();
  add_child(std::move(model));
  // Children added before entering would otherwise stand ahead of the model.
  move_child(_model, 0);
  // 9-10.
  _build_shadow();
  // Goes by type alone, so young snakes and lizards get the longer range too. It runs after the
  // shadow is made so that the shadow is covered.
  _apply_visibility(this, type == "lizard" || type == "snake" ? VIS_END_BIG : VIS_END);
  // 11.
  _new_target();
}

void Bug3D::_build_species() {
  using Builder = void (Bug3D::*)();
  static const std::map<std::string, Builder, std::less<>> builders{
      {"butterfly", &Bug3D::_build_butterfly},
      {"ant", &Bug3D::_build_ant},
      {"lizard", &Bug3D::_build_lizard},
      {"snake", &Bug3D::_build_snake},
      {"bee", &Bug3D::_build_bee},
      {"grasshopper", &Bug3D::_build_grasshopper},
      {"snail", &Bug3D::_build_snail},
      {"dragonfly", &Bug3D::_build_dragonfly},
      {"firefly", &Bug3D::_build_firefly},
      {"stag_beetle", &Bug3D::_build_stag_beetle},
      {"mantis", &Bug3D::_build_mantis},
      {"woodlouse", &Bug3D::_build_woodlouse},
      {"diving_beetle", &Bug3D::_build_diving_beetle},
  };
  // The ladybug has no row of its own: it and any unknown type take the fallback.
  auto it = builders.find(type);
  (this->*(it == builders.end() ? &Bug3D::_build_ladybug : it->second))();
}

void Bug3D::_bake() {
  // 1: every mesh node below the model, parents before children, except the wing cases and
  // whatever hangs from a wing hinge or an animated node.
  std::unordered_set<const eng::Node*> apart;
  for (const Handles* list : {&_wings, &_anim})
    for (auto& h : *list)
      if (h) apart.insert(h.get());
  const eng::MaterialPtr elytra = CreatureMats::mat("elytra");
  std::vector<std::pair<eng::MeshInstance3D*, glm::mat4>> parts;
  // Matrices start at identity on _model, so merged vertices are in the model's space and follow
  // it when it moves. A node kept apart is skipped with its whole subtree, while below an elytra
  // mesh the walk goes on.
  std::function<void(eng::Node*, const glm::mat4&)> walk = [&](eng::Node* n, const glm::mat4& up) {
    for (const auto& c : n->children()) {
      if (apart.count(c.get())) continue;
      auto* n3 = dynamic_cast<eng::Node3D*>(c.get());
      const glm::mat4 m = n3 ? up * n3->transform() : up;
      auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get());
      if (mi && mi->mesh && mi->material_override != elytra) parts.emplace_back(mi, m);
      walk(c.get(), m);
    }
  };
  walk(_model, glm::mat4(1.0f));
  // 2-3.
  _legs.clear();
  const std::string key = bake_key();
  const std::string mkey = morph.empty() ? key : key + "#" + morph;
  // 4: one surface per material, in order of first use.
  auto& table = baked();
  if (!table.count(key)) {
    std::vector<std::pair<eng::MaterialPtr, eng::SurfaceArrays>> groups;
    for (auto& [mi, m] : parts) {
      eng::MaterialPtr mat = mi->surface_material(0);
      auto g = std::find_if(groups.begin(), groups.end(), [&](auto& x) { return x.first == mat; });
      if (g == groups.end()) {
        groups.emplace_back(mat, eng::SurfaceArrays{});
        // emplace_back() may move the storage and leave g dangling, so it is taken again.
        g = groups.end() - 1;
      }
      append_moved(g->second, mi->mesh->surface_arrays(0), m);
    }
    auto mesh = std::make_shared<eng::Mesh>();
    for (auto& [mat, arrays] : groups) mesh->add_surface(std::move(arrays), mat);
    table.emplace(key, mesh);
  }
  // 5: the recoloured copy.
  if (!table.count(mkey)) {
    // Recolouring works on a duplicate because the plain mesh is shared by creatures without a
    // morph. With an empty morph mkey equals key, which is already in the table, so no copy is
    // made.
    eng::MeshPtr copy = table[key]->duplicate();
    for (int i = 0; i < copy->surface_count(); ++i)
      copy->set_surface_material(i, CreatureMats::morph_material(copy->surface_material(i), morph));
    table.emplace(mkey, copy);
  }
  // 6: free the merged parts, then the pivots they leave empty.
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)  // children before their parents
    if (eng::Node* p = it->first->parent()) p->remove_child(it->first);
  // Runs backwards because a removal shifts the children after it. Only direct children of the
  // model are looked at.
  for (size_t i = _model->child_count(); i-- > 0;) {
    eng::Node* c = _model->child(i);
    if (c->child_count() == 0 && !dynamic_cast<eng::MeshInstance3D*>(c)) _model->remove_child(c);
  }
  // 7.
  _baked_mi = _model->make_child<eng::MeshInstance3D>(table[mkey]);
  _baked_mi->set_name("baked");
  // 8-9: the parts kept apart take the morph too; nothing casts a real shadow.
  std::function<void(eng::Node*)> finish = [&](eng::Node* n) {
    for (const auto& c : n->children()) {
      if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get())) {
        mi->cast_shadow = false;
        // The baked mesh got its morph materials through mkey. The others change only now, because
        // the walk above tells elytra by comparing with the plain material.
        if (mi != _baked_mi && !morph.empty() && mi->material_override)
          mi->material_override = CreatureMats::morph_material(mi->material_override, morph);
      }
      finish(c.get());
    }
  };
  finish(_model);
}

void Bug3D::_build_shadow() {
  // An adult without a positive shadow width gets 0.07; other stages get 3.2 times their radius,
  // so 0.02 gives 0.064.
  float s = 0.0f;
  if (stage == Stage::adult) {
    s = float(BugDB::info(type).shadow);
    if (s <= 0.0f) s = 0.07f;
  } else {
    s = 3.2f * float(BugDB::stage_radius(type, stage));
  }
  _shadow_side = s;
  // Hangs from the creature and not from _model, so it stays on the ground when the model lifts.
  _shadow = make_child<eng::MeshInstance3D>(shadow_mesh(), CreatureMats::mat("shadow"));
  _shadow->set_name("shadow");
  // Raised slightly, since a square level with the ground would flicker against it.
  _shadow->set_position({0.0f, 0.002f, 0.0f});
  _shadow->set_scale(s);
  _shadow->cast_shadow = false;
  // A hidden shadow still exists, so _shadow is set for every look. The egg kind is the look
  // without its four-character "egg_" prefix.
  bool hide = _look == "ladybug_pupa";
  if (_look.starts_with("egg_"))
    hide = hide || CreatureMats::egg_look(std::string_view(_look).substr(4)).pad;
  _shadow->set_visible(!hide);
}

// Goes through nodes that are not meshes as well, to reach meshes below them. Nodes added after
// this call keep their own range.
void Bug3D::_apply_visibility(eng::Node* n, float end) {
  for (const auto& c : n->children()) {
    if (auto* mi = dynamic_cast<eng::MeshInstance3D*>(c.get())) {
      mi->visibility.end = end;
      mi->visibility.margin = VIS_MARGIN;
    }
    _apply_visibility(c.get(), end);
  }
}

}  // namespace glim
