/*
 * Counts a wait down by the dt passed to step() and emits timeout when it runs out, then either
 * rearms or stops; start() rejoins the tree's list if the timer was swept out.
 */
#include "engine/scene/timer.h"

#include "engine/scene/scene_tree.h"

namespace eng {

Timer::Timer(double seconds, bool repeat, Node* owner)
    : _owner(owner),
      _has_owner(owner != nullptr),
      _wait(seconds > 0.0 ? seconds : 0.0),
      _left(_wait),
      _repeat(repeat) {}

void Timer::start(double seconds) {
  _wait = seconds > 0.0 ? seconds : 0.0;
  _left = _wait;
  _stopped = false;
  if (_tree && !_registered) {
    _registered = true;
    _tree->_timers.push_back(shared_from_this());
  }
}

bool Timer::should_step(bool tree_paused) const {
  if (_stopped) return false;
  return steps_this_frame(_mode, tree_paused, _has_owner, _owner.get());
}

bool Timer::step(double dt) {
  if (_stopped) return false;
  if (_has_owner && !_owner) {
    _stopped = true;
    return false;
  }
  if (_paused) return true;
  _left -= dt;
  if (_left > 1e-9) return true;
  if (_repeat && _wait > 0.0) {
    // Overshoot shortens the next wait: with a wait of 1.0, -0.2 becomes 0.8, but -2.2 would give
    // -1.2 and resets to 1.0.
    _left += _wait;
    if (_left <= 1e-9) _left = _wait;
  } else {
    _stopped = true;
  }
  timeout.emit();
  return !_stopped;
}

}  // namespace eng
