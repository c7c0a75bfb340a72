// How a creature moves and animates every frame: wandering with pauses, walking to food, fleeing,
// freezing, the catch and the escape, keeping out of obstacle circles, freeing a wedged long
// body, holding a group apart, and the wing, hover, body-wave, tongue, twitch and shadow
// animation. All random draws come from the node's own generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <numbers>

#include "art/creature.h"
#include "state/bug_db.h"

namespace glim {

namespace {

constexpr float PI = std::numbers::pi_v<float>;
constexpr float TAU = 2.0f * PI;

// The result's y component carries the z coordinate, so going back to 3D needs {q.x, height, q.y}.
GroundPoint ground(glm::vec3 p) {
  return {p.x, p.z};
}

// A unit vector along v, or `fallback` when v has no direction to speak of.
glm::vec2 unit_or(glm::vec2 v, glm::vec2 fallback) {
  const float len = glm::length(v);
  return len > 0.00001f ? v / len : fallback;
}

float uniform(eng::Random& rng, float a, float b) {
  return a + (b - a) * float(rng.randf());
}

void set_roll(eng::Node3D* n, float roll) {
  glm::vec3 r = n->rotation();
  r.z = roll;
  n->set_rotation(r);
}

}  // namespace

// _long is an override: a negative value leaves the choice to stage and type, 1 forces a long body
// and other values rule it out.
bool Bug3D::_long_body() const {
  if (_long >= 0) return _long == 1;
  return stage == Stage::adult && (type == "snake" || type == "lizard");
}

bool Bug3D::reached_food() const {
  const eng::Node3D* f = food.get();
  if (!f) return false;
  return glm::length(ground(position()) - ground(f->position())) < 0.03f;
}

void Bug3D::freeze() {
  state = State::FROZEN;
}

// Clears the roll that the freeze shiver may have left on the model, and drops the pause so that
// _move() starts at once even with no player to run from.
void Bug3D::flee() {
  state = State::FLEE;
  if (_model) set_roll(_model, 0.0f);
  _pause = 0.0f;
}

// The callback is chained behind the tweeners already added, so call this last. It holds a weak
// handle because the node may be gone before the tween ends.
void Bug3D::_finish_after(const std::shared_ptr<eng::Tween>& tw) {
  eng::Weak<Bug3D> self(this);
  tw->chain()->tween_callback([self] {
    if (Bug3D* b = self.get()) b->queue_free();
  });
}

// CAUGHT makes on_process() return before it moves anything and makes separate() pass the creature
// over, so the tween alone drives the position.
void Bug3D::catch_into(glm::vec3 dest) {
  state = State::CAUGHT;
  eng::Weak<Bug3D> self(this);
  auto tw = create_tween();
  tw->tween_vec3(
        [self](const glm::vec3& p) {
          if (Bug3D* b = self.get()) b->set_global_position(p);
        },
        global_position(), dest, 0.3)
      .set_trans(eng::Trans::Quad)
      .set_ease(eng::Ease::In);
  tw->parallel()->tween_vec3(
      [self](const glm::vec3& s) {
        if (Bug3D* b = self.get()) b->set_scale(s);
      },
      scale(), scale() * 0.2f, 0.3);
  _finish_after(tw);
}

void Bug3D::escape(glm::vec3 from) {
  state = State::CAUGHT;
  const glm::vec3 pos = position();
  glm::vec2 away(pos.x - from.x, pos.z - from.z);
  // Normalising a vector of almost no length would give a meaningless direction or NaN, so a scare
  // from this close picks a random one.
  if (glm::length(away) < 0.01f) {
    const float a = TAU * float(rng.randf());
    away = {std::cos(a), std::sin(a)};
  } else {
    away = glm::normalize(away);
  }
  glm::vec3 rot = rotation();
  // Yaw 0 faces -z: running along +x gives atan2(-1, 0), a turn of -90 degrees.
  rot.y = std::atan2(-away.x, -away.y);
  set_rotation(rot);
  if (_shadow) _shadow->set_visible(false);
  eng::Weak<Bug3D> self(this);
  auto move = [self](const glm::vec3& p) {
    if (Bug3D* b = self.get()) b->set_global_position(p);
  };
  auto resize = [self](const glm::vec3& s) {
    if (Bug3D* b = self.get()) b->set_scale(s);
  };
  const glm::vec3 start = global_position();
  const glm::vec3 dir(away.x, 0.0f, away.y);
  auto tw = create_tween();
  if (BugDB::flyer(type)) {
    tw->tween_vec3(move, start, start + 1.4f * dir + glm::vec3(0.0f, 1.1f, 0.0f), 0.5)
        .set_trans(eng::Trans::Quad)
        .set_ease(eng::Ease::In);
    tw->parallel()
        ->tween_vec3(resize, scale(), scale() * 0.3f, 0.5)
        .set_trans(eng::Trans::Quad)
        .set_ease(eng::Ease::In);
  } else {
    tw->tween_vec3(move, start, start + 0.45f * dir, 0.35)
        .set_trans(eng::Trans::Quad)
        .set_ease(eng::Ease::Out);
    const glm::vec3 s = scale();
    // The flattening runs from 0.2 s to 0.38 s, so it ends just after the 0.35 s dash and the node
    // is freed once both are over.
    tw->parallel()->tween_vec3(resize, s, {s.x, 0.05f * s.y, s.z}, 0.18).set_delay(0.2);
  }
  _finish_after(tw);
}

// The caller must have checked that obstacles is set. The 0.001 of slack lets a body resting on a
// rim count as free despite rounding.
bool Bug3D::_free(GroundPoint p, float r) const {
  for (const ObstacleCircle& o : *obstacles)
    if (glm::length(p - o.c) < o.r + r - 0.001f) return false;
  return true;
}

void Bug3D::_avoid_obstacles() {
  if (!obstacles || obstacles->empty()) return;
  if (_long_body()) {
    _avoid_obstacles_body();
    return;
  }
  const float r = radius();
  const float y = position().y;
  auto clamp_ground = [&](GroundPoint q) { return ground(clamp_point({q.x, 0.0f, q.y})); };
  GroundPoint p = ground(position());
  // Clamping to the allowed area can put the point back inside a circle, so push and clamp are
  // repeated up to three times until the result passes _free().
  for (int i = 0; i < 3; ++i) {
    p = clamp_ground(Footprint::push_out(p, r, *obstacles));
    if (_free(p, r)) {
      set_position({p.x, y, p.y});
      return;
    }
  }
  // Still inside something: the nearest free spot just outside any obstacle's rim.
  GroundPoint best = p;
  float best_d = std::numeric_limits<float>::infinity();
  for (const ObstacleCircle& o : *obstacles)
    for (int k = 0; k < 12; ++k) {
      // Twelve candidates, 30 degrees apart, stand 0.002 clear of each rim. If none is free, best
      // is still the last pushed point.
      const float a = float(k) * PI / 6.0f;
      const GroundPoint c =
          clamp_ground(o.c + glm::vec2(std::cos(a), std::sin(a)) * (o.r + r + 0.002f));
      const float d = glm::length(c - p);
      if (_free(c, r) && d < best_d) {
        best = c;
        best_d = d;
      }
    }
  set_position({best.x, y, best.y});
  // The old target may lie behind the obstacle and would lead straight back into it.
  _new_target();
}

// Shifts the whole node for each body circle that overlaps an obstacle. A shift cures one circle
// but may push another into something, so up to four passes measure the circles afresh.
void Bug3D::_avoid_obstacles_body() {
  for (int pass = 0; pass < 4; ++pass) {
    std::vector<BodyCircle> circles = body_circles();
    bool moved = false;
    for (size_t k = 0; k < circles.size(); ++k) {
      GroundPoint c = circles[k].c;
      for (const ObstacleCircle& o : *obstacles) {
        if (!o.solid && k != 2) continue;  // passable decor holds back only the middle
        const glm::vec2 d = c - o.c;
        const float need = o.r + circles[k].r;
        if (glm::dot(d, d) >= need * need) continue;
        // Moves the circle out until it just touches: with d = (0.03, 0) and need = 0.05 the push
        // is (0.02, 0). A circle centred on the obstacle goes along +x.
        const glm::vec2 push = unit_or(d, {1.0f, 0.0f}) * need - d;
        set_position(position() + glm::vec3(push.x, 0.0f, push.y));
        c += push;
        moved = true;
      }
    }
    _clamp_body();
    if (!moved) {
      _wedged = 0;
      return;
    }
  }
  // Counts calls in a row that ended without a clean pass, since a clean one resets it. The 46th
  // such call gives up pushing and moves the body elsewhere.
  ++_wedged;
  _new_target();
  if (_wedged > 45) {
    _wedged = 0;
    _replace_body();
  }
}

// Tries up to 40 random poses on the node itself, because body_circles() follows its position and
// rotation. Caught and flying neighbours don't block a spot, nor does passable decor. If nothing
// fits, the old pose comes back and _crowd is kept, so a crowded body tries again on a later
// frame.
void Bug3D::_replace_body() {
  const glm::vec3 pos0 = position();
  const glm::vec3 rot0 = rotation();
  std::vector<BodyCircle> others;
  if (eng::Node* p = parent())
    for (const auto& c : p->children()) {
      auto* b = dynamic_cast<Bug3D*>(c.get());
      if (!b || b == this || b->state == State::CAUGHT || b->flying()) continue;
      for (const BodyCircle& bc : b->body_circles()) others.push_back(bc);
    }
  for (int attempt = 0; attempt < 40; ++attempt) {
    glm::vec3 p = random_point();
    p.y = pos0.y;
    set_position(p);
    set_rotation({rot0.x, TAU * float(rng.randf()), rot0.z});
    _clamp_body();
    bool clear = true;
    for (const BodyCircle& c : body_circles()) {
      if (obstacles)
        for (const ObstacleCircle& o : *obstacles)
          if (o.solid && glm::length(c.c - o.c) < o.r + c.r) clear = false;
      for (const BodyCircle& o : others)
        if (glm::length(c.c - o.c) < o.r + c.r) clear = false;
    }
    if (clear) {
      _crowd = 0;
      return;
    }
  }
  set_position(pos0);
  set_rotation(rot0);
}

// Chooses a target, then steps and turns toward it. Food is looked at after the player, so it
// overrides the flight target, and the speed factors multiply: fleeing with food in sight gives
// 2.5 * 1.4 = 3.5 times the speed.
void Bug3D::_move(float dt) {
  float spd = speed;
  if (eng::Node3D* pl = player.get(); pl && (state == State::FLEE || _fly)) {
    const glm::vec3 g = global_position(), q = pl->global_position();
    const glm::vec2 away(g.x - q.x, g.z - q.z);
    const float f = float(BugDB::info(type).flee);
    const float dist = glm::length(away);
    // With f = 1 a flyer shies away below 0.5 even while wandering, and a fleeing creature calms
    // down beyond 1.8. The gap between the two keeps it from switching back and forth.
    if (state == State::FLEE || dist < 0.5f * f) {
      // Straight away from the player; one standing on the creature sends it along +x.
      const glm::vec2 u = unit_or(away, {1.0f, 0.0f});
      target = clamp_point(position() + glm::vec3(u.x, 0.0f, u.y) * 2.0f);
      spd *= 2.5f;
      _pause = 0.0f;
      if (dist > 1.8f * f) state = State::WANDER;
    }
  }
  eng::Node3D* meal = food.get();
  if (meal) {
    target = meal->position();
    spd *= 1.4f;
  }
  if (_pause > 0.0f) {
    _pause -= dt;
    return;
  }
  const glm::vec2 to = ground(target) - ground(position());
  // The arrival radius grows with speed so that a fast creature doesn't step over its target:
  // speed 0.2 gives 0.02. At food it stops here without drawing a pause or a new target.
  if (glm::length(to) < 0.01f + 0.05f * speed) {
    if (meal) return;
    _pause = type == "ant" ? uniform(rng, 0.1f, 0.8f) : uniform(rng, 0.6f, 3.0f);
    _new_target();
    return;
  }
  glm::vec2 dir = unit_or(to, {0.0f, -1.0f});
  if (_fly) {
    // Flyers weave: the heading swings up to 0.7 radians to either side of the target.
    const float a = std::sin(2.5f * _t) * 0.7f;
    dir = {dir.x * std::cos(a) + dir.y * std::sin(a), -dir.x * std::sin(a) + dir.y * std::cos(a)};
  }
  set_position(clamp_point(position() + glm::vec3(dir.x, 0.0f, dir.y) * spd * dt));
  const float k = type == "snake" || type == "lizard" ? 2.5f : 8.0f;
  glm::vec3 rot = rotation();
  float diff = std::atan2(-dir.x, -dir.y) - rot.y;
  // Facing 3.0 and wanting -3.0 gives -6.0, which becomes about +0.28.
  diff = std::remainder(diff, TAU);  // the shorter way round
  // Capped at 1 so that a long frame lands on the heading instead of swinging past it: 8 * 0.2
  // would be 1.6.
  rot.y += diff * std::min(1.0f, k * dt);
  set_rotation(rot);
}

// The timer counts down through the wait and on to -0.55, where a new wait is drawn. Below zero
// the tongue follows half a sine, fully out at -0.275. The scale floor of 0.01 avoids a flat
// transform, and the tongue is hidden by then. The caller checks that _tongue exists.
void Bug3D::_flick(float dt) {
  _tongue_t -= dt;
  if (_tongue_t <= -0.55f) _tongue_t = uniform(rng, 1.2f, 3.5f);
  const float out =
      _tongue_t < 0.0f ? std::sin(std::clamp(-_tongue_t / 0.55f, 0.0f, 1.0f) * PI) : 0.0f;
  _tongue->set_scale({1.0f, 1.0f, std::max(0.01f, out)});
  glm::vec3 rot = _tongue->rotation();
  rot.x = std::sin(40.0f * _t) * 0.25f * out;
  _tongue->set_rotation(rot);
  _tongue->set_visible(out > 0.02f);
}

void Bug3D::on_process(double dt_in) {
  if (!_built || !_model) return;
  const float dt = float(dt_in);
  _t += dt;
  if (state == State::CAUGHT) return;
  if (dormant()) {
    if (stage == Stage::pupa) {
      // Only the tip of the sine above 0.93 counts, so the pupa twitches for about 0.8 s in every
      // 7 s. The factor 14 brings the peak to 0.98.
      const float w = std::max(0.0f, std::sin(0.9f * _t + _phase) - 0.93f) * 14.0f;
      set_roll(_model, std::sin(22.0f * _t) * 0.06f * w);
    }
    if (_shadow) _shadow->set_position({0.0f, 0.002f, 0.0f});
    return;
  }
  float rate = 16.0f;
  if (state == State::FROZEN) {
    set_roll(_model, std::sin(40.0f * _t) * 0.08f);
    rate = 26.0f;
  } else {
    _move(dt);
    _clamp_body();
  }
  // Runs for a frozen creature too, so one that stopped inside a circle is still pushed out.
  if (!flying()) _avoid_obstacles();
  // separate() adds 2 for a deep push on a long body and each frame takes 1 off, so brief contact
  // fades while lasting contact climbs past 90 and moves the body elsewhere.
  if (_crowd > 0 && --_crowd > 90) _replace_body();
  const bool butterfly = type == "butterfly";
  const bool resting = _pause > 0.0f && butterfly;
  if (_fly && !butterfly) rate = 60.0f;
  const float amp = butterfly ? 0.9f : 0.45f;
  for (size_t i = 0; i < _wings.size(); ++i) {
    eng::Node3D* h = _wings[i].get();
    if (!h) continue;
    // The first hinge rolls the opposite way to the rest, so the order in _wings decides which
    // side mirrors which.
    const float s = i == 0 ? -1.0f : 1.0f;
    const float angle =
        resting ? 1.25f + std::sin(1.5f * _t) * 0.15f : std::sin(rate * _t) * amp + 0.2f;
    set_roll(h, s * angle);
  }
  const bool walking = state != State::FROZEN && _pause <= 0.0f && speed > 0.0f;
  if (_bends && _baked_mi) {
    const float goal = walking ? 1.0f : 0.0f;
    // Eases between rest and full motion in 0.4 s, whatever the frame rate.
    _move_k += std::clamp(goal - _move_k, -2.5f * dt, 2.5f * dt);
    // The phase is summed step by step, not computed from _t, so a change of pace doesn't make the
    // wave jump.
    _phase += dt * (0.6f + (stage == Stage::adult ? 7.0f : 4.0f) * _move_k);
    _baked_mi->set_instance_param("move", _move_k);
    _baked_mi->set_instance_param("phase", _phase);
    if (_tongue) _flick(dt);
  } else if (!_fly && state != State::FROZEN) {
    set_roll(_model, walking ? std::sin(30.0f * _t) * 0.04f : 0.0f);
  }
  float h = 0.0f;
  if (_fly) {
    if (resting) {
      h = 0.4f * fly_min;
    } else {
      const float k = 0.5f + 0.5f * std::sin(1.3f * _t);
      h = fly_min + (fly_max - fly_min) * k + 0.02f * std::sin(6.0f * _t);
    }
    // The wobble may dip below a low band (walking to food): the body stays above the ground.
    h = std::max(h, 0.0f);
    // Only the model rises, not the node, so ground distances and body circles are unaffected by
    // flight height.
    glm::vec3 p = _model->position();
    p.y += (h - p.y) * std::min(1.0f, 4.0f * dt);
    _model->set_position(p);
  } else {
    glm::vec3 p = _model->position();
    p.y = h;
    _model->set_position(p);
  }
  if (_shadow) {
    _shadow->set_position({0.0f, 0.002f, 0.0f});
    // At height 0.5 the shadow shrinks to 0.7 of its side; from height 1 up it stays at 0.4.
    _shadow->set_scale(_shadow_side * std::clamp(1.0f - 0.6f * h, 0.4f, 1.0f));
  }
}

namespace {

// What separation needs of one creature, refreshed whenever it moves: its body circles and a
// circle round all of them, so that pairs far apart are passed over at once.
struct Crowded {
  Bug3D* bug = nullptr;
  bool fixed = false;
  float model_y = 0.0f;
  std::array<BodyCircle, Bug3D::MAX_CIRCLES> circles;
  int n = 0;
  GroundPoint centre{0.0f};
  float reach = 0.0f;

