/*
 * Runs the flip stones and the traps of the garden, from their nodes and hints to what a tap on
 * them yields. A tap picks the nearest stone or trap on screen and either acts on it or sends the
 * walker there; process() flips a stone chosen from afar once the player is close. A flip starts
 * two things side by side, the tipping animation and a delayed find that may spawn a frozen
 * creature. Traps live as records in the game state, and the nodes here mirror them by id. Almost
 * everything reaches the garden through `g`, so setup() has to come first.
 */
#include "garden/garden_methods.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "art/creature.h"
#include "art/models.h"
#include "engine/canvas/canvas.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/image_gen.h"
#include "engine/render/nodes.h"
#include "engine/render/primitives.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/tween.h"
#include "engine/text/text_draw.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_methods_dip.h"
#include "garden/garden_scene.h"
#include "interface/ui.h"
#include "services/audio.h"
#include "services/loc.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float TAU = 6.28318530717959f;
constexpr const char* ROCK = "rock_moss_set_02";
constexpr const char* GROUP = "flip_stone";

eng::MeshInstance3D* shape(eng::Node* parent, eng::SurfaceArrays arrays, glm::vec3 color,
                           float roughness, glm::vec3 at) {
  // A fresh material for every call, so parts can differ in colour and roughness without touching
  // one another.
  auto mat = std::make_shared<eng::StandardMaterial>();
  mat->albedo = {color, 1.0f};
  mat->roughness = roughness;
  auto* mi = parent->make_child<eng::MeshInstance3D>(eng::make_mesh(std::move(arrays)), mat);
  mi->set_position(at);
  mi->cast_shadow = false;
  return mi;
}

void play(const char* name, float db, float pitch = 1.0f) {
  if (Audio* a = Audio::instance_or_null()) a->play(name, db, pitch);
}

}  // namespace

Methods::Methods() : eng::Node("Methods") {}
Methods::~Methods() = default;

void Methods::setup(GardenScene* garden) {
  g = garden;
  // Under the screenshot harness a fixed seed, so a staged shot draws the same every run.
  seed(GardenScene::shot_mode() ? SHOT_SEED : std::random_device{}());
}

void Methods::seed(uint64_t s) {
  _own_rng.seed(s);
  // Draws go through the _rng pointer, so seeding also aims it at the generator just seeded.
  _rng = &_own_rng;
}

bool Methods::busy() const {
  return _dip.get() != nullptr;
}

GameState& Methods::_gs() const {
  return g->gs();
}

double Methods::_now_s() const {
  // The "cool" times on stones are in these seconds, while the "surprised" deadline on creatures
  // is in the clock's milliseconds.
  return double(_gs().clock().monotonic_ms()) / 1000.0;
}

float Methods::_dist(glm::vec3 p) const {
  // Measured on the ground plane, so the height of a stone or of the player plays no part in the
  // ranges.
  return GardenScene::_hdist(p, g->player()->global_position());
}

void Methods::_say(const std::string& key, float hold) {
  g->_toast(_gs().text().t(key), hold);
}

bool Methods::_screen(glm::vec3 world, glm::vec2& out) const {
  const eng::Camera3D* cam = g->cam();
  // A point behind the camera would still project to some place on the screen, so it is refused
  // here. `out` is written only when the result is true.
  if (!cam || cam->is_position_behind(world)) return false;
  const glm::vec2 view = cam->view_size;
  if (view.y <= 0.0f) return false;
  // Scales pixels to canvas units by height: a point halfway down the view lands at half of
  // UNITS_HIGH, whatever the window's size.
  out = cam->unproject_position(world) * (eng::Canvas::UNITS_HIGH / view.y);
  return true;
}

// ==== stones ====

