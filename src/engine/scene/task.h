// Task: a C++20 coroutine that waits on the main loop.
//
//   eng::Task Desk::intro() {
//     co_await eng::frames(2);
//     co_await eng::seconds(0.3);               // scene time, stops while paused
//     int id = co_await eng::signal(bug_added); // resumes with the emitted value
//     co_await fade_in();                       // another Task
//   }
//   desk->start(intro());
//
// A started task belongs to its node: when the node leaves the tree the task is
// destroyed without resuming (its locals are destroyed as usual). frames/seconds advance
// only while the owner can process (see Node::can_process); real_seconds counts real
// time even while paused; signal() resumes inside the emit call.
//
// Write tasks as member or free functions. A coroutine lambda's captures live in the
// lambda object, not in the task, so `start([&]() -> Task { ... }())` reads freed
// memory after its first wait; pass what the task needs as parameters instead.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/signal.h"

namespace eng {

class Node;
class SceneTree;

// The shared state of a started task; what Node::start returns.
class TaskState {
 public:
  ~TaskState();
  bool done() const { return _done; }            // ran to its end
  bool cancelled() const { return _cancelled; }  // ended early (owner left, cancel())
  bool active() const { return !_done && !_cancelled; }
  // Ends the task now (or, when called from inside the task, at its next wait).
  void cancel();
  Node* owner() const { return _owner; }
  // Emitted when the task runs to its end (not when cancelled).
  Signal<> finished;

 private:
  friend class Task;
  friend class Node;
  friend class Waiter;
  friend void task_resume(const std::shared_ptr<TaskState>&, std::coroutine_handle<>);
  void _destroy_frame();

  Node* _owner = nullptr;
  SceneTree* _tree = nullptr;
  std::coroutine_handle<> _root;
  bool _running = false;
  bool _cancelled = false;
  bool _done = false;
};

// Resumes a suspended coroutine of the task; finishes a pending cancel afterwards.
void task_resume(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h);

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::shared_ptr<TaskState> state;
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() noexcept;
  };

  Task() = default;
  Task(Task&& other) noexcept : _h(std::exchange(other._h, {})) {}
  Task& operator=(Task&& other) noexcept;
  ~Task();

  bool valid() const { return static_cast<bool>(_h); }

  // Awaiting a task runs it to its end inside the awaiting one (same owner).
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      child.promise().state = parent.promise().state;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{_h}; }
  Awaiter operator co_await() & noexcept { return Awaiter{_h}; }

 private:
  friend class Node;
  explicit Task(Handle h) : _h(h) {}
  Handle _h;
};

// Base of the awaiters that the tree ticks each frame.
class Waiter {
 public:
  Waiter() = default;
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
  virtual ~Waiter();

 protected:
  // Registers with the task's tree; the coroutine resumes when _tick returns true.
  void _wait(Task::Handle h);
  // Advances by one frame's times; true when the wait is over.
  virtual bool _tick(double scene_dt, double real_dt) = 0;
  // Whether the owner's pause stops this wait.
  virtual bool _follows_pause() const { return true; }

 private:
  friend class SceneTree;
  std::coroutine_handle<> _h;
  std::shared_ptr<TaskState> _state;
  SceneTree* _tree = nullptr;
  int _slot = -1;
  uint64_t _frame = 0;  // frame it was registered in; ticks start with the next one
};

class FramesAwaiter : public Waiter {
 public:
  explicit FramesAwaiter(int64_t n) : _left(n) {}
  bool await_ready() const noexcept { return _left <= 0; }
  void await_suspend(Task::Handle h) { _wait(h); }
  void await_resume() const noexcept {}

 protected:
  bool _tick(double, double) override { return --_left <= 0; }

 private:
  int64_t _left;
};

class SecondsAwaiter : public Waiter {
 public:
  SecondsAwaiter(double s, bool real) : _left(s), _real(real) {}
  bool await_ready() const noexcept { return !(_left > 0.0); }
  void await_suspend(Task::Handle h) { _wait(h); }
  void await_resume() const noexcept {}

 protected:
  bool _tick(double scene_dt, double real_dt) override {
    _left -= _real ? real_dt : scene_dt;
    return _left <= 1e-9;
  }
  bool _follows_pause() const override { return !_real; }

 private:
  double _left;
  bool _real;
};

// Resumes the next frame (not the current one, even when awaited early in a frame).
inline FramesAwaiter next_frame() {
  return FramesAwaiter(1);
}
inline FramesAwaiter frames(int64_t n) {
  return FramesAwaiter(n);
}
// Scene time: scaled, and stopped while the owner is paused.
inline SecondsAwaiter seconds(double s) {
  return SecondsAwaiter(s, false);
}
// Real time, also while paused.
inline SecondsAwaiter real_seconds(double s) {
  return SecondsAwaiter(s, true);
}

template <class... A>
class SignalAwaiter {
 public:
  using Value = std::conditional_t<
      sizeof...(A) == 0, void,
      std::conditional_t<sizeof...(A) == 1,
                         std::tuple_element_t<0, std::tuple<std::decay_t<A>..., int>>,
                         std::tuple<std::decay_t<A>...>>>;

  explicit SignalAwaiter(Signal<A...>& sig) : _sig(&sig) {}
  SignalAwaiter(const SignalAwaiter&) = delete;
  SignalAwaiter& operator=(const SignalAwaiter&) = delete;

  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) {
    _state = h.promise().state;
    _h = h;
    _id = _sig->connect(&_track, [this](A... args) {
      if (_fired) return;
      _fired = true;
      if constexpr (sizeof...(A) == 1) {
        _value.emplace(args...);
      } else if constexpr (sizeof...(A) > 1) {
        _value.emplace(args...);
      }
      _sig->disconnect(_id);
      std::shared_ptr<TaskState> state = _state;  // `this` may die inside the resume
      task_resume(state, _h);
    });
  }
  Value await_resume() {
    if constexpr (sizeof...(A) > 0) return std::move(*_value);
  }

 private:
  using Stored = std::conditional_t<sizeof...(A) == 0, char, Value>;
  Signal<A...>* _sig;
  Trackable _track;  // the connection ends with this awaiter
  std::shared_ptr<TaskState> _state;
  std::coroutine_handle<> _h;
  std::optional<Stored> _value;
  int _id = 0;
  bool _fired = false;
};

// Waits for the next emission of sig.
template <class... A>
SignalAwaiter<A...> signal(Signal<A...>& sig) {
  return SignalAwaiter<A...>(sig);
}

}  // namespace eng
