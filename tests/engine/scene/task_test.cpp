// Coroutines here are free functions taking what they use as parameters: parameters
// are copied into the coroutine frame, while a lambda's captures would die with the
// temporary lambda at the first wait.
#include "engine/scene/task.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/log_recorder.h"
#include "engine/scene/scene_tree.h"

namespace {

using eng::Node;
using eng::SceneTree;
using eng::Task;

// Coroutines take a pointer to one of these and write into it, so a test can still read what they
// did after their frames are destroyed.
struct Ctx {
  SceneTree* tree = nullptr;
  std::vector<std::string> log;
  std::vector<uint64_t> frames;
  int guards = 0;
  bool flag = false;
};

// Counts its own destruction, to see that a cancelled task's locals are cleaned up.
struct Guard {
  // Points at a counter outside the coroutine frame, so the count survives the frame that holds
  // the guard.
  int* n;
  ~Guard() { ++*n; }
};

class TaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::set_log_quiet(true);
    ctx.tree = &tree;
    owner = tree.root()->make_child<Node>("owner");
  }
  eng_test::LogRecorder log_lines;  // refusals are logged, not fatal
  SceneTree tree;
  Ctx ctx;
  // The tree owns this node, so the pointer dangles once a test has freed it.
  Node* owner = nullptr;
};

Task frame_steps(Ctx* c) {
  c->frames.push_back(c->tree->frame());
  co_await eng::next_frame();
  c->frames.push_back(c->tree->frame());
  co_await eng::frames(3);
  c->frames.push_back(c->tree->frame());
  co_await eng::frames(0);  // no wait at all
  c->frames.push_back(c->tree->frame());
}

TEST_F(TaskTest, FramesResumeOnLaterFramesOnly) {
  auto ref = owner->start(frame_steps(&ctx));
  EXPECT_EQ(ctx.frames, std::vector<uint64_t>{0});  // ran up to its first wait at once
  for (int i = 0; i < 5; ++i) tree.step(0.016);
  // Frame 0 is the start, next_frame() resumes in step 1 and frames(3) in step 4. frames(0) does
  // not suspend, so 4 is recorded twice and the fifth step finds nothing to resume.
  EXPECT_EQ(ctx.frames, (std::vector<uint64_t>{0, 1, 4, 4}));
  EXPECT_TRUE(ref->done());
  EXPECT_EQ(tree.waiting_task_count(), 0u);
}

Task one_frame(Ctx* c) {
  c->frames.push_back(c->tree->frame());
  co_await eng::next_frame();
  c->frames.push_back(c->tree->frame());
}

TEST_F(TaskTest, NextFrameFromInsideAFrameWaitsForTheNextOne) {
  struct Starter : Node {
    Ctx* c = nullptr;
    bool once = true;
    void on_process(double) override {
      // The flag is cleared before start(), so the second step does not launch another task that
      // would add its own entries to frames.
      if (std::exchange(once, false)) start(one_frame(c));
    }
  };
  auto* s = tree.root()->make_child<Starter>();
  s->c = &ctx;
  tree.step(0.016);
  // The task started in the middle of step 1. Had its wait been met by that same step, this would
  // already read {1, 1}.
  EXPECT_EQ(ctx.frames, std::vector<uint64_t>{1});
  tree.step(0.016);
  EXPECT_EQ(ctx.frames, (std::vector<uint64_t>{1, 2}));
}

Task wait_scene(bool* done, double s) {
  co_await eng::seconds(s);
  *done = true;
}

Task wait_real(bool* done, double s) {
  co_await eng::real_seconds(s);
  *done = true;
}

TEST_F(TaskTest, SecondsFollowScenePauseRealSecondsDoNot) {
  bool scene_done = false, real_done = false;
  owner->start(wait_scene(&scene_done, 0.5));
  owner->start(wait_real(&real_done, 0.5));
  tree.step(0.2);
  tree.set_paused(true);
  tree.step(0.2);
  tree.step(0.2);
  // Three steps make 0.6 s of real time, past the 0.5 s wait, but two of them ran paused, so scene
  // time is still 0.2 s.
  EXPECT_FALSE(scene_done);
  EXPECT_TRUE(real_done);
  tree.set_paused(false);
  tree.step(0.2);
  EXPECT_FALSE(scene_done);  // 0.4 s of scene time
  tree.step(0.1);
  EXPECT_TRUE(scene_done);

  // Time scale applies to scene time.
  bool scaled = false;
  tree.set_time_scale(2.0);
  owner->start(wait_scene(&scaled, 1.0));
  // 0.5 s at scale 2.0 adds 1.0 s of scene time, just enough for the wait.
  tree.step(0.5);
  EXPECT_TRUE(scaled);
}

