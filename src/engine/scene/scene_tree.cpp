/*
 * Advances the scene by one frame at a time: step() moves the clocks on, processes the nodes, then
 * runs tweens, timers, waiting coroutines, deferred calls and frees. Code called by these stages
 * may add or remove entries in the same lists, so the loops go by index, entries that end are
 * nulled or marked stopped, and sweeps wait until the walk is over. Queued frees come last, so a
 * node queued during a stage is still there for the later stages of that frame. Timers and waiters
 * point back to the tree, and the destructor clears those pointers.
 */
#include "engine/scene/scene_tree.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/task.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"

namespace eng {

namespace {

// One list shared by all trees, since a node outside any tree has no tree whose queue could hold
// it.
std::vector<Weak<Node>>& orphan_frees() {
  static std::vector<Weak<Node>> list;
  return list;
}

// Frees the nodes of a list; freeing may queue more, so the list is walked by index.
void free_queued(std::vector<Weak<Node>>& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    Node* n = list[i].get();
    if (!n) continue;  // went with an ancestor
    Node* parent = n->parent();
    if (!parent) continue;  // taken out with remove_child: the caller owns it now
    std::unique_ptr<Node> owned = parent->remove_child(n);
    owned.reset();
  }
  list.clear();
}

}  // namespace

SceneTree::SceneTree() : _root(std::make_unique<Node>("root")) {
  _root->_enter(this);
}

SceneTree::~SceneTree() {
  // Exit hooks run while everything is still whole; then the nodes go.
  _root->_exit();
  _root.reset();
  // A caller may still share a timer after the tree is gone; with _tree cleared, a later start()
  // does not push it into a destroyed list.
  for (auto& t : _timers) {
    t->_tree = nullptr;
    t->_registered = false;
  }
  for (Waiter* w : _waiters)
    if (w) {
      // Without a tree and a slot, ~Waiter leaves the destroyed _waiters list alone.
      w->_slot = -1;
      w->_tree = nullptr;
    }
}

void SceneTree::set_paused(bool paused) {
  _paused = paused;
}

std::shared_ptr<Tween> SceneTree::create_tween(Node* bind) {
  auto t = std::make_shared<Tween>(bind);
  _tweens.push_back(t);
  return t;
}

std::shared_ptr<Timer> SceneTree::create_timer(double seconds, bool repeat, Node* owner) {
  auto t = std::make_shared<Timer>(seconds, repeat, owner);
  t->_tree = this;
  t->_registered = true;
  _timers.push_back(t);
  return t;
}

void SceneTree::call_deferred(std::function<void()> fn, const Node* owner) {
  if (!fn) return;
  Deferred d;
  d.fn = std::move(fn);
  // An empty weak_ptr also reports expired, so the owned flag separates a call without an owner,
  // which must run, from one whose owner is gone.
  if (owner) {
    d.owned = true;
    d.owner = owner->alive_token();
  }
  _deferred.push_back(std::move(d));
}

std::vector<Node*> SceneTree::nodes_in_group(std::string_view group) const {
  std::vector<Node*> out;
  std::vector<Node*> stack{_root.get()};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (n->is_in_group(group)) out.push_back(n);
    const auto& ch = n->children();
    // Children are pushed last to first so that the first is popped first: a root with children A
    // (child A1) and B is visited as root, A, A1, B.
    for (size_t i = ch.size(); i-- > 0;) stack.push_back(ch[i].get());
  }
  return out;
}

size_t SceneTree::waiting_task_count() const {
  size_t n = 0;
  for (Waiter* w : _waiters)
    if (w) ++n;
  return n;
}

void SceneTree::_queue_free(Node* node) {
  _frees.emplace_back(node);
}

void SceneTree::_queue_orphan_free(Node* node) {
  orphan_frees().emplace_back(node);
}

void SceneTree::flush_orphan_frees() {
  if (orphan_frees().empty()) return;
  std::vector<Weak<Node>> list;
  // Swapping first means that orphans queued while these are freed land in the shared list and
  // wait for the next flush.
  list.swap(orphan_frees());
  free_queued(list);
}

// Nulls the entry instead of erasing it, because _process_nodes may be walking the list; the dirty
// flag makes the next frame rebuild it.
void SceneTree::_node_left(Node* node) {
  if (node->_process_index >= 0) {
    if (static_cast<size_t>(node->_process_index) < _process_list.size() &&
        _process_list[static_cast<size_t>(node->_process_index)] == node)
      _process_list[static_cast<size_t>(node->_process_index)] = nullptr;
    node->_process_index = -1;
  }
  _process_dirty = true;
}

// The returned index becomes the waiter's _slot, which ~Waiter uses to null its entry;
// _step_waiters rewrites it when it compacts the list.
int SceneTree::_add_waiter(Waiter* w) {
  _waiters.push_back(w);
  return static_cast<int>(_waiters.size() - 1);
}

// ---------------------------------------------------------------- the frame

