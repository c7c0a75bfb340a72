// Life in the terrarium shown: growth, drinking, meals, hearts, separation, the tank's looks,
// dropping food and the live food's scurrying.
#include <algorithm>
#include <cmath>

#include "art/decor_nodes.h"
#include "art/food_models.h"
#include "desk/desk_scene.h"
#include "engine/core/clock.h"
#include "engine/core/text_format.h"
#include "engine/scene/tween.h"
#include "services/audio.h"
#include "state/bug_db.h"
#include "state/game_state.h"

namespace glim {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float LIVE_MARGIN = 0.04f;
constexpr int PUSH_PASSES = 4;

// Crawling speed in world units per second. Zero keeps a piece where it landed: _move_live then
// skips its steering and handles only its children. A kind not listed crawls at 0.01.
float live_speed(const std::string& kind) {
  if (kind == "aphids") return 0.0f;
  if (kind == "fruit_flies") return 0.02f;
  if (kind == "springtails") return 0.012f;
  if (kind == "crickets") return 0.03f;
  if (kind == "mealworms") return 0.006f;
  return 0.01f;
}

std::string food_kind(const eng::Node* piece) {
  const std::string* k = piece ? piece->meta<std::string>("food") : nullptr;
  return k ? *k : std::string("fruit");
}

double monotonic_seconds() {
  static const eng::Clock clock;
  return double(clock.monotonic_ms()) / 1000.0;
}

}  // namespace

// ==== per frame ====

void DeskScene::_life_step(float dt) {
  for (int64_t id : _bug_order) {
    Bug3D* b = bug(id);
    if (!b) continue;
    const Bug rec = gs().get_bug(id);
    if (rec.empty()) continue;
    b->set_scale(_stage_scale(*b, rec));
    eng::Node3D* food = b->food.get();
    eng::Node3D* dish = _dish.get();
    // _update_climate sends a thirsty creature to the dish by making the dish its food. Comparing
    // the pointers here turns that into a drink, judged by distance on the ground, and keeps the
    // dish away from _eat, which would shrink and free it.
    if (food && food == dish) {
      const glm::vec3 a = b->position(), d = dish->position();
      if (glm::length(glm::vec2(a.x - d.x, a.z - d.z)) < DRINK_AT) _drink(id, b);
    } else if (b->reached_food()) {
      _eat(id, b);
    }
    // The chance grows with the frame's length, so hearts come at about HEART_RATE per second at
    // any usual frame rate: at a rate of 0.5, a frame of 0.02 s has a 1 in 100 chance.
    if (_mode == "view" && !b->dormant() && rec.happy > HAPPY_HEARTS &&
        rng.randf() < HEART_RATE * dt) {
      const glm::vec3 p = b->_model ? b->_model->global_position() : b->global_position();
      _add_heart(p + glm::vec3(0.0f, 0.03f, 0.0f));
    }
  }
  std::vector<eng::Weak<Bug3D>> all;
  for (int64_t id : _bug_order)
    if (auto it = _bugs.find(id); it != _bugs.end() && it->second) all.push_back(it->second);
  for (int i = 0; i < SEPARATE_PASSES; ++i) Bug3D::separate(all);

  for (DeskMark& h : _hearts) h.t += dt;
  std::erase_if(_hearts, [](const DeskMark& h) { return h.t >= HEART_LIFE; });
  for (DeskMark& s : _sparkles) s.t += dt;
  std::erase_if(_sparkles, [](const DeskMark& s) { return s.t >= SPARKLE_LIFE; });
  _update_dirt();
  _update_climate(dt);
  _move_live(dt);
}

// A negative age delays the heart: _life_step adds dt each frame, and the overlay draws nothing
// until the age reaches zero.
void DeskScene::_add_heart(glm::vec3 pos, float age) {
  _hearts.push_back({pos, age});
}

// ==== drinking and meals ====

void DeskScene::_drink(int64_t id, Bug3D* node) {
  // Cleared first, so the next frame doesn't count another drink for the same visit.
  node->food = nullptr;
  (void)gs().drink(id);
  if (eng::Node3D* d = _dish.get()) _add_heart(d->global_position() + glm::vec3(0.0f, 0.03f, 0.0f));
}

