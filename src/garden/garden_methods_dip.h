// Does: the pond-dipping game over the whole screen: a round pond from above with floating
//   leaves and the shadow of what lives there (or a sunken leaf when nothing does); the finger
//   carries a net ring that must rest on the shadow for one second in all, quick sweeps near it
//   make it dart away, and after 15 s the chance is gone. Sends `finished(ok)` once.
// Does not: draw what lives in the pond or keep the catch; the Methods node does both.
// Needs: the main thread and a UiRoot to be shown; step() runs it by hand in tests.
#pragma once

#include <array>
#include <string>

#include "engine/core/math.h"
#include "engine/core/rng.h"
#include "engine/core/signal.h"
#include "engine/ui/control.h"
#include "engine/ui/ui_event.h"

namespace eng {
class Label;
}

namespace glim {

class TextSource;

class DipGame : public eng::Control {
 public:
  static constexpr float R = 240.0f;                           // pond radius
  static constexpr float RING = 58.0f;                         // net ring radius
  static constexpr double HOLD = 1.0;                          // s of hold needed
  static constexpr double TIME = 15.0;                         // s to try
  static constexpr float CRUISE = 55.0f, DART_SPEED = 380.0f;  // px/s
  static constexpr double DART = 0.6;                          // s
  static constexpr float SCARE_NEAR = 150.0f, SCARE_SPEED = 1100.0f, SCARE_JUMP = 220.0f;
  static constexpr float DRAIN = 0.6f;  // hold lost per second off the shadow
  static constexpr int LEAVES = 9;

  // seed: the game's own generator (the opener draws it from the garden's).
  explicit DipGame(uint64_t seed = 1);

  eng::Signal<bool> finished;

  // Set before entering the scene (the staging may set target_type after).
  std::string target_type;
  float fast = 1.0f;
  const TextSource* text = nullptr;  // the game's texts; keys show as they are without

  // One frame of play (the control's frame step calls it).
  void step(double dt);
  // A touch in the control's own units: down, up or drag of any finger.
  void feel(const eng::UiTouch& ev);
  void finish(bool ok);

  struct Leaf {
    glm::vec2 pos{0.0f}, drift{0.0f};
    float angle = 0.0f, size = 12.0f;
    glm::vec4 color{1.0f};
  };

  glm::vec2 _c{0.0f};
  glm::vec2 _ring{0.0f}, _prev{0.0f};
  bool _ring_on = false;
  double _t = 0.0;
  double _hold = 0.0;
  glm::vec2 _pos{0.0f}, _vel{0.0f}, _goal{0.0f};
  double _dart = 0.0;
  std::array<Leaf, LEAVES> _leaves{};
  bool _done = false;
  bool stepping = true;  // the staging stops the frame step to pose a shot
  eng::Rng _rng;
  eng::Label* _hint = nullptr;

 protected:
  void on_enter_tree() override;
  void _ui_process(double dt) override {
    if (stepping) step(dt);
  }
  bool _touch(const eng::UiTouch& ev) override {
    feel(ev);
    return true;
  }
  void _draw(eng::DrawList& dl) override;

 private:
  void _build();
  void _draw_shadow(eng::DrawList& dl) const;
  glm::vec2 _random_in(float r_min, float r_max);
  bool _built = false;
};

}  // namespace glim
