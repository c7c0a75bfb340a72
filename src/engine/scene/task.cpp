#include "engine/scene/task.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"

namespace eng {

TaskState::~TaskState() = default;

void TaskState::_destroy_frame() {
  if (!_root) return;
  const std::coroutine_handle<> root = _root;
  _root = {};
  root.destroy();  // destroys awaited child tasks and unregisters waits
}

void TaskState::cancel() {
  if (_done || _cancelled) return;
  _cancelled = true;
  if (_running) return;  // task_resume finishes the job once the task suspends
  _destroy_frame();
}

void task_resume(const std::shared_ptr<TaskState>& state, std::coroutine_handle<> h) {
  if (!state || !h) return;
  std::shared_ptr<TaskState> keep = state;  // the frame may hold the last reference
  if (keep->_cancelled || keep->_done || !keep->_root) return;
  const bool outer = keep->_running;
  keep->_running = true;
  h.resume();
  keep->_running = outer;
  if (!outer && keep->_cancelled) keep->_destroy_frame();
}

std::coroutine_handle<> Task::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  if (p.continuation) return p.continuation;  // a child task: back to its parent
  // A started task ran to its end: its frame goes now and the state reports done.
  std::shared_ptr<TaskState> state = std::move(p.state);
  if (state) {
    state->_done = true;
    state->_root = {};
  }
  h.destroy();
  if (state) state->finished.emit();
  return std::noop_coroutine();
}

void Task::promise_type::unhandled_exception() noexcept {
  log_error("[scene] a task threw; it ends here");
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (_h) _h.destroy();
    _h = std::exchange(other._h, {});
  }
  return *this;
}

Task::~Task() {
  if (_h) _h.destroy();
}

Waiter::~Waiter() {
  if (_tree && _slot >= 0) _tree->_waiters[static_cast<size_t>(_slot)] = nullptr;
}

void Waiter::_wait(Task::Handle h) {
  _h = h;
  _state = h.promise().state;
  _tree = _state ? _state->_tree : nullptr;
  REFUSE_IF(!_tree, , "[scene] a wait outside a started task never resumes");
  _frame = _tree->frame();
  _slot = _tree->_add_waiter(this);
}

}  // namespace eng