eng::MaterialPtr Methods::_soil() {
  // Made once and shared by the patches under stones and traps. The picture fades to zero alpha at
  // its rim, which hides the corners of the square plane.
  if (_soil_mat) return _soil_mat;
  const eng::GradientStops stops{{0.0f, {0.17f, 0.12f, 0.07f, 1.0f}},
                                 {0.6f, {0.2f, 0.14f, 0.08f, 0.85f}},
                                 {1.0f, {0.17f, 0.12f, 0.07f, 0.0f}}};
  auto soil = std::make_shared<eng::StandardMaterial>();
  soil->albedo_texture = eng::Texture::from_image(eng::radial_gradient(64, 64, stops));
  soil->roughness = 1.0f;
  soil->transparency = eng::Transparency::AlphaBlend;
  _soil_mat = soil;
  return _soil_mat;
}

eng::Node3D* Methods::add_stone(eng::Node* parent, glm::vec3 at, float yaw, uint32_t variant) {
  REFUSE_IF(!parent, nullptr, "[garden] a stone needs a parent");
  auto* root = parent->make_child<eng::Node3D>("FlipStone");
  // The height handed in is dropped; a stone stands on the ground at 0.
  root->set_position({at.x, 0.0f, at.z});
  root->add_to_group(GROUP);
  auto* decal = root->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::plane_arrays({0.5f, 0.5f})), _soil());
  // Lifted 8 mm off the ground, since two surfaces at the same height would flicker.
  decal->set_position({0.0f, 0.008f, 0.0f});
  decal->cast_shadow = false;

  // Tip turns about a horizontal axis (its yaw and pitch); Unyaw undoes the yaw so the stone
  // keeps its own rest turn.
  auto* tip = root->make_child<eng::Node3D>("Tip");
  auto* unyaw = tip->make_child<eng::Node3D>("Unyaw");
  const glm::vec3 low{0.0f, -0.01f, 0.0f};
  eng::Node3D* stone = Models::place(unyaw, ROCK, int(variant), low, yaw, 1.0f, false);
  if (!stone) {
    stone = shape(unyaw, eng::sphere_arrays(0.5f, 1.0f), {0.5f, 0.48f, 0.44f}, 0.95f, low);
    stone->set_rotation({0.0f, yaw, 0.0f});
  }
  stone->set_scale({0.26f, 0.13f, 0.22f});
  // ready() reads this pair. A cool time of 0 lies in the past, so a new stone can be flipped at
  // once.
  root->set_meta("up", false);
  root->set_meta("cool", 0.0);
  _stone_list.emplace_back(root);
  return root;
}

void Methods::add_yard_stones(eng::Node* parent) {
  std::vector<glm::vec2> cand;
  // A grid of 72 places, with x from -7.6 to 7.8 and z from 1.2 to 8.2. In these vec2 values y
  // holds the world's z.
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 6; ++j) cand.push_back({-7.6f + 1.4f * float(i), 1.2f + 1.4f * float(j)});
  eng::Rng r(YARD_SEED);
  // The fixed seed mixes the places the same way on each run, so the stones keep their spots as
  // long as the yard's lists stay the same.
  for (size_t k = 0; k < cand.size(); ++k) std::swap(cand[k], cand[r.next_u32() % cand.size()]);
  std::vector<glm::vec2> picked;
  // Takes places in the mixed order until there are enough. If too few are free and far enough
  // apart, the yard simply gets fewer stones.
  for (const glm::vec2& p : cand) {
    if (int(picked.size()) >= YARD_STONE_N) break;
    if (!_yard_free(p)) continue;
    const bool apart = std::all_of(picked.begin(), picked.end(),
                                   [p](glm::vec2 q) { return glm::length(p - q) >= STONE_GAP; });
    if (apart) picked.push_back(p);
  }
  // The lists grow only after the picking is done. Added earlier, a stone's own circle and mask
  // would take part in _yard_free and change the spacing that STONE_GAP sets.
  Backyard& y = g->yard;
  for (size_t i = 0; i < picked.size(); ++i) {
    const glm::vec2 p = picked[i];
    add_stone(parent, {p.x, 0.0f, p.y}, float(r.randf()) * TAU, uint32_t(i));
    y.circles->push_back({p, STONE_CIRCLE});
    y.grass_masks.push_back(
        {p.x - STONE_MASK / 2.0f, p.y - STONE_MASK / 2.0f, STONE_MASK, STONE_MASK});
  }
}