void DeskScene::_eat(int64_t id, Bug3D* node) {
  eng::Node3D* piece = node->food.get();
  node->food = nullptr;
  // A flyer gets its normal height range back, which _assign_food had narrowed to bring it down to
  // the food. This comes before the test for a vanished piece, so the range is restored in that
  // case too.
  if (BugDB::flyer(node->type)) {
    node->fly_min = FLY_MIN;
    node->fly_max = FLY_MAX;
  }
  if (!piece) return;
  const double p = gs().feed_bug(id, food_kind(piece));
  if (Audio* a = Audio::instance_or_null())
    a->play("eat", -2.0f, float(rng.randf_range(0.9, 1.15)));
  const int n = p >= 1.0 ? 4 : 2;
  const glm::vec3 at = piece->global_position();
  // Each heart starts a little higher and 0.15 s later than the one before: the fourth sits 0.066
  // above the piece and appears after 0.45 s.
  for (int i = 0; i < n; ++i)
    _add_heart(
        at + glm::vec3(float(rng.randf_range(-0.015, 0.015)), 0.03f + 0.012f * float(i), 0.0f),
        -0.15f * float(i));
  _toast(gs().text().t(p >= 1.0 ? "yum" : "ok_food"));
  // The piece is nobody's food any more: it shrinks away and is freed.
  start(_fade_out(piece, 0.0, 0.6));

  if (gs().tutorial_active() && gs().tutorial_step() == "feed") {
    if (Terrarium* t = gs()._find_terrarium(_tid)) {
      // min only lowers: a glass value of 80 goes in as 55, while 40 stays 40. Both values are set
      // before the tutorial moves to its cleaning step.
      t->clean = std::min(t->clean, 70.0);
      (void)gs().set_glass(_tid, std::min(t->glass, 55.0));
    }
    gs().set_tutorial_step("clean");
    _refresh_tutorial();
  }
  _refresh_info();
}

// The piece is held weakly because the terrarium may be rebuilt during the wait or the shrinking;
// each step looks it up again and does nothing once it is gone.
eng::Task DeskScene::_fade_out(eng::Weak<eng::Node3D> piece, double wait, double shrink) {
  if (wait > 0.0) co_await eng::seconds(wait);
  eng::Node3D* n = piece.get();
  if (!n) co_return;
  const glm::vec3 from = n->scale();
  auto tw = create_tween();
  tw->tween_vec3(
      [piece](const glm::vec3& s) {
        if (eng::Node3D* p = piece.get()) p->set_scale(s);
      },
      from, from * 0.01f, shrink);
  tw->tween_callback([piece] {
    if (eng::Node3D* p = piece.get()) p->queue_free();
  });
}

// ==== the tank's looks ====

void DeskScene::_update_dirt() {
  // The texture is refilled only when the smudges change or another terrarium is shown. The id is
  // compared too, since switching tanks need not change the version.
  if (gs().smudge_version != _smudge_seen || _tid != _smudge_tid) {
    _smudge_seen = gs().smudge_version;
    _smudge_tid = _tid;
    const std::vector<uint8_t>& map = gs().smudge(_tid);
    const int w = GameState::SMUDGE_W, h = GameState::SMUDGE_H;
    if (_smudge_img.width() != w || _smudge_img.height() != h) _smudge_img = eng::Image(w, h);
    for (int y = 0; y < h; ++y) {
      uint8_t* row = _smudge_img.row(y);
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y * w + x);
        const uint8_t v = i < map.size() ? map[i] : 0;
        row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = v;
        row[x * 4 + 3] = 255;
      }
    }
    if (_smudge_tex) _smudge_tex->update(_smudge_img);
  }
  if (eng::MultiMeshInstance3D* d = _droppings.get(); d && d->multimesh)
    d->multimesh->set_visible_instance_count(
        int(std::clamp<int64_t>(gs().dropping_count(_tid), 0, DROPPINGS)));
}

// Shows the tank's water, humidity and heat, ages the spray drops, and now and then sends one
// creature to drink. Fog rises from 0 at humidity 72 to 1 at 94, so 83 gives 0.5.
void DeskScene::_update_climate(float dt) {
  const Terrarium* t = gs()._find_terrarium(_tid);
  if (t) {
    if (eng::Node3D* d = _dish.get()) DecorNodes::set_dish_level(d, t->water);
    if (_smudge_mat)
      _smudge_mat->set_param("fog", float(std::clamp((t->humid - 72.0) / 22.0, 0.0, 1.0)));
    if (eng::Node3D* k = _kind_node.get()) DecorNodes::set_lamp(k, t->heat);
    if (_heat_mat) {
      const int64_t heat = std::clamp<int64_t>(t->heat, 0, 2);
      static constexpr float GLOW[3] = {0.0f, 0.25f, 0.55f};
      _heat_mat->emission_energy = GLOW[heat];
      _heat_mat->albedo =
          heat > 0 ? glm::vec4(0.45f, 0.16f, 0.08f, 1.0f) : glm::vec4(0.2f, 0.1f, 0.07f, 1.0f);
    }
  }
  for (DropMark& d : _drops) d.t += dt;
  std::erase_if(_drops, [](const DropMark& d) { return d.t >= DROP_LIFE; });
  _spray_cool = std::max(0.0f, _spray_cool - dt);

  _thirst_t -= dt;
  eng::Node3D* dish = _dish.get();
  // The timer keeps running down below zero while the dish is dry or another mode is on, so a
  // creature can set off in the first frame that allows it.
  if (_thirst_t > 0.0f || !dish || !t || t->water <= 0.0 || _mode != "view") return;
  // The new wait is drawn before the search, so finding nobody free costs a full wait.
  _thirst_t = float(rng.randf_range(THIRST_MIN, THIRST_MAX));
  std::vector<Bug3D*> free;
  for (int64_t id : _bug_order) {
    Bug3D* b = bug(id);
    if (b && !b->dormant() && !BugDB::flyer(b->type) && !b->food) free.push_back(b);
  }
  if (free.empty()) return;
  free[size_t(rng.randi_range(0, int64_t(free.size()) - 1))]->food = dish;
}

