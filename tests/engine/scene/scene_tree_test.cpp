// The node tree: hooks in tree order, children and paths, freeing from inside handlers, weak
// handles, pause and process modes, deferred calls, groups, signals, timers and refused calls.
// Covers: engine/scene/node.cpp, scene_tree.cpp, timer.cpp.
#include "engine/scene/scene_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/log_recorder.h"
#include "engine/scene/timer.h"

namespace {

using eng::Node;
using eng::ProcessMode;
using eng::SceneTree;

// Records hooks and processing into a shared log.
struct Probe : Node {
  std::vector<std::string>* log;
  std::function<void(Probe*)> on_tick;
  int processed = 0;
  Probe(std::string name, std::vector<std::string>* l) : Node(std::move(name)), log(l) {}
  ~Probe() override { log->push_back("~" + name()); }
  void on_enter_tree() override { log->push_back("enter " + name()); }
  void on_ready() override { log->push_back("ready " + name()); }
  void on_exit_tree() override { log->push_back("exit " + name()); }
  void on_process(double) override {
    ++processed;
    if (on_tick) on_tick(this);
  }
};

class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::set_log_quiet(true); }
  Probe* probe(Node* parent, const std::string& name) {
    return parent->add_child(std::make_unique<Probe>(name, &log));
  }
  std::vector<std::string> log;     // outlives the tree: probes write to it as they go
  eng_test::LogRecorder log_lines;  // refusals are logged, not fatal
  SceneTree tree;
};

TEST_F(TreeTest, HooksRunInTreeOrder) {
  auto a = std::make_unique<Probe>("a", &log);
  probe(a.get(), "b");
  probe(a.get(), "c");
  EXPECT_TRUE(log.empty());  // nothing happens outside a tree
  Probe* pa = tree.root()->add_child(std::move(a));
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c", "ready b", "ready c",
                                           "ready a"}));
  log.clear();
  // Leaving: children first; ready does not run again on re-entry.
  auto back = tree.root()->remove_child(pa);
  EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit b", "exit a"}));
  EXPECT_FALSE(pa->is_inside_tree());
  log.clear();
  tree.root()->add_child(std::move(back));
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter b", "enter c"}));
}

TEST_F(TreeTest, ChildrenOrderFindAndPaths) {
  Node* ui = tree.root()->make_child<Node>("ui");
  Node* panel = ui->make_child<Node>("panel");
  Node* label = panel->make_child<Node>("label");
  Node* first = ui->make_child<Node>("first");
  ui->move_child(first, 0);
  EXPECT_EQ(ui->child(0), first);
  EXPECT_EQ(first->index(), 0);
  EXPECT_EQ(panel->index(), 1);
  ui->move_child(first, 99);  // clamps to the end
  EXPECT_EQ(ui->child(1), first);

  EXPECT_EQ(tree.root()->get_node("ui/panel/label"), label);
  EXPECT_EQ(label->get_node("../../first"), first);
  EXPECT_EQ(tree.root()->get_node("ui/nope/label"), nullptr);
  EXPECT_EQ(tree.root()->find_child("label"), label);
  EXPECT_EQ(tree.root()->find_child("label", false), nullptr);
  EXPECT_EQ(label->path(), "root/ui/panel/label");
  EXPECT_TRUE(ui->is_ancestor_of(label));
  EXPECT_FALSE(label->is_ancestor_of(ui));

  // Reparenting keeps the node and its children; cycles are refused.
  EXPECT_TRUE(panel->reparent(tree.root()));
  EXPECT_EQ(panel->parent(), tree.root());
  EXPECT_EQ(panel->child(0), label);
  EXPECT_FALSE(panel->reparent(label));
  EXPECT_EQ(panel->parent(), tree.root());
}