bool Methods::_yard_free(glm::vec2 p) const {
  const Backyard& y = g->yard;
  for (const ObstacleCircle& c : *y.circles)
    if (glm::length(p - c.c) < c.r + 0.5f) return false;
  // The push returns the point unchanged when the wall is at least the clearance away, so an exact
  // comparison is enough to tell.
  for (const WallSegment& s : y.segments)
    if (Walker::_push_from_segment(p, s.a, s.b, 0.6f) != p) return false;
  constexpr float GROW = 0.45f;
  // Each mask is widened by 0.45 on all sides: one from x 2 to 3 blocks everything between 1.55
  // and 3.45.
  for (const GrassMask& m : y.grass_masks)
    if (p.x > m.x - GROW && p.x < m.x + m.w + GROW && p.y > m.z - GROW && p.y < m.z + m.d + GROW)
      return false;
  // Keeps stones 2.35 from the pond's centre, its radius of 1.35 plus 1.
  return glm::length(p - Backyard::POND) >= Backyard::POND_R + 1.0f;
}

std::vector<eng::Node3D*> Methods::_stones() const {
  std::vector<eng::Node3D*> out;
  // Stones are held weakly, so freed ones just drop out of the result.
  for (const auto& w : _stone_list)
    if (eng::Node3D* s = w.get()) out.push_back(s);
  return out;
}

bool Methods::ready(const eng::Node3D& stone, double now_s) {
  // Both must hold: the stone lies flat again, and its rest time since the last flip is over.
  return !stone.meta_or<bool>("up", false) && stone.meta_or<double>("cool", 0.0) <= now_s;
}

void Methods::flip(eng::Node3D* stone) {
  REFUSE_IF(!stone, , "[garden] no stone to flip");
  // Cleared first, or process() would flip the same stone again in the next frame. The "up" mark
  // right after it keeps further taps from picking the stone.
  _pending = nullptr;
  stone->set_meta("up", true);
  stone->set_meta("cool", _now_s() + STONE_COOL);
  // Asked before the count goes up, so the tip appears with the first stone only.
  if (_gs().stat_count("stones") == 0) _say("stone_tip", 2.0f);
  _gs().stat("stones");
  play("dig", -4.0f, float(_rng->randf_range(0.9, 1.1)));
  _tip(stone);
  start(_find_under(stone));
}

void Methods::_tip(eng::Node3D* stone) {
  auto* tip = stone->find_child_as<eng::Node3D>("Tip", false);
  auto* unyaw = tip ? tip->find_child_as<eng::Node3D>("Unyaw", false) : nullptr;
  if (!unyaw) return;
  glm::vec2 away{stone->global_position().x - g->player()->global_position().x,
                 stone->global_position().z - g->player()->global_position().z};
  // With the player standing on the stone there is no direction to normalise, so it tips towards
  // -z.
  away = glm::length(away) < 0.01f ? glm::vec2(0.0f, -1.0f) : glm::normalize(away);
  // The tipping axis away x up = (-away.z, 0, away.x) is the Tip node's x axis under this yaw.
  const float yaw = std::atan2(-away.x, -away.y);
  // Cancels the yaw given to Tip, so at t = 0 the stone lies exactly as before and no turn is seen
  // when the tipping starts.
  unyaw->set_rotation({0.0f, -yaw, 0.0f});
  const glm::vec3 shift = TIP_SHIFT * glm::vec3(away.x, 0.0f, away.y) + glm::vec3(0, TIP_LIFT, 0);
  eng::Weak<eng::Node3D> w(tip);
  // One value drives angle and shift together, 0 for flat and 1 for tipped. The weak reference
  // covers a stone freed during the animation.
  auto set = [w, yaw, shift](const float& t) {
    if (eng::Node3D* n = w.get()) {
      n->set_rotation({-TIP_ANGLE * t, yaw, 0.0f});
      n->set_position(shift * t);
    }
  };
  auto tw = stone->create_tween();
  tw->tween_float(set, 0.0f, 1.0f, TIP_IN).set_trans(eng::Trans::Back).set_ease(eng::Ease::Out);
  tw->tween_interval(TIP_STAY);
  tw->tween_float(set, 1.0f, 0.0f, TIP_OUT).set_trans(eng::Trans::Sine);
  eng::Weak<eng::Node3D> root(stone);
  // Only now can the stone be picked again, provided its cool time has passed too.
  tw->tween_callback([root] {
    if (eng::Node3D* s = root.get()) s->set_meta("up", false);
  });
}

