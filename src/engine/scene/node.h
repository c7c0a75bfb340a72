// Node: the unit of the scene tree.
//
// A parent owns its children (unique_ptr) in order. A node enters the tree when it, or
// an ancestor, is added under the SceneTree's root; then
//   on_enter_tree()/tree_entered run parent first, children after;
//   on_ready()/ready run once per node life, children before their parent;
//   on_exit_tree()/tree_exiting run children first when it leaves.
// on_process(dt) runs each frame, parents before children, unless switched off with
// set_process(false) or stopped by the tree's pause (see ProcessMode).
//
// Freeing: queue_free() detaches and destroys the node at the end of the frame, so any
// handler may free its own node or any of its ancestors. remove_child() hands ownership
// back at once; do not drop that pointer from inside the node's own handlers.
//
// Tasks started on a node (start()) end without resuming when it leaves the tree;
// tweens and timers made by a node stop when it is destroyed and follow its pause.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/signal.h"
#include "engine/scene/weak.h"

namespace eng {

class SceneTree;
class Tween;
class Timer;
class Task;
class TaskState;
using TaskRef = std::shared_ptr<TaskState>;

enum class ProcessMode {
  Inherit,   // as the parent (the root counts as Pausable)
  Pausable,  // stops while the tree is paused
  Always,    // keeps running while the tree is paused
};

class Node : public Trackable {
 public:
  explicit Node(std::string name = "");
  ~Node() override;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Unique for the run, never reused; 0 is never an id.
  NodeId id() const { return _id; }
  const std::string& name() const { return _name; }
  void set_name(std::string name) { _name = std::move(name); }

  Node* parent() const { return _parent; }
  SceneTree* tree() const { return _tree; }
  bool is_inside_tree() const { return _tree != nullptr; }
  bool is_ready() const { return _ready_done; }

  // --- children ---
  // Takes ownership and appends; returns the child (nullptr for a null child).
  Node* add_child(std::unique_ptr<Node> child);
  template <class T>
  T* add_child(std::unique_ptr<T> child) {
    return static_cast<T*>(add_child(std::unique_ptr<Node>(std::move(child))));
  }
  // Builds a T and adds it: make_child<Node3D>("lamp").
  template <class T, class... Args>
  T* make_child(Args&&... args) {
    return add_child(std::make_unique<T>(std::forward<Args>(args)...));
  }
  // Detaches a direct child (it leaves the tree first) and returns ownership.
  std::unique_ptr<Node> remove_child(Node* child);
  // Moves a direct child to index (clamped to the last place).
  void move_child(Node* child, size_t index);
  // Moves this node under another parent, keeping it alive (it exits and re-enters the tree).
  [[nodiscard]] bool reparent(Node* new_parent);