TEST_F(TreeTest, ParentHearsAboutChildChanges) {
  struct Box : Node {
    std::vector<std::string> heard;
    void on_child_added(Node* c) override {
      heard.push_back("+" + c->name() + (c->is_inside_tree() ? " in" : ""));
    }
    void on_child_removed(Node* c) override { heard.push_back("-" + c->name()); }
    void on_children_reordered() override { heard.push_back("order"); }
  };
  auto* box = tree.root()->make_child<Box>();
  Node* a = box->make_child<Node>("a");
  box->make_child<Node>("b");
  box->move_child(a, 1);
  box->remove_child(a).reset();
  EXPECT_EQ(box->heard, (std::vector<std::string>{"+a in", "+b in", "order", "-a"}));
}

TEST_F(TreeTest, QueueFreeFromInsideOwnHandlerAndAncestors) {
  Probe* dialog = probe(tree.root(), "dialog");
  Probe* button = probe(dialog, "button");
  eng::Weak<Node> wdialog(dialog), wbutton(button);
  int after_free_calls = 0;
  button->on_tick = [&](Probe* self) {
    // Frees its own dialog (its parent) and itself from inside its handler, twice over.
    self->parent()->queue_free();
    self->queue_free();
    self->queue_free();
    ++after_free_calls;
    EXPECT_TRUE(self->is_inside_tree());  // still whole until the frame ends
  };
  log.clear();
  tree.step(0.016);
  EXPECT_EQ(after_free_calls, 1);
  EXPECT_FALSE(wdialog);
  EXPECT_FALSE(wbutton);
  EXPECT_EQ(tree.root()->child_count(), 0u);
  EXPECT_EQ(log, (std::vector<std::string>{"exit button", "exit dialog", "~dialog", "~button"}));
  tree.step(0.016);  // nothing left to touch
}

TEST_F(TreeTest, FreeingDuringTheWalkSkipsTheFreedNodes) {
  // A node that removes a later sibling directly: that sibling must not be processed.
  Probe* a = probe(tree.root(), "a");
  Probe* b = probe(tree.root(), "b");
  Probe* b_child = probe(b, "bc");
  std::unique_ptr<Node> taken;
  a->on_tick = [&](Probe* self) {
    taken = tree.root()->remove_child(b);
    self->on_tick = nullptr;
  };
  tree.step(0.1);
  EXPECT_EQ(a->processed, 1);
  EXPECT_EQ(b->processed, 0);
  EXPECT_EQ(b_child->processed, 0);
  taken.reset();
  tree.step(0.1);
  EXPECT_EQ(a->processed, 2);
}

TEST_F(TreeTest, WeakHandlesResolveToNullOnceFreed) {
  Node* n = tree.root()->make_child<Node>("n");
  Node* kid = n->make_child<Node>("kid");
  eng::Weak<Node> w(n), wk(kid), empty;
  EXPECT_EQ(w.get(), n);
  EXPECT_FALSE(empty);
  EXPECT_NE(n->id(), kid->id());
  EXPECT_NE(n->id(), 0u);
  auto owned = tree.root()->remove_child(n);
  EXPECT_TRUE(w);  // detached but alive
  owned.reset();
  EXPECT_FALSE(w);
  EXPECT_FALSE(wk);
  EXPECT_EQ(w.get(), nullptr);
}

