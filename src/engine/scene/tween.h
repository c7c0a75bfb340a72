// Tween: timed value changes, callbacks and delays.
//
//   auto tw = card->create_tween();
//   tw->tween_float([c = card](float a) { c->set_alpha(a); }, 0.0f, 1.0f, 0.18);
//   tw->parallel()->tween_vec2(set_scale, {0.96f, 0.96f}, {1, 1}, 0.3)
//       .set_trans(eng::Trans::Back).set_ease(eng::Ease::Out);
//   tw->tween_callback([] { ... });          // after both of the above
//
// Tweeners run one step after another; parallel() (or set_parallel(true)) makes the next
// tweener run alongside the previous one in the same step. A step ends when its longest
// tweener ends, and time left over carries into the next step. A tween bound to a node
// stops for good when that node is destroyed and is held still while the node is paused.
// Setters are plain functions, so a tween never holds a node pointer of its own.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/scene/easing.h"
#include "engine/scene/node.h"
#include "engine/scene/weak.h"

namespace eng {

class Tween;

class Tweener {
 public:
  virtual ~Tweener() = default;
  // Waits this long (within its step) before starting.
  Tweener& set_delay(double seconds) {
    _delay = seconds > 0.0 ? seconds : 0.0;
    return *this;
  }
  Tweener& set_trans(Trans t) {
    _trans = t;
    return *this;
  }
  Tweener& set_ease(Ease e) {
    _ease = e;
    return *this;
  }
  double duration() const { return _duration; }
  double delay() const { return _delay; }

 protected:
  friend class Tween;
  // Advances by dt; returns the time left over once finished, or a negative value.
  double _advance(double dt);
  void _reset() {
    _elapsed = 0.0;
    _started = false;
    _finished = false;
  }
  virtual void _on_start() {}
  // Progress p in [0, 1] after easing (Back may go outside).
  virtual void _apply(double p) { (void)p; }

  double _duration = 0.0;
  double _delay = 0.0;
  double _elapsed = 0.0;
  Trans _trans = Trans::Linear;
  Ease _ease = Ease::InOut;
  bool _started = false;
  bool _finished = false;
};

template <class T>
class PropertyTweener : public Tweener {
 public:
  using Setter = std::function<void(const T&)>;
  PropertyTweener(Setter set, T from, T to, double duration)
      : _set(std::move(set)), _from(from), _to(to) {
    _duration = duration > 0.0 ? duration : 0.0;
  }
  // Reads the start value when the tweener starts instead of using the given one.
  PropertyTweener& from_current(std::function<T()> get) {
    _get = std::move(get);
    return *this;
  }
  PropertyTweener& set_delay(double s) {
    Tweener::set_delay(s);
    return *this;
  }
  PropertyTweener& set_trans(Trans t) {
    Tweener::set_trans(t);
    return *this;
  }
  PropertyTweener& set_ease(Ease e) {
    Tweener::set_ease(e);
    return *this;
  }

 protected:
  void _on_start() override {
    if (_get) _from = _get();
  }
  void _apply(double p) override {
    const float f = static_cast<float>(p);
    if (_set) _set(_from + (_to - _from) * f);
  }

 private:
  Setter _set;
  std::function<T()> _get;
  T _from;
  T _to;
};

class Tween {
 public:
  explicit Tween(Node* bind = nullptr);
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  PropertyTweener<float>& tween_float(std::function<void(const float&)> set, float from, float to,
                                      double duration);
  PropertyTweener<glm::vec2>& tween_vec2(std::function<void(const glm::vec2&)> set, glm::vec2 from,
                                         glm::vec2 to, double duration);
  PropertyTweener<glm::vec3>& tween_vec3(std::function<void(const glm::vec3&)> set, glm::vec3 from,
                                         glm::vec3 to, double duration);
  // Also colours (r, g, b, a).
  PropertyTweener<glm::vec4>& tween_vec4(std::function<void(const glm::vec4&)> set, glm::vec4 from,
                                         glm::vec4 to, double duration);
  // A pause of its own step (or, in parallel, a step at least this long).
  Tweener& tween_interval(double seconds);
  Tweener& tween_callback(std::function<void()> fn);

  // The next tweener joins the step of the previous one.
  Tween* parallel() {
    _next_parallel = true;
    return this;
  }
  // The next tweener starts a new step even under set_parallel(true).
  Tween* chain() {
    _next_chain = true;
    return this;
  }
  // Every following tweener joins the current step.
  Tween* set_parallel(bool on = true) {
    _all_parallel = on;
    return this;
  }
  // Runs the whole sequence loops times; 0 repeats for ever.
  Tween* set_loops(int loops = 0) {
    _loops = loops < 0 ? 0 : loops;
    return this;
  }
  // Defaults for tweeners added afterwards.
  Tween* set_trans(Trans t) {
    _trans = t;
    return this;
  }
  Tween* set_ease(Ease e) {
    _ease = e;
    return this;
  }
  // Inherit: as the bound node (unbound tweens count as pausable).
  Tween* set_process_mode(ProcessMode m) {
    _mode = m;
    return this;
  }
  ProcessMode process_mode() const { return _mode; }

  // Advances by dt; false once the tween has finished or was killed.
  bool step(double dt);
  // Stops for good; nothing more is called.
  void kill() { _killed = true; }
  void pause() { _paused = true; }
  void play() { _paused = false; }
  bool is_running() const { return is_valid() && !_paused; }
  bool is_valid() const { return !_killed && !_done; }
  // Whether the tree should advance it this frame.
  bool should_step(bool tree_paused) const;
  Node* bound_node() const { return _bound.get(); }
  bool is_bound() const { return _has_bound; }
  int loops_done() const { return _loops_done; }

  Signal<> finished;
  Signal<int> loop_finished;  // loops done so far

 private:
  template <class T>
  PropertyTweener<T>& _add_property(std::function<void(const T&)> set, T from, T to,
                                    double duration);
  Tweener& _add(std::unique_ptr<Tweener> t);

  std::vector<std::vector<std::unique_ptr<Tweener>>> _steps;
  Weak<Node> _bound;
  bool _has_bound = false;
  size_t _current = 0;
  int _loops = 1;
  int _loops_done = 0;
  Trans _trans = Trans::Linear;
  Ease _ease = Ease::InOut;
  ProcessMode _mode = ProcessMode::Inherit;
  bool _next_parallel = false;
  bool _next_chain = false;
  bool _all_parallel = false;
  bool _killed = false;
  bool _done = false;
  bool _paused = false;
};

}  // namespace eng