eng::Task Methods::_find_under(eng::Weak<eng::Node3D> stone) {
  co_await eng::seconds(FIND_DELAY);
  eng::Node3D* s = stone.get();
  // The stone may be gone after the delay, and then nothing is found.
  if (!s) co_return;
  const glm::vec3 at = s->global_position();
  // flip() has already counted this stone, so at the very first one the count is 1 and the find
  // can't be empty.
  if (_rng->randf() < EMPTY && _gs().stat_count("stones") > 1) {
    _say("stone_empty", 1.4f);
    _gs().track("stone_flip", {{"found", ""}});
    co_return;
  }
  const std::string type = BugDB::pick_from(BugDB::STONE, *_rng);
  Bug3D* b = _spawn_at(type, at);
  if (!b) co_return;
  b->freeze();
  // Read by start_catch, which widens the zone and slows the marker until this time. _release
  // waits equally long, so the bonus and the freeze end together.
  b->set_meta("surprised", _gs().clock().monotonic_ms() + int64_t(SURPRISE * 1000.0));
  const TextSource& tx = _gs().text();
  g->_toast(Loc::format(tx.t("stone_found"), {tx.lower(tx.t(type))}), 1.8f);
  _gs().track("stone_flip", {{"found", type}});
  start(_release(b));
}

eng::Task Methods::_release(eng::Weak<Bug3D> bug) {
  co_await eng::seconds(SURPRISE);
  Bug3D* b = bug.get();
  // start_catch freezes its creature as well, so the state alone can't tell a stunned one from one
  // under the net. One already caught or running is left alone too.
  if (b && b != g->_catch_bug.get() && b->state == Bug3D::State::FROZEN) b->flee();
}

Bug3D* Methods::_spawn_at(const std::string& type, glm::vec3 at) {
  // A place outside the cells counts as the yard, where the scene's own spawn is used.
  const std::optional<CellId> cell = World::cell_at({at.x, at.z});
  Bug3D* b = nullptr;
  if (cell) {
    GroundRect r = World::cell_rect(*cell);
    // Drawn in by 1 on each side: a cell from x 0 to 16 leaves 1 to 15 to roam.
    r = {r.x + 1.0f, r.z + 1.0f, r.w - 2.0f, r.d - 2.0f};
    // A copy of the world's circles as they are now; the creature keeps this list.
    auto circles = std::make_shared<ObstacleCircles>(g->world->circles());
    b = g->spawn_creature(type, at, r, circles, *cell);
  } else {
    b = g->_spawn_bug(type);
  }
  if (!b) return nullptr;
  // The spawn puts the creature where its own rules say, so it is moved to the stone here, or to
  // the nearest place clamp_point allows.
  b->set_position(b->clamp_point({at.x, GardenScene::_ground_y(type), at.z}));
  if (g->rares) g->rares->unhide(b);  // what a stone turns up is never hidden
  return b;
}

// ==== traps ====

void Methods::start() {
  // The hints get a lower order than the buttons and popups. Without a UiRoot own_layer returns
  // null, and the garden runs without these layers.
  if (eng::Control* layer = own_layer("GardenHints", -1)) {
    auto* hints =
        layer->add<eng::CustomDraw>([this](eng::DrawList& dl, glm::vec2) { _draw_hints(dl); });
    hints->set_anchors_preset(eng::LayoutPreset::FullRect);
    overlay = hints;
  }
  if (eng::Control* layer = own_layer("GardenMethods", 1)) build_ui(UI::safe_root(layer));
  (void)popup_host();  // made now, never while drawing
  // Traps set earlier exist only as records at this point and get their nodes here.
  for (const eng::Json& t : _gs().traps()) _trap_node(t);
}