Task signal_steps(Ctx* c, eng::Signal<>* ping, eng::Signal<int>* number,
                  eng::Signal<const std::string&, int>* pair) {
  co_await eng::signal(*ping);
  c->log.push_back("ping");
  const int n = co_await eng::signal(*number);
  c->log.push_back("number " + std::to_string(n));
  // A signal with several arguments hands them back together, to be unpacked by a structured
  // binding; one argument comes back as a plain value.
  auto [s, k] = co_await eng::signal(*pair);
  c->log.push_back(s + std::to_string(k));
}

TEST_F(TaskTest, SignalAwaitResumesWithTheValue) {
  eng::Signal<> ping;
  eng::Signal<int> number;
  eng::Signal<const std::string&, int> pair;
  owner->start(signal_steps(&ctx, &ping, &number, &pair));
  // Emissions are not queued: the task connects to number only when it reaches that wait, so this
  // 1 is lost and the log shows 7.
  number.emit(1);  // not waiting for it yet
  ping.emit();
  EXPECT_EQ(ctx.log, std::vector<std::string>{"ping"});  // resumed inside emit
  number.emit(7);
  number.emit(8);  // the task has moved on
  pair.emit("x", 3);
  EXPECT_EQ(ctx.log, (std::vector<std::string>{"ping", "number 7", "x3"}));
  // Each wait takes a single emission and then disconnects, so nothing stays connected after the
  // task has moved on.
  EXPECT_EQ(number.connection_count(), 0u);
}

Task guarded_seconds(Ctx* c, double s) {
  // Created before the wait, so it lives in the suspended frame. The count goes up whether the
  // task runs to its end or is destroyed while waiting.
  Guard g{&c->guards};
  co_await eng::seconds(s);
  c->flag = true;
}

Task guarded_signal(Ctx* c, eng::Signal<>* sig) {
  Guard g{&c->guards};
  co_await eng::signal(*sig);
  c->flag = true;
}

TEST_F(TaskTest, TaskEndsWithoutResumingWhenTheOwnerLeaves) {
  eng::Signal<> never;
  auto ref = owner->start(guarded_seconds(&ctx, 1.0));
  auto ref2 = owner->start(guarded_signal(&ctx, &never));
  tree.step(0.5);
  owner->queue_free();
  // queue_free() only marks the owner; the removal that cancels both tasks happens in this step.
  tree.step(0.1);
  EXPECT_EQ(ctx.guards, 2);
  EXPECT_TRUE(ref->cancelled());
  EXPECT_TRUE(ref2->cancelled());
  EXPECT_EQ(tree.waiting_task_count(), 0u);
  // A connection left behind would let a later emit() reach a coroutine that no longer exists.
  EXPECT_EQ(never.connection_count(), 0u);
  // Twenty steps add 2 s, well past the 1.0 s wait, so a timed task that was still registered
  // would set the flag here.
  for (int i = 0; i < 20; ++i) tree.step(0.1);
  never.emit();
  EXPECT_FALSE(ctx.flag);
}

Task child_task(Ctx* c, std::string name, int n) {
  Guard g{&c->guards};
  c->log.push_back(name + " start");
  co_await eng::frames(n);
  c->log.push_back(name + " end");
}

Task parent_task(Ctx* c) {
  // The parent stays suspended until the child has finished, then goes on within the same step.
  co_await child_task(c, "a", 2);
  c->log.push_back("between");
  co_await child_task(c, "b", 1);
  c->log.push_back("done");
}

Task parent_of_long_child(Ctx* c) {
  co_await child_task(c, "c", 5);
  c->log.push_back("never");
}

