// Stand-in for the scene tree's node until it is on main: ordered owned children,
// names, deferred freeing, weak handles and the enter/exit hooks the controls use.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class UiNodeStub;

template <class T>
class UiWeak {
 public:
  UiWeak() = default;
  UiWeak(T* p);  // NOLINT: implicit from a pointer, like the scene's handle
  T* get() const { return (_alive.expired() || !_p) ? nullptr : _p; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return get(); }
  void reset() { _p = nullptr; _alive.reset(); }

 private:
  T* _p = nullptr;
  std::weak_ptr<bool> _alive;
};

class UiNodeStub {
 public:
  UiNodeStub() : _alive(std::make_shared<bool>(true)) {}
  virtual ~UiNodeStub() {
    for (auto& c : _children) c->_parent = nullptr;
  }
  UiNodeStub(const UiNodeStub&) = delete;
  UiNodeStub& operator=(const UiNodeStub&) = delete;

  const std::string& name() const { return _name; }
  void set_name(std::string n) { _name = std::move(n); }

  UiNodeStub* parent() const { return _parent; }
  size_t child_count() const { return _children.size(); }
  UiNodeStub* child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  int index_in_parent() const {
    if (!_parent) return -1;
    for (size_t i = 0; i < _parent->_children.size(); ++i)
      if (_parent->_children[i].get() == this) return int(i);
    return -1;
  }

  template <class T>
  T* add_child(std::unique_ptr<T> c) {
    T* raw = c.get();
    if (!raw) return nullptr;
    raw->_parent = this;
    _children.push_back(std::move(c));
    _child_added(raw);
    if (_in_tree) raw->_propagate_enter();
    return raw;
  }
  void move_child(UiNodeStub* c, size_t to) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](auto& p) { return p.get() == c; });
    if (it == _children.end()) return;
    auto keep = std::move(*it);
    _children.erase(it);
    to = std::min(to, _children.size());
    _children.insert(_children.begin() + long(to), std::move(keep));
    _children_reordered();
  }
  std::unique_ptr<UiNodeStub> remove_child(UiNodeStub* c) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](auto& p) { return p.get() == c; });
    if (it == _children.end()) return nullptr;
    std::unique_ptr<UiNodeStub> out = std::move(*it);
    _children.erase(it);
    if (out->_in_tree) out->_propagate_exit();
    out->_parent = nullptr;
    _child_removed(out.get());
    return out;
  }

  // Detaches and deletes at the end of the frame (see flush_frees()).
  void queue_free() {
    if (_queued) return;
    _queued = true;
    _free_queue().push_back(UiWeak<UiNodeStub>(this));
  }
  bool is_queued_for_deletion() const { return _queued; }
  bool is_inside_tree() const { return _in_tree; }

  // Frees every node queued so far (the owner of the frame loop calls this).
  static void flush_frees() {
    auto q = std::move(_free_queue());
    _free_queue().clear();
    for (auto& w : q) {
      UiNodeStub* n = w.get();
      if (!n) continue;
      if (n->_parent) {
        n->_parent->remove_child(n);  // the returned owner deletes it
      } else {
        n->_queued = false;  // a root is never freed by the queue
      }
    }
  }

  // Marks a node as the root of a live tree (the interface root does this for itself).
  void _enter_as_root() { if (!_in_tree) _propagate_enter(); }
  void _exit_as_root() { if (_in_tree) _propagate_exit(); }

  const std::shared_ptr<bool>& _alive_token() const { return _alive; }

 protected:
  virtual void _enter_tree() {}
  virtual void _exit_tree() {}
  virtual void _child_added(UiNodeStub*) {}
  virtual void _child_removed(UiNodeStub*) {}
  virtual void _children_reordered() {}

 private:
  void _propagate_enter() {
    _in_tree = true;
    _enter_tree();
    for (size_t i = 0; i < _children.size(); ++i) _children[i]->_propagate_enter();
  }
  void _propagate_exit() {
    for (auto& c : _children) c->_propagate_exit();
    _in_tree = false;
    _exit_tree();
  }
  static std::vector<UiWeak<UiNodeStub>>& _free_queue() {
    static std::vector<UiWeak<UiNodeStub>> q;
    return q;
  }

  std::string _name;
  UiNodeStub* _parent = nullptr;
  std::vector<std::unique_ptr<UiNodeStub>> _children;
  std::shared_ptr<bool> _alive;
  bool _in_tree = false;
  bool _queued = false;
};

template <class T>
UiWeak<T>::UiWeak(T* p) : _p(p) {
  if (p) _alive = static_cast<const UiNodeStub*>(p)->_alive_token();
}

}  // namespace eng