void Methods::set_hud_shown(bool on) {
  // The popup layer is left out, so an open popup stays when the rest is hidden.
  for (const auto& w : _layers)
    if (eng::Control* l = w.get(); l && l != _own_popups && l->is_visible() != on)
      l->set_visible(on);
}

eng::Control* Methods::own_layer(const char* name, int order) {
  eng::UiRoot* root = ui_root();
  if (!root) return nullptr;
  // A layer of that name may already be there, because on_exit_tree empties the layers but leaves
  // them on the root; it is then used again.
  eng::Control* l = root->layer(name);
  if (!l) l = root->add_layer(name, order);
  _layers.emplace_back(l);
  return l;
}

void Methods::on_exit_tree() {
  // What we drew and opened on the UiRoot points back into the garden: it goes with it.
  for (const auto& w : _layers)
    if (eng::Control* l = w.get())
      while (l->child_count() > 0) l->remove_child(l->child(0));
  _layers.clear();
  overlay = _own_popups = nullptr;
  _ui = nullptr;
  eng::Node::on_exit_tree();
}

eng::UiRoot* Methods::ui_root() {
  // The result is kept after the first success. Only direct children of the tree's root are
  // searched, and a failed search is repeated at the next call.
  if (_ui || !tree()) return _ui;
  eng::Node* top = tree()->root();
  for (size_t i = 0; i < top->child_count() && !_ui; ++i)
    _ui = dynamic_cast<eng::UiRoot*>(top->child(i));
  return _ui;
}

eng::Control* Methods::popup_host() {
  // A host set from outside comes first; the layer of our own is made only when there is none.
  if (popups) return popups;
  if (!_own_popups) _own_popups = own_layer("GardenPopups", 20);
  return _own_popups;
}

bool Methods::popup_shown() const {
  // Looks without creating a layer, so it can be asked while drawing.
  const eng::Control* host = popups ? popups : _own_popups;
  return host && host->child_count() > 0;
}

void Methods::place_trap() {
  const glm::vec3 at = g->_lay_point(TRAP_AHEAD);
  // Checked ahead of set_trap, so that the player reads about the limit; a refusal by set_trap
  // gets a different message.
  if (int64_t(_gs().traps().size()) >= GameState::TRAP_MAX) {
    g->_toast(Loc::format(_gs().text().t("trap_max"), {GameState::TRAP_MAX}), 2.0f);
    return;
  }
  if (!_gs().set_trap(at.x, at.z)) {
    _say("lure_none", 1.2f);
    return;
  }
  play("dig", -2.0f);
  // The record just made is the last in the list, and its id ties the node to it.
  _trap_node(_gs().traps().back());
  _say("trap_set", 2.4f);
  _gs().track("trap_set");
}

eng::Node3D* Methods::_trap_node(const eng::Json& trap) {
  // An id of 0 stands for none, here as in _collect, so a record without one gets no node.
  const int64_t id = eng::json_get_int(trap, "id", 0);
  REFUSE_IF(id == 0, nullptr, "[garden] a trap record without id");
  auto* root = g->make_child<eng::Node3D>("Trap");
  root->set_position(
      {float(eng::json_get_number(trap, "x")), 0.0f, float(eng::json_get_number(trap, "z"))});
  root->set_meta("trap", id);
  auto* decal = root->make_child<eng::MeshInstance3D>(
      eng::make_mesh(eng::plane_arrays({0.42f, 0.42f})), _soil());
  decal->set_position({0.0f, 0.009f, 0.0f});
  decal->cast_shadow = false;
  shape(root, eng::cylinder_arrays(0.075f, 0.07f, 0.03f, 20, 1), {0.85f, 0.82f, 0.74f}, 0.6f,
        {0.0f, 0.006f, 0.0f});
  // The dark disc sits at 0.021, the dish's 0.006 plus half its height of 0.03, so it shows as the
  // opening on top.
  shape(root, eng::cylinder_arrays(0.064f, 0.064f, 0.002f, 20, 1), {0.06f, 0.05f, 0.04f}, 1.0f,
        {0.0f, 0.021f, 0.0f});
  _trap_nodes[id] = root;
  return root;
}

