// SceneTree: the root node, the pause flag and the frame step.
//
// step(dt) runs one frame in this order:
//   1. on_process of every processing node (parents before children),
//   2. tweens, then timers, then waiting tasks,
//   3. deferred calls, then queued frees.
// Scene time advances by dt * time_scale while the tree is not paused; real time by the
// real frame time always. Nodes, tweens, timers and tasks that are stopped by the pause
// do not advance at all; those of ProcessMode::Always advance by the scaled dt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/node.h"

namespace eng {

class Waiter;
class Timer;
class Tween;

class SceneTree {
 public:
  SceneTree();
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // Inside the tree from the start; scenes are added under it.
  Node* root() const { return _root.get(); }

  // One frame; real_dt defaults to dt.
  void step(double dt) { step(dt, dt); }
  void step(double dt, double real_dt);

  bool paused() const { return _paused; }
  void set_paused(bool paused);
  double time_scale() const { return _time_scale; }
  void set_time_scale(double scale) { _time_scale = scale < 0.0 ? 0.0 : scale; }
  // Sum of the scaled frame times while not paused.
  double scene_time() const { return _scene_time; }
  // Sum of the real frame times.
  double real_time() const { return _real_time; }
  // Frames stepped so far (the frame being stepped counts).
  uint64_t frame() const { return _frame; }
  bool is_stepping() const { return _stepping; }

  // A tween stepped each frame; bound to bind when given (it ends when bind is freed).
  std::shared_ptr<Tween> create_tween(Node* bind = nullptr);
  // A timer ticked each frame; bound to owner when given.
  std::shared_ptr<Timer> create_timer(double seconds, bool repeat = false, Node* owner = nullptr);
  // Runs fn at the end of this frame (or the next one when called outside a step);
  // skipped when owner is given and gone by then. Calls queued by deferred calls run in
  // the same flush.
  void call_deferred(std::function<void()> fn, const Node* owner = nullptr);

  // Nodes of the group inside this tree, in tree order.
  std::vector<Node*> nodes_in_group(std::string_view group) const;

  // Every node that enters this tree, after its own on_enter_tree.
  Signal<Node*> node_added;
  // Every node that is about to leave this tree, after its own on_exit_tree.
  Signal<Node*> node_removing;

  size_t tween_count() const { return _tweens.size(); }
  size_t timer_count() const { return _timers.size(); }
  size_t waiting_task_count() const;

  // Frees queued on nodes outside any tree are carried out by the next step of any tree
  // or by this call.
  static void flush_orphan_frees();

  // Node kept in the processing order, for tests and tools.
  size_t process_list_size() const { return _process_list.size(); }

 private:
  friend class Node;
  friend class Waiter;
  friend class Timer;
  void _process_nodes(double dt);
  void _rebuild_process_list();
  void _step_tweens(double dt);
  void _step_timers(double dt);
  void _step_waiters(double dt, double real_dt);
  void _flush_deferred();
  void _flush_frees();
  void _node_left(Node* node);
  void _queue_free(Node* node);
  static void _queue_orphan_free(Node* node);
  int _add_waiter(Waiter* w);

  struct Deferred {
    std::function<void()> fn;
    std::weak_ptr<const void> owner;
    bool owned = false;
  };

  std::unique_ptr<Node> _root;
  std::vector<Node*> _process_list;
  std::vector<Node*> _walk;
  bool _process_dirty = true;
  bool _processing_nodes = false;
  std::vector<std::shared_ptr<Tween>> _tweens;
  std::vector<std::shared_ptr<Timer>> _timers;
  std::vector<Waiter*> _waiters;
  std::vector<Deferred> _deferred;
  std::vector<Deferred> _deferred_running;
  std::vector<Weak<Node>> _frees;
  double _time_scale = 1.0;
  double _scene_time = 0.0;
  double _real_time = 0.0;
  uint64_t _frame = 0;
  bool _paused = false;
  bool _stepping = false;
};

}  // namespace eng
