// Timer: fires its timeout signal after a wait, once or repeatedly.
//
//   auto t = node->create_timer(4.0);
//   t->timeout.connect(node, [node] { node->spawn(); });
//
// A timer made by a node stops for good when the node is destroyed and is held while
// the node is paused; set_process_mode(ProcessMode::Always) keeps it running in a pause.
// A repeating timer fires at most once per frame; time beyond one period is dropped.
#pragma once

#include <memory>

#include "engine/core/signal.h"
#include "engine/scene/node.h"
#include "engine/scene/weak.h"

namespace eng {

class SceneTree;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  Timer(double seconds, bool repeat, Node* owner = nullptr);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  // Restarts with a new wait (also after it stopped; a tree timer rejoins its tree).
  void start(double seconds);
  void stop() { _stopped = true; }
  bool is_stopped() const { return _stopped; }
  double time_left() const { return _stopped ? 0.0 : _left; }
  double wait_time() const { return _wait; }
  bool repeats() const { return _repeat; }
  void set_paused(bool p) { _paused = p; }
  Timer* set_process_mode(ProcessMode m) {
    _mode = m;
    return this;
  }

  // Advances by dt; false once stopped for good (one-shot fired, stop(), owner gone).
  bool step(double dt);
  bool should_step(bool tree_paused) const;

  Signal<> timeout;

 private:
  friend class SceneTree;
  SceneTree* _tree = nullptr;  // the tree that ticks it, when made by one
  bool _registered = false;
  Weak<Node> _owner;
  bool _has_owner;
  double _wait;
  double _left;
  bool _repeat;
  bool _stopped = false;
  bool _paused = false;
  ProcessMode _mode = ProcessMode::Inherit;
};

}  // namespace eng
