/*
 * Implements the scene tree's node: ownership of children, entering and leaving the tree, lookup
 * by name, pause state, and the tasks, tweens and timers tied to a node. add_child() and
 * remove_child() are the two gates for membership; reparent() is built from them, and they drive
 * _enter() and _exit() over the whole subtree. Hooks and signals run in the middle of these walks
 * and may change the tree, so the code checks parent, tree and list size again after them. Changes
 * to structure or processing set the tree's _process_dirty flag.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <atomic>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/task.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"

namespace eng {

namespace {
// Starts at 1 so that 0 stays free to mean no node.
std::atomic<NodeId> g_next_id{1};
}

// Relaxed order is enough, since ids only have to differ and no other data is published through
// the counter.
Node::Node(std::string name)
    : _id(g_next_id.fetch_add(1, std::memory_order_relaxed)), _name(std::move(name)) {}

Node::~Node() {
  // From here on the node counts as gone: its connections, deferred calls, Weak
  // handles, tweens and timers see it dead even while the children below are torn down.
  untrack();
  if (_slot) _slot->node = nullptr;
  _end_tasks();
  if (_tree && _process_index >= 0) _tree->_node_left(this);
  // Children go while their parent pointer is still valid, last first.
  while (!_children.empty()) {
    // Taken out of the list before it is destroyed, so code run by its destructor does not find it
    // among the children.
    std::unique_ptr<Node> c = std::move(_children.back());
    _children.pop_back();
    c->_parent = nullptr;
    c.reset();
  }
}

// The slot is made on first request and shared by the handles to this node. It can outlive the
// node, whose destructor nulls the pointer inside.
const std::shared_ptr<NodeSlot>& Node::weak_slot() const {
  if (!_slot) {
    _slot = std::make_shared<NodeSlot>();
    _slot->node = const_cast<Node*>(this);
  }
  return _slot;
}

// ---------------------------------------------------------------- tree membership

void Node::_update_always() {
  // Reads the parent's cached result, not its mode, so a parent must be updated before its
  // children. A node without a parent that inherits comes out as pausable.
  const bool parent_always = _parent ? _parent->_always : false;
  switch (_process_mode) {
    case ProcessMode::Inherit:
      _always = parent_always;
      break;
    case ProcessMode::Pausable:
      _always = false;
      break;
    case ProcessMode::Always:
      _always = true;
      break;
  }
}

// Two passes, so that the nodes of the subtree are inside the tree before the ready pass over it
// begins. A child added from an enter hook is the exception: add_child() takes it through both
// passes at once.
void Node::_enter(SceneTree* tree) {
  _enter_pass(tree);
  _ready_pass(tree);
}

void Node::_enter_pass(SceneTree* tree) {
  // Set before the hooks run, so they can already use the tree, for example to start a task.
  _tree = tree;
  _update_always();
  tree->_process_dirty = true;
  on_enter_tree();
  tree_entered.emit();
  // A hook may have taken the node out again; it is then not announced.
  if (_tree) tree->node_added.emit(this);
  // Children added during the hooks above have entered already; index loop because
  // handlers may add more.
  for (size_t i = 0; i < _children.size() && _tree == tree; ++i) {
    Node* c = _children[i].get();
    if (!c->_tree) c->_enter_pass(tree);
  }
}

// Goes into the children even when this node was ready long ago, because a subtree that re-enters
// may hold new nodes.
void Node::_ready_pass(SceneTree* tree) {
  for (size_t i = 0; i < _children.size() && _tree == tree; ++i) _children[i]->_ready_pass(tree);
  if (_tree == tree && !_ready_done) {
    // Set before the hook, so a handler that makes the node leave and re-enter cannot run
    // on_ready() a second time.
    _ready_done = true;
    on_ready();
    ready.emit();
  }
}

void Node::_exit() {
  SceneTree* tree = _tree;
  if (!tree) return;
  for (size_t i = _children.size(); i-- > 0;) {
    if (i >= _children.size()) continue;  // a handler removed siblings
    Node* c = _children[i].get();
    if (c->_tree) c->_exit();
  }
  // Tasks end while _tree is still set. It is cleared last, so the exit handlers can still reach
  // the tree.
  _end_tasks();
  tree_exiting.emit();
  on_exit_tree();
  tree->node_removing.emit(this);
  tree->_node_left(this);
  _tree = nullptr;
}

void Node::_end_tasks() {
  if (_tasks.empty()) return;
  std::vector<TaskRef> tasks;
  // Swapped out first, so a cancel() that reaches back into this node cannot alter the list being
  // looped over.
  tasks.swap(_tasks);
  for (auto& t : tasks) t->cancel();
}

Node* Node::add_child(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* c = child.get();
  // A child that has a parent already, or would hold its own ancestor, stays where it was.
  const bool refused = c->_parent || c == this || c->is_ancestor_of(this);
  if (refused) child.release();  // still owned where it was; never delete it here
  REFUSE_IF(refused, nullptr, "[scene] " + c->_name + " cannot go under " + _name);
  c->_parent = this;
  _children.push_back(std::move(child));
  c->on_parent_changed();
  // Under a parent outside the tree the child is only linked; it enters later, together with that
  // parent.
  if (_tree) {
    _tree->_process_dirty = true;
    c->_enter(_tree);
  }
  // An enter or ready handler may have moved the child elsewhere, and then this parent is not told
  // of it.
  if (c->_parent == this) on_child_added(c);
  return c;
}

std::unique_ptr<Node> Node::remove_child(Node* child) {
  if (!child || child->_parent != this) return nullptr;
  // The child leaves the tree while still attached, so its exit handlers see its parent. Its place
  // is looked up only afterwards, as those handlers may have shifted the list.
  if (child->_tree) child->_exit();
  // Exit handlers may have moved the child already.
  if (child->_parent != this) return nullptr;
  auto it = std::find_if(_children.begin(), _children.end(),
                         [child](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<Node> out = std::move(*it);
  _children.erase(it);
  out->_parent = nullptr;
  out->_update_always();
  out->on_parent_changed();
  if (_tree) _tree->_process_dirty = true;
  out->tree_exited.emit();
  on_child_removed(out.get());
  return out;
}

// The index counts places after the child is taken out. With A, B, C, moving A to 1 gives B, A, C;
// moving it to 9 is clamped to 2 and gives B, C, A. The child does not leave the tree.
void Node::move_child(Node* child, size_t index) {
  if (!child || child->_parent != this) return;
  auto it = std::find_if(_children.begin(), _children.end(),
                         [child](const auto& c) { return c.get() == child; });
  std::unique_ptr<Node> c = std::move(*it);
  _children.erase(it);
  index = std::min(index, _children.size());
  _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(c));
  if (_tree) _tree->_process_dirty = true;
  on_children_reordered();
}

bool Node::reparent(Node* new_parent) {
  // Already being under new_parent counts as success and changes nothing; a null target or a node
  // without a parent gives false.
  if (!new_parent || !_parent || new_parent == _parent) return new_parent && new_parent == _parent;
  // Checked before detaching, so a refused move leaves the node where it was.
  REFUSE_IF(new_parent == this || is_ancestor_of(new_parent), false,
            "[scene] " + _name + " cannot go under itself or its own child");
  std::unique_ptr<Node> self = _parent->remove_child(this);
  // An exit handler moved the node first, so there is nothing left to hand over.
  if (!self) return false;
  return new_parent->add_child(std::move(self)) != nullptr;
}

int Node::index() const {
  if (!_parent) return -1;
  const auto& sib = _parent->_children;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return -1;
}

// Direct children are all compared before any is searched deeper, so a direct child "x" wins over
// an "x" inside an earlier sibling.
Node* Node::find_child(std::string_view name, bool recursive) const {
  for (const auto& c : _children)
    if (c->_name == name) return c.get();
  if (recursive) {
    for (const auto& c : _children)
      if (Node* found = c->find_child(name, true)) return found;
  }
  return nullptr;
}

Node* Node::get_node(std::string_view path) const {
  const Node* cur = this;
  while (cur && !path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "a//b" and "/a/b" both mean "a/b". An empty path returns this
    // node.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the topmost node makes cur null, which ends the loop and returns nullptr.
      cur = cur->_parent;
      continue;
    }
    const Node* next = nullptr;
    for (const auto& c : cur->_children) {
      if (c->_name == part) {
        next = c.get();
        break;
      }
    }
    cur = next;
  }
  return const_cast<Node*>(cur);
}

// Strict: a node is not its own ancestor, and null gives false.
bool Node::is_ancestor_of(const Node* other) const {
  for (const Node* p = other ? other->_parent : nullptr; p; p = p->_parent)
    if (p == this) return true;
  return false;
}

std::string Node::path() const {
  std::string out = _name;
  for (const Node* p = _parent; p; p = p->_parent) out = p->_name + "/" + out;
  return out;
}

// ---------------------------------------------------------------- groups and metadata

void Node::add_to_group(std::string_view group) {
  if (!is_in_group(group)) _groups.emplace_back(group);
}

void Node::remove_from_group(std::string_view group) {
  std::erase_if(_groups, [group](const std::string& g) { return g == group; });
}

bool Node::is_in_group(std::string_view group) const {
  return std::find(_groups.begin(), _groups.end(), group) != _groups.end();
}

// The pointer goes into the vector, so it holds only until an entry is added or removed.
std::any* Node::_meta_find(std::string_view name) {
  for (auto& [k, v] : _meta)
    if (k == name) return &v;
  return nullptr;
}

void Node::set_meta(std::string_view name, std::any value) {
  if (std::any* v = _meta_find(name)) {
    *v = std::move(value);
    return;
  }
  _meta.emplace_back(std::string(name), std::move(value));
}

bool Node::has_meta(std::string_view name) const {
  return const_cast<Node*>(this)->_meta_find(name) != nullptr;
}

void Node::remove_meta(std::string_view name) {
  std::erase_if(_meta, [name](const auto& kv) { return kv.first == name; });
}

// ---------------------------------------------------------------- processing

void Node::set_process_mode(ProcessMode mode) {
  _process_mode = mode;
  // Refresh the effective mode of this subtree (children that inherit follow).
  std::vector<Node*> stack{this};
  // A node is refreshed before its children are pushed, as they read its result. Children with a
  // mode of their own are left out, since nothing below them can change.
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    n->_update_always();
    for (const auto& c : n->_children)
      if (c->_process_mode == ProcessMode::Inherit) stack.push_back(c.get());
  }
}

void Node::set_process(bool enabled) {
  if (_process_enabled == enabled) return;
  _process_enabled = enabled;
  if (_tree) _tree->_process_dirty = true;
}

bool Node::can_process() const {
  return _tree && (!_tree->paused() || _always);
}

// ---------------------------------------------------------------- freeing, waits

void Node::queue_free() {
  // Repeated calls do nothing, so a node is queued only once.
  if (_queued_free) return;
  REFUSE_IF(!_parent, , "[scene] " + _name + " has no parent to be freed from; ignored");
  _queued_free = true;
  if (_tree)
    _tree->_queue_free(this);
  else
    SceneTree::_queue_orphan_free(this);
}

TaskRef Node::start(Task task) {
  if (!task._h) return nullptr;
  REFUSE_IF(!_tree, nullptr, "[scene] " + _name + " is outside the tree; the task is dropped");
  auto state = std::make_shared<TaskState>();
  state->_owner = this;
  state->_tree = _tree;
  // Ownership of the coroutine moves from the Task to the state, leaving the Task empty.
  Task::Handle h = std::exchange(task._h, {});
  h.promise().state = state;
  state->_root = h;
  // Finished tasks are cleared out here, so a node that starts many does not pile them up.
  std::erase_if(_tasks, [](const TaskRef& t) { return !t->active(); });
  // Listed before it first runs: if the task's opening code makes the node leave the tree,
  // _end_tasks() finds it. The returned task may already have finished.
  _tasks.push_back(state);
  task_resume(state, h);
  return state;
}

std::shared_ptr<Tween> Node::create_tween() {
  if (_tree) return _tree->create_tween(this);
  return std::make_shared<Tween>(this);
}

std::shared_ptr<Timer> Node::create_timer(double seconds, bool repeat) {
  if (_tree) return _tree->create_timer(seconds, repeat, this);
  return std::make_shared<Timer>(seconds, repeat, this);
}

void Node::call_deferred(std::function<void()> fn) {
  REFUSE_IF(!_tree, , "[scene] " + _name + " is outside the tree; the call is dropped");
  _tree->call_deferred(std::move(fn), this);
}

bool steps_this_frame(ProcessMode mode, bool tree_paused, bool bound, const Node* node) {
  switch (mode) {
    case ProcessMode::Always:
      return true;
    case ProcessMode::Pausable:
      return !tree_paused;
    case ProcessMode::Inherit:
      break;
  }
  if (bound) return node == nullptr || node->can_process();
  return !tree_paused;
}

}  // namespace eng