  size_t child_count() const { return _children.size(); }
  Node* child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  // The i-th child that is a T (children of other kinds are skipped), or null.
  template <class T>
  T* child_of_kind(size_t i) const {
    for (const auto& c : _children)
      if (auto* t = dynamic_cast<T*>(c.get()); t && i-- == 0) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Node>>& children() const { return _children; }
  // Place among the parent's children; -1 without a parent.
  int index() const;
  int index_in_parent() const { return index(); }
  // First node of that name among the children (depth first through all descendants
  // when recursive).
  Node* find_child(std::string_view name, bool recursive = true) const;
  template <class T>
  T* find_child_as(std::string_view name, bool recursive = true) const {
    return dynamic_cast<T*>(find_child(name, recursive));
  }
  // Relative path of names separated by '/': "panel/box/label"; ".." is the parent.
  Node* get_node(std::string_view path) const;
  template <class T>
  T* get_node_as(std::string_view path) const {
    return dynamic_cast<T*>(get_node(path));
  }
  bool is_ancestor_of(const Node* other) const;
  // Names from the topmost ancestor down ("root/garden/player"), for diagnostics.
  std::string path() const;

  // --- groups ---
  void add_to_group(std::string_view group);
  void remove_from_group(std::string_view group);
  bool is_in_group(std::string_view group) const;
  const std::vector<std::string>& groups() const { return _groups; }

  // --- metadata: any value under a name (Json works as any other type) ---
  void set_meta(std::string_view name, std::any value);
  bool has_meta(std::string_view name) const;
  void remove_meta(std::string_view name);
  // The stored value when it holds exactly a T; nullptr otherwise.
  template <class T>
  T* meta(std::string_view name) {
    std::any* v = _meta_find(name);
    return v ? std::any_cast<T>(v) : nullptr;
  }
  template <class T>
  const T* meta(std::string_view name) const {
    const std::any* v = const_cast<Node*>(this)->_meta_find(name);
    return v ? std::any_cast<T>(v) : nullptr;
  }
  template <class T>
  T meta_or(std::string_view name, T def) const {
    const T* v = meta<T>(name);
    return v ? *v : def;
  }

  // --- processing and pause ---
  void set_process_mode(ProcessMode mode);
  ProcessMode process_mode() const { return _process_mode; }
  // Switches this node's own on_process on and off (children are not affected).
  void set_process(bool enabled);
  bool is_processing() const { return _process_enabled; }
  // Inside a tree and not stopped by its pause. Tasks, tweens and timers of the node
  // advance only while this holds.
  bool can_process() const;

  // --- freeing ---
  void queue_free();
  bool is_queued_for_deletion() const { return _queued_free; }

  // --- waits and animation ---
  // Runs the task now until its first wait; it then belongs to this node. The node
  // must be inside a tree (otherwise the task is dropped and an error logged).
  TaskRef start(Task task);
  // A tween bound to this node, stepped by the tree (or by hand outside a tree).
  std::shared_ptr<Tween> create_tween();
  // A timer bound to this node; connect to its timeout signal.
  std::shared_ptr<Timer> create_timer(double seconds, bool repeat = false);
  // Calls fn at the end of the current frame unless this node is gone by then.
  void call_deferred(std::function<void()> fn);

  Signal<> tree_entered;
  Signal<> ready;
  Signal<> tree_exiting;
  Signal<> tree_exited;

  // Node's weak slot (used by Weak<T>).
  const std::shared_ptr<NodeSlot>& weak_slot() const;

 protected:
  virtual void on_enter_tree() {}
  virtual void on_ready() {}
  virtual void on_exit_tree() {}
  virtual void on_process(double dt) { (void)dt; }
  // After the parent changed (attached, detached or moved to another parent).
  virtual void on_parent_changed() {}
  // On the parent: after a child was added (and entered the tree, when inside one),
  // after a child was removed, after move_child changed the order.
  virtual void on_child_added(Node* child) { (void)child; }
  virtual void on_child_removed(Node* child) { (void)child; }
  virtual void on_children_reordered() {}

  // Kind bits so hot paths can test a node's kind without dynamic_cast.
  enum : uint8_t { KIND_NODE3D = 1 };
  void _add_kind(uint8_t k) { _kind |= k; }

 public:
  bool has_kind(uint8_t k) const { return (_kind & k) != 0; }

 private:
  uint8_t _kind = 0;
  friend class SceneTree;
  void _enter(SceneTree* tree);
  void _enter_pass(SceneTree* tree);
  void _ready_pass(SceneTree* tree);
  void _exit();
  void _update_always();
  void _end_tasks();
  std::any* _meta_find(std::string_view name);

  NodeId _id;
  std::string _name;
  Node* _parent = nullptr;
  SceneTree* _tree = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::string> _groups;
  std::vector<std::pair<std::string, std::any>> _meta;
  std::vector<TaskRef> _tasks;
  mutable std::shared_ptr<NodeSlot> _slot;
  int _process_index = -1;  // place in the tree's process list, -1 when not listed
  ProcessMode _process_mode = ProcessMode::Inherit;
  bool _process_enabled = true;
  bool _always = false;  // effective mode is Always
  bool _ready_done = false;
  bool _queued_free = false;
};

// Whether a timer or tween running under `mode` steps this frame. Always and Pausable decide
// alone; Inherit follows the node it is bound to (a bound node that is gone steps, so the owner
// can end itself), or the tree's pause when it is bound to none.
bool steps_this_frame(ProcessMode mode, bool tree_paused, bool bound, const Node* node);

template <class T>
Weak<T>::Weak(T* node) {
  if (node) {
    _slot = static_cast<const Node*>(node)->weak_slot();
    _ptr = node;
  }
}

}  // namespace eng
