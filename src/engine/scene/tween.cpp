/*
 * Builds a sequence of steps, each holding tweeners that run together, and plays it forward by
 * frame times. The tween_* methods all go through _add(), which decides whether a tweener joins
 * the last step or opens a new one. step() then advances the current step through
 * Tweener::_advance() and passes unused time on to the next step or loop. Setters and callbacks
 * run inside step() and may kill the tween or free its node, so both are checked after each
 * advance.
 */
#include "engine/scene/tween.h"

#include <algorithm>

namespace eng {

namespace {

// Floating sums of frame times land a hair short of round durations.
constexpr double TIME_EPSILON = 1e-9;

class IntervalTweener : public Tweener {
 public:
  explicit IntervalTweener(double s) { _duration = s > 0.0 ? s : 0.0; }
};

// Its duration stays 0, so _apply runs once per loop, as soon as any delay has passed.
class CallbackTweener : public Tweener {
 public:
  explicit CallbackTweener(std::function<void()> fn) : _fn(std::move(fn)) {}

 protected:
  void _apply(double) override {
    if (_fn) _fn();
  }

 private:
  std::function<void()> _fn;
};

}  // namespace

// With delay 0.2 and duration 0.5, an elapsed time of 0.75 gives local 0.55, so the tweener
// finishes and returns 0.05. A zero duration takes the finishing branch too, so the division below
// never sees 0.
double Tweener::_advance(double dt) {
  _elapsed += dt;
  if (_elapsed + TIME_EPSILON < _delay) return -1.0;
  if (!_started) {
    _started = true;
    _on_start();
  }
  const double local = _elapsed - _delay;
  if (local + TIME_EPSILON >= _duration) {
    _finished = true;
    _apply(1.0);
    return std::max(0.0, local - _duration);
  }
  _apply(ease(_trans, _ease, local / _duration));
  return -1.0;
}

// _has_bound remembers that a node was given, since an empty _bound alone could also mean an
// unbound tween.
Tween::Tween(Node* bind) : _bound(bind), _has_bound(bind != nullptr) {}

Tweener& Tween::_add(std::unique_ptr<Tweener> t) {
  // Defaults are copied here, so changing them on the tween later affects only tweeners added
  // afterwards.
  t->_trans = _trans;
  t->_ease = _ease;
  // The first tweener always opens a step, and chain() wins over both parallel settings. The two
  // one-shot flags are used up by this call.
  const bool join = !_steps.empty() && !_next_chain && (_next_parallel || _all_parallel);
  if (!join) _steps.emplace_back();
  _steps.back().push_back(std::move(t));
  _next_parallel = false;
  _next_chain = false;
  return *_steps.back().back();
}

template <class T>
PropertyTweener<T>& Tween::_add_property(std::function<void(const T&)> set, T from, T to,
                                         double duration) {
  return static_cast<PropertyTweener<T>&>(
      _add(std::make_unique<PropertyTweener<T>>(std::move(set), from, to, duration)));
}

PropertyTweener<float>& Tween::tween_float(std::function<void(const float&)> set, float from,
                                           float to, double d) {
  return _add_property<float>(std::move(set), from, to, d);
}

PropertyTweener<glm::vec2>& Tween::tween_vec2(std::function<void(const glm::vec2&)> set,
                                              glm::vec2 from, glm::vec2 to, double d) {
  return _add_property<glm::vec2>(std::move(set), from, to, d);
}

PropertyTweener<glm::vec3>& Tween::tween_vec3(std::function<void(const glm::vec3&)> set,
                                              glm::vec3 from, glm::vec3 to, double d) {
  return _add_property<glm::vec3>(std::move(set), from, to, d);
}

PropertyTweener<glm::vec4>& Tween::tween_vec4(std::function<void(const glm::vec4&)> set,
                                              glm::vec4 from, glm::vec4 to, double d) {
  return _add_property<glm::vec4>(std::move(set), from, to, d);
}

Tweener& Tween::tween_interval(double seconds) {
  return _add(std::make_unique<IntervalTweener>(seconds));
}

Tweener& Tween::tween_callback(std::function<void()> fn) {
  return _add(std::make_unique<CallbackTweener>(std::move(fn)));
}

bool Tween::should_step(bool tree_paused) const {
  if (!is_valid()) return false;
  return steps_this_frame(_mode, tree_paused, _has_bound, _bound.get());
}

bool Tween::step(double dt) {
  if (_killed || _done) return false;
  if (_has_bound && !_bound) {
    _killed = true;
    return false;
  }
  if (_paused) return true;
  if (_steps.empty()) {
    _done = true;
    finished.emit();
    return false;
  }
  double remaining = dt > 0.0 ? dt : 0.0;
  double loop_start = remaining;
  for (;;) {
    auto& tweeners = _steps[_current];
    double left = remaining;
    bool all_done = true;
    for (size_t i = 0; i < tweeners.size(); ++i) {
      Tweener& t = *tweeners[i];
      if (t._finished) continue;
      const double l = t._advance(remaining);
      if (_killed) return false;    // a setter or callback killed the tween
      if (_has_bound && !_bound) {  // ... or freed its node
        _killed = true;
        return false;
      }
      if (l < 0.0)
        all_done = false;
      else
        left = std::min(left, l);
    }
    if (!all_done) return true;
    remaining = left;
    if (++_current < _steps.size()) continue;

    ++_loops_done;
    loop_finished.emit(_loops_done);
    if (_killed) return false;
    if (_loops != 0 && _loops_done >= _loops) {
      _done = true;
      finished.emit();
      return false;
    }
    // Resetting also clears _started, so a from_current() getter is read again in every loop.
    _current = 0;
    for (auto& s : _steps)
      for (auto& t : s) t->_reset();
    // A sequence that takes no time loops once per frame instead of spinning here.
    if (remaining >= loop_start) return true;
    // A looping 0.04 sequence given 0.1 plays twice here and carries 0.02 into its third run.
    loop_start = remaining;
  }
}

}  // namespace eng
