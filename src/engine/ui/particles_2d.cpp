/*
 * Simulates and draws a pool of short-lived particles. Each frame step() ages and moves them,
 * removes the expired ones and then emits new ones from a fractional carry, while _draw() fades
 * each by its share of life used. Processing switches itself off once emission has stopped and the
 * pool is empty, and set_emitting(true) wakes it.
 */
#include "engine/ui/particles_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas/draw_list.h"
#include "engine/core/math.h"

namespace eng {

Particles2D::Particles2D() {
  set_mouse_filter(MouseFilter::Ignore);
  set_ui_processing(true);
}

void Particles2D::set_texture(const TexRef& tex, std::shared_ptr<const void> keep_alive) {
  _tex = tex;
  _keep = std::move(keep_alive);
  queue_redraw();
}

// Switching off leaves live particles to finish their flight.
void Particles2D::set_emitting(bool on) {
  _emitting = on;
  if (on) set_ui_processing(true);
}

void Particles2D::restart() {
  _particles.clear();
  _carry = 0.0f;
  queue_redraw();
}

void Particles2D::preprocess(float seconds) {
  const float STEP = 1.0f / 30.0f;
  for (float t = 0; t < seconds; t += STEP) step(std::min(STEP, seconds - t));
}

// Points must be in ascending t. With (0, 1) and (1, 0), t = 0.25 gives 0.75; outside the points
// the nearest end's alpha holds.
float Particles2D::alpha_at(float t) const {
  if (alpha_curve.empty()) return 1.0f;
  if (t <= alpha_curve.front().t) return alpha_curve.front().alpha;
  for (size_t i = 1; i < alpha_curve.size(); ++i) {
    const CurvePoint& a = alpha_curve[i - 1];
    const CurvePoint& b = alpha_curve[i];
    if (t <= b.t) {
      float span = b.t - a.t;
      return span <= 0.0f ? b.alpha : lerpf(a.alpha, b.alpha, (t - a.t) / span);
    }
  }
  return alpha_curve.back().alpha;
}

void Particles2D::_emit_one() {
  Particle p;
  p.pos = emission_rect.pos + glm::vec2(float(_rng.randf()) * emission_rect.size.x,
                                        float(_rng.randf()) * emission_rect.size.y);
  glm::vec2 dir = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec2(0, -1);
  float turn = deg2rad(float(_rng.randf_range(-spread_degrees, spread_degrees)));
  float cs = std::cos(turn), sn = std::sin(turn);
  dir = glm::vec2(dir.x * cs - dir.y * sn, dir.x * sn + dir.y * cs);
  p.vel = dir * float(_rng.randf_range(speed_min, speed_max));
  p.scale = float(_rng.randf_range(scale_min, scale_max));
  // Lifetime 2 with randomness 0.5 gives 1 to 2 seconds. The floor of 0.01 keeps the age / life
  // division in _draw() defined.
  p.life = std::max(
      0.01f, lifetime * (1.0f - std::clamp(lifetime_randomness, 0.0f, 1.0f) * float(_rng.randf())));
  _particles.push_back(p);
}

void Particles2D::step(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : _particles) {
    p.age += dt;
    p.vel += gravity * dt;
    p.pos += p.vel * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
  if (_emitting && amount > 0 && lifetime > 0.0f) {
    // With amount 16, lifetime 1 and steps of 1/30 s, about 0.53 particles are owed per step, so
    // one is born roughly every second step.
    _carry += float(amount) / lifetime * dt;
    while (_carry >= 1.0f && int(_particles.size()) < amount * 2) {
      _emit_one();
      _carry -= 1.0f;
    }
    // When the pool is full at twice the amount, the debt is capped at one particle, so no burst
    // follows once room appears.
    _carry = std::min(_carry, 1.0f);
  }
  if (!_emitting && _particles.empty()) set_ui_processing(false);
  queue_redraw();
}

void Particles2D::_draw(DrawList& dl) {
  for (const Particle& p : _particles) {
    glm::vec4 c = color;
    c.a *= alpha_at(p.age / p.life);
    if (c.a <= 0.0f) continue;
    float r = radius * p.scale;
    if (_tex.valid())
      dl.draw_texture_rect(_tex, Rect2(p.pos - glm::vec2(r), glm::vec2(2 * r)), c);
    else
      dl.draw_disc(p.pos, r, c);
  }
}

}  // namespace eng
