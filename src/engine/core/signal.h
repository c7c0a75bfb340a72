// Signals with owner-bound connections.
//
//   struct Panel : eng::Trackable { ... };
//   sig.connect(&panel, [&](int v) { ... });   // ends when panel is destroyed
//   sig.connect(nullptr, fn);                  // lives as long as the signal
//
// emit() walks a copy of the connection list, so handlers may connect, disconnect,
// destroy owners or even destroy the signal itself. A connection that was disconnected,
// or whose owner died, during an emission is not called afterwards.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// Base of anything that owns connections. Holds a shared token that dies with it.
// Copies get a token of their own (connections are not copied).
class Trackable {
 public:
  Trackable() : _alive(std::make_shared<char>(0)) {}
  Trackable(const Trackable&) : _alive(std::make_shared<char>(0)) {}
  Trackable& operator=(const Trackable&) { return *this; }
  virtual ~Trackable() = default;

  std::weak_ptr<const void> alive_token() const { return _alive; }

 protected:
  // Ends every connection owned by this object now, before its destructor finishes
  // (for owners whose teardown could trigger their own handlers).
  void untrack() { _alive.reset(); }

 private:
  std::shared_ptr<char> _alive;
};

template <class... A>
class Signal {
 public:
  using Fn = std::function<void(A...)>;

  Signal() = default;
  // A copied signal starts without connections.
  Signal(const Signal&) {}
  Signal& operator=(const Signal&) { return *this; }
  ~Signal() { *_alive = false; }

  // Returns an id for disconnect() (ids start at 1, 0 is never used).
  int connect(const Trackable* owner, Fn fn) {
    auto slot = std::make_shared<Slot>();
    slot->id = ++_next_id;
    slot->fn = std::move(fn);
    if (owner) {
      slot->owned = true;
      slot->owner = owner->alive_token();
    }
    _slots.push_back(std::move(slot));
    return _next_id;
  }

  void disconnect(int id) {
    for (size_t i = 0; i < _slots.size(); ++i) {
      if (_slots[i]->id == id) {
        _slots[i]->active = false;
        _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  }

  void disconnect_all() {
    for (auto& s : _slots) s->active = false;
    _slots.clear();
  }

  void emit(A... args) {
    if (_slots.empty()) return;
    const std::shared_ptr<bool> alive = _alive;  // tells us if a handler destroyed us
    // The copy lives on the stack for the usual handful of connections.
    constexpr size_t INLINE = 8;
    std::shared_ptr<Slot> inline_copy[INLINE];
    std::vector<std::shared_ptr<Slot>> heap_copy;
    const size_t n = _slots.size();
    std::shared_ptr<Slot>* slots = inline_copy;
    if (n <= INLINE) {
      for (size_t i = 0; i < n; ++i) inline_copy[i] = _slots[i];
    } else {
      heap_copy = _slots;
      slots = heap_copy.data();
    }
    bool saw_dead = false;
    for (size_t i = 0; i < n; ++i) {
      Slot& s = *slots[i];
      if (!s.active) continue;
      if (s.owned && s.owner.expired()) {
        s.active = false;
        saw_dead = true;
        continue;
      }
      s.fn(args...);
      if (!*alive) return;
    }
    if (saw_dead) prune();
  }

  // Live connections (owner still alive).
  size_t connection_count() const {
    size_t n = 0;
    for (const auto& s : _slots)
      if (s->active && !(s->owned && s->owner.expired())) ++n;
    return n;
  }

 private:
  struct Slot {
    int id = 0;
    bool active = true;
    bool owned = false;
    std::weak_ptr<const void> owner;
    Fn fn;
  };

  void prune() {
    std::erase_if(_slots, [](const std::shared_ptr<Slot>& s) {
      return !s->active || (s->owned && s->owner.expired());
    });
  }

  std::vector<std::shared_ptr<Slot>> _slots;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
  int _next_id = 0;
};

}  // namespace eng