TEST_F(TreeTest, PauseAndProcessModes) {
  Probe* game = probe(tree.root(), "game");
  Probe* in_game = probe(game, "in_game");
  Probe* service = probe(tree.root(), "service");
  service->set_process_mode(ProcessMode::Always);
  Probe* service_child = probe(service, "service_child");  // inherits Always
  Probe* pausable_child = probe(service, "pausable_child");
  pausable_child->set_process_mode(ProcessMode::Pausable);

  tree.step(0.1);
  tree.set_paused(true);
  tree.step(0.1);
  tree.step(0.1);
  EXPECT_EQ(game->processed, 1);
  EXPECT_EQ(in_game->processed, 1);
  EXPECT_EQ(service->processed, 3);
  EXPECT_EQ(service_child->processed, 3);
  EXPECT_EQ(pausable_child->processed, 1);
  EXPECT_FALSE(in_game->can_process());
  EXPECT_TRUE(service_child->can_process());
  EXPECT_NEAR(tree.scene_time(), 0.1, 1e-12);
  EXPECT_NEAR(tree.real_time(), 0.3, 1e-12);

  // Switching a whole branch to Always while paused takes effect at once.
  game->set_process_mode(ProcessMode::Always);
  tree.step(0.1);
  EXPECT_EQ(in_game->processed, 2);
  tree.set_paused(false);

  // A node's own switch: only that node stops, not its children.
  game->set_process(false);
  tree.step(0.1);
  EXPECT_EQ(game->processed, 2);
  EXPECT_EQ(in_game->processed, 3);
  game->set_process(true);
  tree.step(0.1);
  EXPECT_EQ(game->processed, 3);
}

TEST_F(TreeTest, DeferredCallsRunAtFrameEndAndSkipFreedOwners) {
  std::vector<std::string> order;
  Probe* p = probe(tree.root(), "p");
  Node* owner = tree.root()->make_child<Node>("owner");
  p->on_tick = [&](Probe*) {
    order.push_back("process");
    tree.call_deferred([&] {
      order.push_back("deferred");
      tree.call_deferred([&] { order.push_back("nested"); });  // same flush
    });
    owner->call_deferred([&] { order.push_back("owned"); });
    owner->queue_free();
    p->on_tick = nullptr;
  };
  auto owned_gone = tree.root()->make_child<Node>("gone");
  owned_gone->call_deferred([&] { order.push_back("never"); });
  tree.root()->remove_child(owned_gone).reset();
  tree.step(0.1);
  // The owner is freed after the deferred calls, so its call still runs.
  EXPECT_EQ(order, (std::vector<std::string>{"process", "deferred", "owned", "nested"}));
  EXPECT_EQ(tree.root()->find_child("owner"), nullptr);
}

TEST_F(TreeTest, GroupsMetadataAndTreeSignals) {
  std::vector<std::string> added;
  tree.node_added.connect(nullptr, [&](Node* n) { added.push_back(n->name()); });
  Node* a = tree.root()->make_child<Node>("a");
  Node* b = a->make_child<Node>("b");
  Node* c = tree.root()->make_child<Node>("c");
  EXPECT_EQ(added, (std::vector<std::string>{"a", "b", "c"}));
  c->add_to_group("bugs");
  b->add_to_group("bugs");
  b->add_to_group("bugs");
  EXPECT_EQ(tree.nodes_in_group("bugs"), (std::vector<Node*>{b, c}));
  b->remove_from_group("bugs");
  EXPECT_EQ(tree.nodes_in_group("bugs"), (std::vector<Node*>{c}));

  a->set_meta("silent", true);
  a->set_meta("info", eng::Json{{"coins", 5}});
  EXPECT_TRUE(a->has_meta("silent"));
  EXPECT_TRUE(a->meta_or<bool>("silent", false));
  EXPECT_EQ(a->meta<int>("silent"), nullptr);  // wrong type: no value, no throw
  EXPECT_EQ(eng::json_get_int(*a->meta<eng::Json>("info"), "coins"), 5);
  a->set_meta("silent", false);
  EXPECT_FALSE(a->meta_or<bool>("silent", true));
  a->remove_meta("silent");
  EXPECT_FALSE(a->has_meta("silent"));
}

TEST_F(TreeTest, SignalConnectionsEndWithTheNode) {
  eng::Signal<int> sig;
  int got = 0;
  Node* n = tree.root()->make_child<Node>("n");
  sig.connect(n, [&](int v) { got += v; });
  sig.emit(1);
  n->queue_free();
  tree.step(0.1);
  sig.emit(1);
  EXPECT_EQ(got, 1);
}

