/*
 * Hides non-common creatures and leaves a trail of ground signs by which the player can find them.
 * The hidden state and the sign handles are kept as metadata on the creature, while a second list
 * of trails lets signs be removed after their creature is gone. Hiding lays the trail, and
 * revealing clears the metadata and frees the signs. The frame step tidies trails each time and
 * looks for creatures near the player at intervals; the glints are drawn separately from the same
 * metadata.
 */
#include "garden/garden_rares.h"

#include <algorithm>
#include <cmath>

#include "art/creature.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "garden/garden_scene.h"
#include "services/audio.h"
#include "services/loc.h"
#include "services/shot.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float TAU = 6.28318530717959f;

// The shared look of a sign's marks: matt-ish, no shadow.
eng::MeshPtr mark_mesh(eng::SurfaceArrays arrays, glm::vec3 color) {
  auto m = std::make_shared<eng::StandardMaterial>();
  m->albedo = {color, 1.0f};
  m->roughness = 0.4f;
  return eng::make_mesh(std::move(arrays), m);
}

// Place and turn are in the sign's own frame, so the sign's yaw swings its marks together.
eng::MeshInstance3D* mark(eng::Node3D* sign, const eng::MeshPtr& mesh, glm::vec3 at, float turn) {
  auto* mi = sign->make_child<eng::MeshInstance3D>(mesh);
  mi->cast_shadow = false;
  mi->set_position(at);
  mi->set_rotation({0.0f, turn, 0.0f});
  return mi;
}

}  // namespace

bool GardenRares::hides(std::string_view type) {
  return BugDB::info(type).rarity != Rarity::common;
}

std::string GardenRares::sign_kind(std::string_view type) {
  for (std::string_view t : {"lizard", "snake", "stag_beetle", "mantis"})
    if (type == t) return "print";
  return "leaf";
}

bool GardenRares::is_hidden(const Bug3D& b) {
  return b.has_meta(HIDDEN);
}

// Returns a copy of the handles, so _free_signs can walk them and then remove the metadata they
// came from.
GardenRares::Signs GardenRares::signs_of(const Bug3D& b) {
  if (const Signs* s = b.meta<Signs>(SIGNS)) return *s;
  return {};
}

void GardenRares::_maybe_hide(Bug3D* b) {
  if (!b || _g.menu_bg || _g.gs().tutorial_active() || !hides(b->type)) return;
  // While a named screenshot is being made creatures stay visible, unless its name starts with
  // "garden_track".
  if (const Shot* shot = Shot::instance();
      shot && !shot->shot().empty() && !shot->shot().starts_with("garden_track"))
    return;
  b->set_meta(HIDDEN, true);
  b->set_visible(false);
  b->_pause = PAUSE_HIDDEN;
  // The generator is used only once hiding is certain: one draw for the bearing, then one per
  // sign. Another order would give a different trail from the same generator state.
  const float a = float(_g.rng.randf_range(0.0, TAU));
  std::array<float, SIGN_DIST.size()> turns{};
  for (float& t : turns) t = float(_g.rng.randf_range(-SIGN_TURN, SIGN_TURN));
  _lay_trail(*b, {std::cos(a), std::sin(a)}, turns);
}

void GardenRares::_lay_trail(Bug3D& b, glm::vec2 dir,
                             const std::array<float, SIGN_DIST.size()>& turns) {
  _free_signs(b);  // hiding again lays a fresh trail
  const std::string kind = sign_kind(b.type);
  const float yaw = std::atan2(dir.x, dir.y);
  const glm::vec3 at = b.global_position();
  Signs signs;
  for (size_t i = 0; i < SIGN_DIST.size(); ++i) {
    const float c = std::cos(turns[i]), s = std::sin(turns[i]);
    // Turns dir by turns[i] and scales it; the vector's y is world z. Example: dir (1, 0) with a
    // turn of 0.25 puts the farthest sign about (5.04, 1.29) from the creature. The yaw follows
    // the untouched dir, so the three signs face the same way.
    const glm::vec2 off = glm::vec2(dir.x * c - dir.y * s, dir.x * s + dir.y * c) * SIGN_DIST[i];
    signs.emplace_back(_sign_node(kind, {at.x + off.x, 0.0f, at.z + off.y}, yaw));
  }
  b.set_meta(SIGNS, signs);
  // Keeps one trail per creature. The metadata is set first because the list is moved out of signs
  // below.
  std::erase_if(_trails, [&b](const Trail& tr) { return tr.bug.get() == &b; });
  _trails.push_back({eng::Weak<Bug3D>(&b), std::move(signs)});
}

