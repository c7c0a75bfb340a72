// Simple CPU particles for the interface: points born in an emission rectangle, flying
// in a direction within a spread at a speed from a range, growing or shrinking to a scale
// from a range, fading by an alpha curve over their lifetime. Drawn as discs or as a
// texture. Pre-simulation starts the effect as if it had already run for a while.
#pragma once

#include <memory>
#include <vector>

#include "engine/canvas/canvas_image.h"
#include "engine/core/rng.h"
#include "engine/ui/control.h"

namespace eng {

class Particles2D : public Control {
 public:
  struct Particle {
    glm::vec2 pos{0.0f};
    glm::vec2 vel{0.0f};
    float scale = 1.0f;
    float age = 0.0f;
    float life = 1.0f;
  };
  struct CurvePoint {
    float t;      // 0..1 of the lifetime
    float alpha;  // 0..1
  };

  Particles2D();

  int amount = 16;                   // alive at once when emitting steadily
  float lifetime = 1.0f;             // seconds
  float lifetime_randomness = 0.0f;  // 0..1: a particle lives lifetime x (1 - r .. 1)
  Rect2 emission_rect;               // local units; an empty rectangle emits from its position
  glm::vec2 direction{0.0f, -1.0f};
  float spread_degrees = 0.0f;  // either side of the direction
  float speed_min = 0.0f, speed_max = 0.0f;
  float scale_min = 1.0f, scale_max = 1.0f;
  glm::vec2 gravity{0.0f};  // units per second squared
  float radius = 4.0f;      // disc radius at scale 1 (or half the texture's size)
  glm::vec4 color{1.0f};
  // Alpha over the lifetime, linear between points; empty = opaque.
  std::vector<CurvePoint> alpha_curve;

  void set_texture(const TexRef& tex, std::shared_ptr<const void> keep_alive = nullptr);
  void set_emitting(bool on);
  bool is_emitting() const { return _emitting; }
  void set_seed(uint64_t seed) { _rng.seed(seed); }
  // Runs the effect for `seconds` at once (in steps of 1/30 s).
  void preprocess(float seconds);
  // Drops every particle.
  void restart();
  // One step of the simulation (the frame step calls it; tests may too).
  void step(float dt);

  const std::vector<Particle>& particles() const { return _particles; }
  float alpha_at(float t) const;

 protected:
  void _ui_process(double dt) override { step(float(dt)); }
  void _draw(DrawList& dl) override;

 private:
  void _emit_one();
  std::vector<Particle> _particles;
  Rng _rng{1};
  float _carry = 0.0f;  // fractional particles owed
  bool _emitting = true;
  TexRef _tex;
  std::shared_ptr<const void> _keep;
};

}  // namespace eng