eng::Json Methods::_trap_at(int64_t id) const {
  for (const eng::Json& t : _gs().traps())
    if (eng::json_get_int(t, "id", 0) == id) return t;
  // An empty object means no such record. _collect then reads id 0 and stops, and the hints skip
  // the trap.
  return eng::Json::object();
}

void Methods::_keep_refused(const std::string& type, const std::string& problem, float full_hold) {
  const TextSource& tx = _gs().text();
  const std::string home = BugDB::home(type);
  const std::string home_name = tx.lower(tx.t("kind_" + home));
  // Any problem other than "full" is answered with the text about a missing home.
  if (problem == "full")
    g->_toast(home == "insect" ? tx.t("jar_full") : Loc::format(tx.t("home_full"), {home_name}),
              full_hold);
  else
    g->_toast(Loc::format(tx.t("need_home"), {tx.lower(tx.t(type)), home_name}), 2.6f);
}

void Methods::_collect(const eng::Json& trap) {
  if (eng::json_get_int(trap, "id", 0) == 0) return;  // no such record (any more)
  const double left = _gs().trap_left(trap);
  if (left > 0.0) {
    // Rounded up to whole minutes: 61 seconds left are shown as 2, and 0 never appears while the
    // trap is still waiting.
    g->_toast(Loc::format(_gs().text().t("trap_wait"), {int64_t(std::ceil(left / 60.0))}), 1.8f);
    return;
  }
  const std::string type = eng::json_get_string(trap, "type");
  // Asked before the trap is removed, so a catch without a home stays in the trap until there is
  // room.
  const std::string problem = _gs().keep_problem(type);
  if (!problem.empty()) {
    _keep_refused(type, problem, 1.2f);
    return;
  }
  const int64_t id = eng::json_get_int(trap, "id", 0);
  // The record goes before the node and before _give, so the same trap can't pay twice. Type and
  // id were copied out beforehand.
  _gs().remove_trap(id);
  if (auto it = _trap_nodes.find(id); it != _trap_nodes.end()) {
    if (eng::Node3D* n = it->second.get()) n->queue_free();
    _trap_nodes.erase(it);
  }
  g->_give(type, "trap");
}

// ==== picking and the frame ====

bool Methods::tap(glm::vec2 pos) {
  if (!g->cam()) return false;
  eng::Node3D* best = nullptr;
  bool best_trap = false;
  // Starting at the pick radius makes anything further away lose. On a tie the earlier one wins,
  // and stones are looked at before traps.
  float best_d = PICK_PX;
  const double now = _now_s();
  auto consider = [&](eng::Node3D* n, float lift, bool trap) {
    const glm::vec3 p = n->global_position();
    glm::vec2 sp;
    if (_dist(p) > PICK_RANGE || !_screen(p + glm::vec3(0, lift, 0), sp)) return;
    const float d = glm::length(sp - pos);
    if (d < best_d) {
      best_d = d;
      best = n;
      best_trap = trap;
    }
  };
  for (eng::Node3D* s : _stones())
    if (ready(*s, now)) consider(s, 0.06f, false);
  for (auto& [id, w] : _trap_nodes)
    if (eng::Node3D* t = w.get()) consider(t, 0.03f, true);
  if (!best) return false;
  const bool near = _dist(best->global_position()) < FLIP_RANGE;
  // Yard stones have an obstacle circle of their own, so the raw centre is no place to walk to;
  // the walker's resolved point is used instead.
  const glm::vec3 walk_to = g->walker._resolve(best->global_position());
  if (best_trap) {
    if (near) {
      _collect(_trap_at(best->meta_or<int64_t>("trap", 0)));
    } else {
      g->walker._move_target = glm::vec2(walk_to.x, walk_to.z);
      _say("trap_walk", 1.2f);
    }
  } else if (near) {
    flip(best);
  } else {
    // A stone is remembered and flips on arrival. A trap isn't: the player walks up and taps it
    // again.
    _pending = best;
    g->walker._move_target = glm::vec2(walk_to.x, walk_to.z);
  }
  return true;
}