// The two meshes are built on first use and shared by later signs. The height in at is ignored:
// signs stand at ground level 0.
eng::Node3D* GardenRares::_sign_node(std::string_view kind, glm::vec3 at, float yaw) {
  // In the sign's own frame x runs across the trail, z along it (away from the creature).
  static const eng::MeshPtr paw =
      mark_mesh(eng::cylinder_arrays(0.022f, 0.022f, 0.004f, 14, 1), {0.22f, 0.16f, 0.1f});
  static const eng::MeshPtr leaf =
      mark_mesh(eng::sphere_arrays(0.05f, 0.012f, 16, 6), {0.38f, 0.6f, 0.22f});
  auto* sign = _g.make_child<eng::Node3D>("TrailSign");
  sign->set_position({at.x, 0.0f, at.z});
  sign->set_rotation({0.0f, yaw, 0.0f});
  if (kind == "print") {
    constexpr std::array<float, 4> ALONG{-0.2f, -0.06f, 0.08f, 0.22f};
    // Prints alternate between the two sides of the line, 0.14 apart along it, like steps.
    for (size_t i = 0; i < ALONG.size(); ++i)
      mark(sign, paw, {i % 2 == 0 ? 0.05f : -0.05f, 0.05f, ALONG[i]}, 0.0f);
  } else {
    mark(sign, leaf, {-0.04f, 0.07f, 0.0f}, 0.0f);
    mark(sign, leaf, {0.04f, 0.07f, 0.05f}, 1.3f);
  }
  return sign;
}

void GardenRares::_free_signs(Bug3D& b) {
  for (const eng::Weak<eng::Node3D>& s : signs_of(b))
    if (eng::Node3D* n = s.get()) n->queue_free();
  b.remove_meta(SIGNS);
}

// Does nothing for null or a creature that is not hidden, so a repeated call does not reset its
// pause.
void GardenRares::unhide(Bug3D* b) {
  if (!b || !is_hidden(*b)) return;
  b->remove_meta(HIDDEN);
  b->set_visible(true);
  b->_pause = 0.0f;
  _free_signs(*b);
}

int GardenRares::_reveal_near() {
  const eng::Node3D* body = _g.player();
  if (!body) return 0;
  const glm::vec3 me = body->global_position();
  int found = 0;
  for (Bug3D* b : _g.bugs()) {
    // The distance is inclusive and ignores height. The nearest sign lies 2.1 from the creature
    // whatever its turn, so a player standing on it is within REVEAL_R; at the next one, 3.6 away,
    // they are not yet.
    if (!is_hidden(*b) || GardenScene::_hdist(b->global_position(), me) > REVEAL_R) continue;
    unhide(b);
    ++found;
    if (Audio* audio = Audio::instance_or_null()) audio->play("coin", -8.0f, 1.5f);
    const TextSource& tx = _g.gs().text();
    _g._toast(Loc::format(tx.t("found_hidden"), {tx.t(b->type)}), FOUND_HOLD);
  }
  return found;
}

void GardenRares::_draw_signs(eng::DrawList& dl, float t) const {
  const eng::Camera3D* cam = _g.cam();
  const eng::Node3D* body = _g.player();
  if (!cam || !body || cam->view_size.y <= 0.0f) return;
  const float units = eng::Canvas::UNITS_HIGH / cam->view_size.y;
  const glm::vec3 me = body->global_position();
  for (Bug3D* b : _g.bugs()) {
    const Signs* signs = is_hidden(*b) ? b->meta<Signs>(SIGNS) : nullptr;
    if (!signs) continue;
    for (const eng::Weak<eng::Node3D>& s : *signs) {
      const eng::Node3D* sign = s.get();
      if (!sign) continue;
      const glm::vec3 at = sign->global_position();
      const glm::vec3 p = at + glm::vec3(0.0f, GLINT_RISE, 0.0f);
      if (cam->is_position_behind(p) || GardenScene::_hdist(at, me) > GLINT_RANGE) continue;
      const glm::vec2 c = cam->unproject_position(p) * units;
      // The pulse k runs from 0 to 1, taking the radius from 4 to 6 and the opacity from 0.35 to
      // 0.75. The sign's x shifts the phase, so signs at different x do not generally pulse
      // together.
      const float k = 0.5f + 0.5f * std::sin(3.0f * t + 2.0f * at.x);
      dl.draw_disc(c, 4.0f + 2.0f * k, {1.0f, 0.95f, 0.75f, 0.35f + 0.4f * k});
      dl.draw_disc(c, 1.8f, {1.0f, 1.0f, 1.0f, 0.9f});
    }
  }
}

// The creature's metadata is out of reach once it is freed, so the handles in _trails are what
// still lead to its signs.
void GardenRares::_sweep() {
  std::erase_if(_trails, [](Trail& tr) {
    Bug3D* b = tr.bug.get();
    if (b && is_hidden(*b)) return false;
    // Revealed (its signs went then) or freed while hidden: nothing of the trail may stay.
    for (const eng::Weak<eng::Node3D>& s : tr.signs)
      if (eng::Node3D* n = s.get()) n->queue_free();
    return true;
  });
}

void GardenRares::step(double dt) {
  // Runs before the interval test, so orphaned signs go on the next frame rather than at the next
  // reveal check.
  _sweep();
  _check += float(dt);
  if (_check < CHECK_EVERY) return;
  // Time beyond the interval is dropped: with steps of 0.1 the check runs on every third one, at
  // 0.3. A long frame causes a single check.
  _check = 0.0f;
  _reveal_near();
}

}  // namespace glim