// ==== food ====

std::unique_ptr<eng::Node3D> DeskScene::_food_model(const std::string& kind) {
  return FoodModels::build(kind, rng);
}

glm::vec3 DeskScene::_clamp_in(glm::vec3 p, float r) {
  const float hx = T_SIZE.x / 2 - 0.015f - r / 2, hz = T_SIZE.z / 2 - 0.015f - r / 2;
  return {std::clamp(p.x, -hx, hx), p.y, std::clamp(p.z, -hz, hz)};
}

glm::vec3 DeskScene::_reachable_food_point(glm::vec3 p, float eater_r) const {
  // The eater stands at most EAT_REACH from food it eats, and no nearer to an obstacle's
  // centre than the circle's radius plus its own: food deeper inside could never be reached.
  std::vector<ObstacleCircle> keep;
  for (const ObstacleCircle& c : _bug_obstacles()) {
    // Zero or less means the eater can reach the centre from outside the obstacle, so the circle
    // bars nothing. With a radius of 0.05, an eater of 0.02 and a reach of 0.03, food would have
    // to stay 0.04 from the centre.
    const float r = c.r + eater_r - EAT_REACH;
    if (r > 0.0f) keep.push_back({c.c, r, true});
  }
  // Eggs and pupae never move aside.
  for (int64_t id : _bug_order) {
    const Bug3D* b = bug(id);
    if (!b || !b->dormant()) continue;
    const float r = b->radius() + eater_r - EAT_REACH;
    if (r > 0.0f) keep.push_back({{b->position().x, b->position().z}, r, true});
  }
  GroundPoint q{p.x, p.z};
  // Pushing out of a circle can cross the glass margin, and clamping back can enter a circle, so
  // the two alternate. The clamp comes last: a point that fits nowhere ends up inside the tank,
  // perhaps still in a circle.
  for (int i = 0; i < PUSH_PASSES; ++i) {
    q = Footprint::push_out(q, 0.0f, keep);
    const glm::vec3 c = _clamp_in({q.x, p.y, q.y}, LIVE_MARGIN);
    q = {c.x, c.z};
  }
  return {q.x, p.y, q.y};
}

void DeskScene::drop_food(const std::string& kind, glm::vec3 at, int64_t want) {
  if (!contents) return;
  std::unique_ptr<eng::Node3D> owned = _food_model(kind);
  if (!owned) return;
  eng::Node3D* piece = owned.get();
  piece->set_position({at.x, T_SIZE.y + DROP_HEIGHT, at.z});
  contents->add_child(std::move(owned));
  start(_fall(piece, want));
}

eng::Task DeskScene::_fall(eng::Weak<eng::Node3D> piece, int64_t want) {
  eng::Node3D* n = piece.get();
  if (!n) co_return;
  auto tw = create_tween();
  tw->tween_float(
        [piece](const float& y) {
          if (eng::Node3D* p = piece.get()) {
            glm::vec3 q = p->position();
            q.y = y;
            p->set_position(q);
          }
        },
        n->position().y, _soil_top(), FALL_TIME)
      .set_trans(eng::Trans::Bounce)
      .set_ease(eng::Ease::Out);
  co_await eng::seconds(FALL_TIME);
  n = piece.get();
  if (!n || n->is_queued_for_deletion()) co_return;  // the terrarium was rebuilt meanwhile
  glm::vec3 q = n->position();
  q.y = _soil_top();
  n->set_position(q);
  if (Audio* a = Audio::instance_or_null())
    a->play("drop", -4.0f, float(rng.randf_range(0.9, 1.1)));
  _assign_food(n, want);
}