TEST_F(TaskTest, TasksAwaitOtherTasks) {
  auto ref = owner->start(parent_task(&ctx));
  bool finished = false;
  ref->finished.connect(nullptr, [&] { finished = true; });
  // Step 2 ends "a", logs "between" and starts "b", all in one go; "b" waits one frame, so step 3
  // ends it and the parent.
  for (int i = 0; i < 3; ++i) tree.step(0.016);
  EXPECT_EQ(ctx.log,
            (std::vector<std::string>{"a start", "a end", "between", "b start", "b end", "done"}));
  EXPECT_TRUE(finished);
  EXPECT_EQ(ctx.guards, 2);

  // Cancelling the parent mid-child destroys both.
  ctx.log.clear();
  ctx.guards = 0;
  auto ref2 = owner->start(parent_of_long_child(&ctx));
  tree.step(0.016);
  ref2->cancel();
  // Only the child holds a guard, so a count of 1 shows that cancelling the parent also destroyed
  // the frame it was waiting on.
  EXPECT_EQ(ctx.guards, 1);
  // Six more steps pass the child's five-frame wait, which would log "c end" and "never" if either
  // coroutine were still scheduled.
  for (int i = 0; i < 6; ++i) tree.step(0.016);
  EXPECT_EQ(ctx.log, std::vector<std::string>{"c start"});
}

Task remove_own_owner(Ctx* c, Node* owner, std::unique_ptr<Node>* taken) {
  Guard g{&c->guards};
  // Waiting first means the removal below runs while the tree is resuming the task inside step(),
  // not inside start().
  co_await eng::next_frame();
  *taken = c->tree->root()->remove_child(owner);
  c->log.push_back("still running");
  co_await eng::next_frame();
  c->flag = true;
}

TEST_F(TaskTest, TaskThatRemovesItsOwnOwnerWhileRunning) {
  // The owner is taken out of the tree from inside the task itself: the task must not
  // be destroyed under its own feet, and must not resume afterwards.
  std::unique_ptr<Node> taken;
  // taken keeps the removed owner alive, so it is leaving the tree, not the node's destruction,
  // that ends the task.
  owner->start(remove_own_owner(&ctx, owner, &taken));
  tree.step(0.016);
  EXPECT_EQ(ctx.log, std::vector<std::string>{"still running"});
  EXPECT_EQ(ctx.guards, 1);  // destroyed once it reached its next wait
  tree.step(0.016);
  EXPECT_FALSE(ctx.flag);
  taken.reset();
}

// Never finishes by itself; it runs until it is cancelled or its owner leaves the tree.
Task count_frames(int* n) {
  for (;;) {
    co_await eng::next_frame();
    ++*n;
  }
}

TEST_F(TaskTest, TasksOfAnAlwaysOwnerRunWhilePaused) {
  Node* service = tree.root()->make_child<Node>("service");
  service->set_process_mode(eng::ProcessMode::Always);
  int service_frames = 0, game_frames = 0;
  service->start(count_frames(&service_frames));
  owner->start(count_frames(&game_frames));
  tree.set_paused(true);
  tree.step(0.1);
  tree.step(0.1);
  // Frame waits follow the owner's process mode: the Always service resumes in both paused steps,
  // while the task on the default owner is held.
  EXPECT_EQ(service_frames, 2);
  EXPECT_EQ(game_frames, 0);
}

Task set_flag(bool* b) {
  *b = true;
  // Makes the function a coroutine although it never waits; without a co_ keyword in the body it
  // would be an ordinary function that has to return a Task.
  co_return;
}

TEST_F(TaskTest, StartOutsideTheTreeIsRefused) {
  Node loose("loose");
  bool ran = false;
  EXPECT_EQ(loose.start(set_flag(&ran)), nullptr);
  // Calling set_flag only builds the task. Its body first runs in start(), so a refused start
  // leaves no side effects.
  EXPECT_FALSE(ran);
  EXPECT_EQ(log_lines.count("[scene] start: loose is outside the tree"), 1) << log_lines.joined();
  // A task that never waits is done at once.
  auto ref = owner->start(set_flag(&ran));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(ref->done());
}

}  // namespace