void Methods::process(double dt) {
  (void)dt;
  if (eng::Node3D* s = _pending.get())
    if (_dist(s->global_position()) < PENDING_FLIP * FLIP_RANGE) flip(s);
  if (eng::Control* b = dip_btn.get()) {
    const bool show = !busy() && near_water();
    // Visibility is set only when it changes, not in each frame.
    if (b->is_visible() != show) b->set_visible(show);
  }
  if (overlay) overlay->queue_redraw();
}

void Methods::_draw_hints(eng::DrawList& dl) {
  if (busy() || !g->cam() || !g->player()) return;
  if (popup_shown()) return;
  // Every pulse and turn below repeats within 10 pi seconds; folding the clock keeps the float
  // angles exact however long the clock has run.
  const double now = _now_s();
  // Over one fold of 10 pi seconds the factors 3 and 4 make 15 and 20 full waves and 0.6 makes 3
  // full turns, so nothing jumps when the clock wraps. A new factor has to complete whole turns
  // too.
  const float t = float(std::fmod(now, 5.0 * double(TAU)));
  const glm::vec4 ring = UI::at_alpha(UI::WHITE, 0.75f), arrow = UI::at_alpha(UI::WHITE, 0.85f);
  for (eng::Node3D* s : _stones()) {
    glm::vec2 sp;
    const glm::vec3 p = s->global_position();
    if (!ready(*s, now) || _dist(p) > MARK_RANGE || !_screen(p + glm::vec3(0, 0.05f, 0), sp))
      continue;
    const float r = 26.0f + 3.0f * std::sin(3.0f * t);
    // Eight dashes of 0.45 radians at steps of about 0.785 leave gaps of 0.335; the radius swings
    // between 23 and 29.
    for (int i = 0; i < 8; ++i) {
      const float a0 = TAU * float(i) / 8.0f + 0.6f * t;
      dl.draw_arc(sp, r, a0, a0 + 0.45f, 8, ring, 2.5f);
    }
    const glm::vec2 top = sp + glm::vec2(0.0f, -10.0f);
    dl.draw_line(sp + glm::vec2(0.0f, 8.0f), top, arrow, 3.0f);
    dl.draw_line(sp + glm::vec2(-7.0f, -3.0f), top, arrow, 3.0f);
    dl.draw_line(sp + glm::vec2(7.0f, -3.0f), top, arrow, 3.0f);
  }
  const auto font = UI::font_bold();
  for (auto& [id, w] : _trap_nodes) {
    eng::Node3D* n = w.get();
    const eng::Json rec = _trap_at(id);
    glm::vec2 sp;
    // A node whose record is gone, or a record whose node is gone, gets no badge.
    if (!n || rec.empty() || _dist(n->global_position()) > BADGE_RANGE ||
        !_screen(n->global_position() + glm::vec3(0, 0.16f, 0), sp))
      continue;
    const double left = _gs().trap_left(rec);
    if (left <= 0.0) {
      // Shifts the sine to run from 0 to 1, so the disc's radius goes from 17 to 20.
      const float k = 0.5f + 0.5f * std::sin(4.0f * t);
      dl.draw_disc(sp, 17.0f + 3.0f * k, UI::at_alpha(UI::GOLD, 0.9f));
      if (font) eng::draw_text(dl, *font, "!", sp + glm::vec2(-5.0f, 9.0f), 26.0f, UI::LEAF_INK);
    } else {
      dl.draw_disc(sp, 20.0f, {0.0f, 0.0f, 0.0f, 0.45f});
      if (!font) continue;
      const std::string text = Loc::format("%d'", {int64_t(std::ceil(left / 60.0))});
      // Drawn into a list that is thrown away, just to learn the text's width.
      eng::DrawList measure;
      const float wdt = eng::draw_text(measure, *font, text, {0.0f, 0.0f}, 18.0f, UI::WHITE);
      // Centres the text in a 32 wide box around the point: a width of 20 starts it at -10.
      eng::draw_text(dl, *font, text, sp + glm::vec2(-16.0f + (32.0f - wdt) / 2.0f, 7.0f), 18.0f,
                     UI::WHITE);
    }
  }
}

}  // namespace glim