void DeskScene::_assign_food(eng::Node3D* piece, int64_t want) {
  if (!piece) return;
  const std::string kind = food_kind(piece);
  Bug3D* best = nullptr;
  int64_t best_id = -1;
  double best_score = 0.0;
  for (int64_t id : _bug_order) {
    Bug3D* b = bug(id);
    if (!b) continue;
    const double p = BugDB::stage_pref(b->type, b->stage, kind);
    if (p <= 0.0 || b->food) continue;
    const Bug rec = gs().get_bug(id);
    const double hunger = rec.empty() ? 100.0 : rec.hunger;
    // The lowest score wins: near, hungry (a low hunger value) and fond of the food. At distance
    // 0.2, hunger 50 and preference 1 the score is 0.2 + 0.2 - 0.3 = 0.1, or -1.9 for the wanted
    // creature, which must still pass the tests above.
    const double score = glm::length(b->position() - piece->position()) + hunger * 0.004 - p * 0.3 -
                         (id == want ? 2.0 : 0.0);
    if (!best || score < best_score) {
      best = b;
      best_id = id;
      best_score = score;
    }
  }
  if (!best) {
    const TextSource& tx = gs().text();
    _toast(eng::format_text(tx.t("nobody_likes"), {tx.lower(tx.t(kind))}));
    start(_fade_out(piece, 2.5, 0.8));
    return;
  }
  // Moved clear of obstacles by this eater's own size, since a creature with another radius would
  // need another spot.
  piece->set_position(_reachable_food_point(piece->position(), best->radius()));
  best->food = piece;
  if (BugDB::flyer(best->type)) {
    best->fly_min = 0.0f;
    best->fly_max = 0.01f;
  }
  // When another creature takes food meant for want, the selection stays as it was.
  if (want == -1 || best_id == want) {
    _selected = best_id;
    _refresh_info(true);
  }
}

void DeskScene::_move_live(float dt) {
  if (!contents) return;
  const float t = float(monotonic_seconds());
  // Each live piece's eater, for how far it must stay from obstacles.
  std::map<const eng::Node*, float> eater_r;
  for (int64_t id : _bug_order)
    if (Bug3D* b = bug(id); b && b->food) eater_r[b->food.get()] = b->radius();
  for (const auto& c : contents->children()) {
    auto* piece = dynamic_cast<eng::Node3D*>(c.get());
    if (!piece || piece->is_queued_for_deletion() || !piece->has_meta("live")) continue;
    // A piece that _fade_out has shrunk below 0.9 stops wandering.
    if (piece->scale().x < 0.9f) continue;
    const std::string kind = food_kind(piece);
    const float speed = live_speed(kind);
    if (speed > 0.0f) {
      float* dirp = piece->meta<float>("dir");
      float dir = dirp ? *dirp : 0.0f;
      const glm::vec3 pos = piece->position();
      // The heading drifts with time and with the piece's own x, so pieces in different places
      // don't turn in step.
      dir += std::sin(0.7f * t + 40.0f * pos.x) * dt * 2.0f;
      glm::vec3 next =
          _clamp_in(pos + glm::vec3(std::cos(dir), 0.0f, std::sin(dir)) * speed * dt, LIVE_MARGIN);
      if (auto it = eater_r.find(piece); it != eater_r.end())
        next = _reachable_food_point(next, it->second);
      // Moving less than half the intended step means glass or an obstacle is in the way, so the
      // heading turns by 126 degrees for the next frame.
      if (glm::length(next - pos) < 0.5f * speed * dt) dir += 0.7f * PI;
      piece->set_meta("dir", dir);
      piece->set_position(next);
    }
    for (const auto& cc : piece->children()) {
      auto* h = dynamic_cast<eng::Node3D*>(cc.get());
      const float* ph = h ? h->meta<float>("ph") : nullptr;
      const glm::vec3* base = h ? h->meta<glm::vec3>("base") : nullptr;
      if (!ph || !base) continue;
      if (kind == "fruit_flies") {
        // Hovers 0.006 to 0.018 above base. Offsets are taken from the stored base, not from the
        // current position, so they don't add up over the frames.
        h->set_position(*base + glm::vec3(std::sin(5 * t + *ph) * 0.004f,
                                          0.012f + std::sin(9 * t + *ph) * 0.006f,
                                          std::cos(4 * t + *ph) * 0.004f));
      } else if (kind == "springtails") {
        h->set_position(*base +
                        glm::vec3(0.0f, std::max(0.0f, std::sin(6 * t + *ph)) * 0.008f, 0.0f));
      } else if (kind == "crickets" || kind == "mealworms") {
        glm::vec3 r = h->rotation();
        r.y = *ph + std::sin(3 * t + *ph) * 0.4f;
        h->set_rotation(r);
      } else {
        h->set_position(*base);
      }
    }
  }
}

}  // namespace glim