void SceneTree::step(double dt, double real_dt) {
  REFUSE_IF(_stepping, , "[scene] called from inside a step; ignored");
  _stepping = true;
  if (!(dt >= 0.0)) dt = 0.0;  // also NaN
  if (!(real_dt >= 0.0)) real_dt = 0.0;
  ++_frame;
  // With dt 0.016 and a time scale of 0.5, scene time gains 0.008 while real time gains the full
  // real_dt.
  const double sdt = dt * _time_scale;
  _real_time += real_dt;
  if (!_paused) _scene_time += sdt;

  _process_nodes(sdt);
  _step_tweens(sdt);
  _step_timers(sdt);
  _step_waiters(sdt, real_dt);
  _flush_deferred();
  _flush_frees();
  flush_orphan_frees();
  _stepping = false;
}

void SceneTree::_rebuild_process_list() {
  // Old indexes are cleared first, since a node that no longer processes gets no new one below.
  for (Node* n : _process_list)
    if (n) n->_process_index = -1;
  _process_list.clear();
  _walk.clear();
  _walk.push_back(_root.get());
  while (!_walk.empty()) {
    Node* n = _walk.back();
    _walk.pop_back();
    if (n->_process_enabled) {
      n->_process_index = static_cast<int>(_process_list.size());
      _process_list.push_back(n);
    }
    const auto& ch = n->_children;
    for (size_t i = ch.size(); i-- > 0;) _walk.push_back(ch[i].get());
  }
  _process_dirty = false;
}

void SceneTree::_process_nodes(double dt) {
  if (_process_dirty) _rebuild_process_list();
  // Nodes that leave during the walk are nulled in the list; nodes that join are
  // processed from the next frame on.
  const size_t n = _process_list.size();
  for (size_t i = 0; i < n; ++i) {
    Node* node = _process_list[i];
    // The flag is read again because an earlier on_process may have switched it off after the list
    // was built.
    if (!node || !node->_process_enabled) continue;
    if (_paused && !node->_always) continue;
    node->on_process(dt);
  }
}

void SceneTree::_step_tweens(double dt) {
  // Tweens created by a callback are appended past n and get their first step next frame. Erasing
  // waits until after the loop, so the list keeps t alive while its callbacks run.
  const size_t n = _tweens.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = _tweens[i].get();
    if (!t->is_valid()) continue;
    if (t->is_bound() && !t->bound_node()) {
      t->kill();
      continue;
    }
    if (!t->should_step(_paused)) continue;
    t->step(dt);
  }
  std::erase_if(_tweens, [](const std::shared_ptr<Tween>& t) { return !t->is_valid(); });
}

void SceneTree::_step_timers(double dt) {
  const size_t n = _timers.size();
  for (size_t i = 0; i < n; ++i) {
    Timer* t = _timers[i].get();
    if (t->is_stopped()) continue;
    if (!t->should_step(_paused)) continue;
    t->step(dt);
  }
  std::erase_if(_timers, [](const std::shared_ptr<Timer>& t) {
    if (!t->is_stopped()) return false;
    // Lets a later start() add the timer again; one restarted before this sweep is still listed
    // and must not be added twice.
    t->_registered = false;
    return true;
  });
}

void SceneTree::_step_waiters(double dt, double real_dt) {
  const size_t n = _waiters.size();
  for (size_t i = 0; i < n; ++i) {
    Waiter* w = _waiters[i];
    // A wait registered during frame 10 is first ticked in frame 11, so frames(1) resumes there.
    if (!w || w->_frame >= _frame) continue;
    if (w->_follows_pause()) {
      const Node* owner = w->_state ? w->_state->owner() : nullptr;
      if (!owner || !owner->can_process()) continue;
    }
    if (!w->_tick(dt, real_dt)) continue;
    // The waiter is detached before the resume, and state and handle are copied out, because
    // resuming may destroy the waiter along with its coroutine's locals.
    _waiters[i] = nullptr;
    w->_slot = -1;
    std::shared_ptr<TaskState> state = w->_state;
    const std::coroutine_handle<> h = w->_h;
    task_resume(state, h);  // w may be gone after this
  }
  // Closes the gaps and renumbers the slots: [null, B, null, D] becomes [B, D] with slots 0 and 1.
  size_t j = 0;
  for (size_t i = 0; i < _waiters.size(); ++i) {
    Waiter* w = _waiters[i];
    if (!w) continue;
    w->_slot = static_cast<int>(j);
    _waiters[j++] = w;
  }
  _waiters.resize(j);
}

void SceneTree::_flush_deferred() {
  // Calls queued by deferred calls run in the same flush; a bounded number of rounds
  // keeps a call that always re-queues itself from hanging the frame.
  for (int round = 0; round < 64 && !_deferred.empty(); ++round) {
    // Running from a separate list keeps d valid when its fn queues further calls into _deferred.
    _deferred_running.swap(_deferred);
    for (size_t i = 0; i < _deferred_running.size(); ++i) {
      Deferred& d = _deferred_running[i];
      if (d.owned && d.owner.expired()) continue;
      d.fn();
    }
    _deferred_running.clear();
  }
}

void SceneTree::_flush_frees() {
  if (_frees.empty()) return;
  free_queued(_frees);
}

}  // namespace eng
