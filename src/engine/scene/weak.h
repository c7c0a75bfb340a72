// Weak<T>: a node reference that turns null once the node is destroyed. Code that keeps
// a node beyond one call keeps a Weak, never a raw pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace eng {

class Node;
using NodeId = uint64_t;

// Shared between a node and its Weak handles; the node clears it when it dies.
struct NodeSlot {
  Node* node = nullptr;
};

template <class T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  // Defined in node.h (needs the complete Node).
  Weak(T* node);
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Weak(const Weak<U>& other) : _slot(other._slot), _ptr(other._ptr) {}

  // The node, or nullptr once it is gone.
  T* get() const { return _slot && _slot->node ? _ptr : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    _slot.reset();
    _ptr = nullptr;
  }

 private:
  template <class U>
  friend class Weak;
  std::shared_ptr<NodeSlot> _slot;
  T* _ptr = nullptr;
};

}  // namespace eng