  // Must follow every move of the creature, or later pairs would be tested against old circles.
  void refresh() {
    n = bug->body_circles(circles);
    centre = ground(bug->position());
    reach = 0.0f;
    for (int k = 0; k < n; ++k)
      reach = std::max(reach, glm::length(circles[k].c - centre) + circles[k].r);
  }
};

}  // namespace

// Pushes apart each pair whose bodies overlap, using the deepest overlap among their circles.
// Expired, caught and model-less entries keep an empty slot. Pairs are handled in turn, so a push
// can create an overlap with a creature already dealt with, which waits for the next call.
void Bug3D::separate(std::span<const eng::Weak<Bug3D>> bugs) {
  std::vector<Crowded> all(bugs.size());
  for (size_t i = 0; i < bugs.size(); ++i) {
    Bug3D* b = bugs[i].get();
    if (!b || b->state == State::CAUGHT || !b->_model) continue;
    all[i].bug = b;
    all[i].fixed = b->state == State::FROZEN || b->dormant();
    all[i].model_y = b->_model->global_position().y;
    all[i].refresh();
  }
  for (size_t i = 0; i < all.size(); ++i) {
    Crowded& ea = all[i];
    if (!ea.bug) continue;
    for (size_t j = i + 1; j < all.size(); ++j) {
      Crowded& eb = all[j];
      if (!eb.bug) continue;
      // Creatures at clearly different heights, such as a flyer over a walker, may overlap on the
      // ground.
      if (std::abs(ea.model_y - eb.model_y) > 0.05f) continue;
      if (glm::length(eb.centre - ea.centre) >= ea.reach + eb.reach)
        continue;  // no circles can touch
      Bug3D* a = ea.bug;
      Bug3D* b = eb.bug;
      float push = -std::numeric_limits<float>::infinity();
      glm::vec2 n(1.0f, 0.0f);
      // Centres that coincide have no direction; one taken from the index spreads several pairs
      // different ways and uses no random draw.
      const glm::vec2 fallback(std::cos(float(i)), std::sin(float(i)));
      for (int ka = 0; ka < ea.n; ++ka)
        for (int kb = 0; kb < eb.n; ++kb) {
          const glm::vec2 d = eb.circles[kb].c - ea.circles[ka].c;
          // Half the overlap, as both sides normally move: radii 0.03 and 0.03 at distance 0.04
          // give 0.01. Negative means a gap.
          const float p = (ea.circles[ka].r + eb.circles[kb].r - glm::length(d)) / 2.0f;
          if (p > push) {
            push = p;
            n = unit_or(d, fallback);
          }
        }
      if (push <= 0.0f) continue;
      auto weight = [](bool self_fixed, bool other_fixed) {
        // A free creature beside a fixed one moves by the full overlap, two free ones by half
        // each, and two fixed ones by nothing.
        return self_fixed ? 0.0f : other_fixed ? 2.0f : 1.0f;
      };
      const float wa = weight(ea.fixed, eb.fixed), wb = weight(eb.fixed, ea.fixed);
      if (wa > 0.0f)
        a->set_position(a->clamp_point(a->position() - glm::vec3(n.x, 0.0f, n.y) * push * wa));
      if (wb > 0.0f)
        b->set_position(b->clamp_point(b->position() + glm::vec3(n.x, 0.0f, n.y) * push * wb));
      // The push may have driven either body into an obstacle or out of bounds, so both are
      // corrected before their circles are read again.
      for (Bug3D* x : {a, b}) {
        x->_avoid_obstacles();
        x->_clamp_body();
      }
      ea.refresh();
      eb.refresh();
      if (push > 0.003f)
        for (Bug3D* x : {a, b})
          if (x->_long_body()) x->_crowd += 2;
      // Creatures that were walking into each other get new targets; one that is fixed, feeding or
      // pausing keeps its own.
      if (push > 0.002f) {
        if (!ea.fixed && !a->food && a->_pause <= 0.0f) a->_new_target();
        if (!eb.fixed && !b->food && b->_pause <= 0.0f) b->_new_target();
      }
    }
  }
}

}  // namespace glim