TEST_F(TreeTest, TimersOneShotRepeatingAndPaused) {
  int once = 0, rep = 0, always = 0;
  Node* owner = tree.root()->make_child<Node>("owner");
  auto t1 = owner->create_timer(0.25);
  t1->timeout.connect(nullptr, [&] { ++once; });
  auto t2 = owner->create_timer(0.1, true);
  t2->timeout.connect(nullptr, [&] { ++rep; });
  auto t3 = tree.create_timer(0.1, true);
  t3->set_process_mode(ProcessMode::Always);
  t3->timeout.connect(nullptr, [&] { ++always; });

  for (int i = 0; i < 5; ++i) tree.step(0.05);  // 0.25 s
  EXPECT_EQ(once, 1);
  EXPECT_TRUE(t1->is_stopped());
  EXPECT_EQ(rep, 2);
  tree.set_paused(true);
  for (int i = 0; i < 4; ++i) tree.step(0.05);
  EXPECT_EQ(rep, 2);     // held by the pause
  EXPECT_EQ(always, 4);  // 0.45 s of ticking
  tree.set_paused(false);

  // A stopped tree timer can be started again; a freed owner ends its timers.
  t1->start(0.05);
  tree.step(0.05);
  EXPECT_EQ(once, 2);
  owner->queue_free();
  tree.step(0.05);
  const int before = rep;
  tree.step(0.2);
  EXPECT_EQ(rep, before);
  EXPECT_TRUE(t2->is_stopped() || !t2->should_step(false));
}

TEST_F(TreeTest, QueueFreeOutsideTheTree) {
  auto holder = std::make_unique<Node>("holder");
  Node* kid = holder->make_child<Node>("kid");
  eng::Weak<Node> w(kid);
  kid->queue_free();
  EXPECT_TRUE(w);
  tree.step(0.1);  // any tree's frame end carries out orphan frees
  EXPECT_FALSE(w);
  EXPECT_EQ(holder->child_count(), 0u);
  // Without a parent there is nothing to free it from: refused, node untouched.
  holder->queue_free();
  EXPECT_FALSE(holder->is_queued_for_deletion());
}

// A caller's mistake leaves the tree as it was and says so in one line naming the call.
TEST_F(TreeTest, MistakenCallsAreRefusedWithOneLineAndChangeNothing) {
  Node* ui = tree.root()->make_child<Node>("ui");
  Node* panel = ui->make_child<Node>("panel");
  auto loose = std::make_unique<Node>("loose");
  int deferred_runs = 0;
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* line;
  } cases[] = {
      {"own ancestor as a child",
       [&] {
         // The root holds ui; giving ui's child its own grandparent back must not move anything.
         std::unique_ptr<Node> self(ui);
         EXPECT_EQ(panel->add_child(std::move(self)), nullptr);
       },
       "[scene] add_child: ui cannot go under panel"},
      {"reparent under its own child", [&] { EXPECT_FALSE(ui->reparent(panel)); },
       "[scene] reparent: ui cannot go under itself or its own child"},
      {"free a node without a parent", [&] { loose->queue_free(); },
       "[scene] queue_free: loose has no parent to be freed from"},
      {"defer a call outside the tree", [&] { loose->call_deferred([&] { ++deferred_runs; }); },
       "[scene] call_deferred: loose is outside the tree"},
      {"step from inside a step",
       [&] {
         ui->call_deferred([&] { tree.step(0.1); });
         tree.step(0.1);
       },
       "[scene] step: called from inside a step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_lines.clear();
    c.call();
    EXPECT_EQ(log_lines.size(), 1u) << log_lines.joined();
    EXPECT_EQ(log_lines.count(c.line), 1) << log_lines.joined();
  }
  EXPECT_EQ(ui->parent(), tree.root());
  EXPECT_EQ(panel->parent(), ui);
  EXPECT_FALSE(loose->is_queued_for_deletion());
  tree.step(0.1);
  EXPECT_EQ(deferred_runs, 0);
}

}  // namespace
