// Scene changes: one change at a time, input held off throughout, the models loaded ahead, the
// spinner's timing, the held models and a path no scene answers to.
#include "services/transition.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/fake_text.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"

namespace glim {
namespace {

struct FakeClock : eng::Clock {
  double ms = 1000.0;
  int64_t monotonic_ms() const override { return int64_t(ms); }
};

// Models on "disk": each exists, may be cached, and takes a number of frames to load.
struct FakeLoads : ModelLoads {
  std::set<std::string> on_disk, in_cache;
  std::map<std::string, int> frames_left;
  std::vector<std::string> requests;
  int load_frames = 0;
  bool cached(const std::string& p) const override { return in_cache.count(p) > 0; }
  bool exists(const std::string& p) const override { return on_disk.count(p) > 0; }
  bool request(const std::string& p) override {
    requests.push_back(p);
    frames_left[p] = load_frames;
    return true;
  }
  bool loading(const std::string& p) const override {
    auto it = frames_left.find(p);
    return it != frames_left.end() && it->second > 0;
  }
  std::shared_ptr<const void> take(const std::string& p) override {
    in_cache.insert(p);
    return std::make_shared<int>(1);
  }
  void poll() override {
    for (auto& [p, n] : frames_left)
      if (n > 0) --n;
  }
};

struct Change : ::testing::Test {
  eng::test::FixedTextScope text;
  eng::SceneTree tree;
  FakeClock clock;
  FakeLoads loads;
  eng::UiRoot* ui = nullptr;
  eng::Node* scenes = nullptr;
  Transition* tr = nullptr;
  eng::Button* below = nullptr;
  int below_presses = 0, saves = 0;
  std::vector<std::string> changed, log;
  bool headless = false;

  Change() {
    eng::set_log_sink([this](eng::LogLevel, std::string_view l) { log.emplace_back(l); });
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({1280, 720});
    scenes = tree.root()->make_child<eng::Node>("scenes");
    auto t = std::make_unique<Transition>(ui, scenes, &loads, &clock);
    t->hooks.save = [this] { ++saves; };
    t->hooks.headless = [this] { return headless; };
    t->hooks.loading_text = [] { return std::string("Loading"); };
    tr = tree.root()->add_child(std::move(t));
    tr->scene_changed.connect(nullptr, [this](const std::string& p) { changed.push_back(p); });
    // A button over the whole screen stands for the scene beneath.
    below = ui->add_layer("hud")->add<eng::Button>("below");
    below->set_anchors_preset(eng::LayoutPreset::FullRect);
    below->pressed.connect(nullptr, [this] { ++below_presses; });
    for (auto ids : {Transition::warm(Transition::ROOM), Transition::warm(Transition::GARDEN)})
      for (std::string_view id : ids) loads.on_disk.insert(Transition::model_path(id));
    EXPECT_TRUE(tr->open_first(Transition::MENU));
    changed.clear();
  }
  ~Change() override { eng::set_log_sink({}); }

  void frame(double dt = 1.0 / 60.0) {
    clock.ms += dt * 1000.0;
    tree.step(dt);
  }
  void tap() {
    ui->touch(eng::UiTouch::press(0, {640, 360}));
    ui->touch(eng::UiTouch::release(0, {640, 360}));
  }
  bool spinner() const { return tr->loading_group()->is_visible(); }
  // Runs frames until the change is over; at most n.
  int finish(int n = 400) {
    int i = 0;
    while (tr->busy() && i < n) {
      frame();
      ++i;
    }
    return i;
  }
};

TEST_F(Change, OnlyTheFirstOfTwoCallsChangesAndInputNeverGetsThrough) {
  tr->go(Transition::GARDEN);
  tr->go(Transition::DESK);
  EXPECT_TRUE(tr->busy());
  EXPECT_EQ(saves, 1);
  float top = 0.0f;
  int frames = 0;
  while (tr->busy() && frames < 400) {
    tap();
    frame();
    top = std::max(top, tr->curtain_alpha());
    ++frames;
  }
  EXPECT_FALSE(tr->busy());
  EXPECT_EQ(below_presses, 0);
  EXPECT_EQ(changed, std::vector<std::string>{Transition::GARDEN});
  EXPECT_EQ(tr->current_path(), Transition::GARDEN);
  EXPECT_FLOAT_EQ(top, 1.0f);
  EXPECT_FLOAT_EQ(tr->curtain_alpha(), 0.0f);
  // 0.3 s closing, 0.35 s opening and a few frames between.
  EXPECT_GT(frames, int(0.65 * 60));
  EXPECT_LT(frames, int(0.65 * 60) + 12);
  tap();
  EXPECT_EQ(below_presses, 1);
  // The placeholder says which scene it stands for, and only one scene is open.
  EXPECT_EQ(scenes->child_count(), 1u);
  auto* label = ui->find_child_as<eng::Label>("PlaceholderLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Scene: garden");
}

TEST_F(Change, ModelsLoadedAheadByTargetScene) {
  const std::string cached = Transition::model_path("wall_clock");
  const std::string missing = Transition::model_path("old_bed_frame");
  loads.in_cache.insert(cached);
  loads.on_disk.erase(missing);
  struct Case {
    const char* path;
    bool headless;
    size_t requests;
  };
  const Case cases[] = {
      {Transition::MENU, false, 0},    {Transition::GARDEN, true, 0},
      {Transition::GARDEN, false, 16}, {Transition::ROOM, false, 7 + 17 - 2},
      {Transition::DESK, false, 17},
  };
  for (const Case& c : cases) {
    headless = c.headless;
    loads.requests.clear();
    loads.in_cache = {cached};
    tr->go(c.path);
    finish();
    EXPECT_EQ(loads.requests.size(), c.requests) << c.path << " headless " << c.headless;
    EXPECT_EQ(tr->current_path(), c.path);
  }
  // The room's list comes first, then the desk's, in order, without what is cached or absent.
  loads.requests.clear();
  loads.in_cache = {cached};
  tr->go(Transition::ROOM);
  finish();
  EXPECT_EQ(loads.requests.front(), Transition::model_path("painted_wooden_nightstand"));
}

TEST_F(Change, SpinnerAtOnceForANewSceneAndAfterAWaitForSlowModels) {
  // A scene never opened: the spinner shows as the curtain closes and is drawn before the swap.
  bool seen_at_swap = false;
  tr->scene_changed.connect(nullptr, [&](const std::string&) { seen_at_swap = spinner(); });
  tr->go(Transition::DESK);
  int shown_at = -1, closed_at = -1;
  for (int i = 0; i < 400 && tr->busy(); ++i) {
    frame();
    if (closed_at < 0 && tr->curtain_alpha() >= 1.0f) closed_at = i;
    if (shown_at < 0 && spinner()) shown_at = i;
  }
  EXPECT_EQ(shown_at, closed_at);
  EXPECT_TRUE(seen_at_swap);
  EXPECT_EQ(tr->caption()->text(), "Loading");
  EXPECT_FALSE(spinner());

  // Back to a scene opened before, with nothing to load: no spinner at all.
  tr->go(Transition::MENU);
  bool ever = false;
  while (tr->busy()) {
    frame();
    ever = ever || spinner();
  }
  EXPECT_FALSE(ever);

  // Opened before, but its models take 30 frames (0.5 s): the spinner waits 150 ms.
  loads.in_cache.clear();
  loads.load_frames = 30;
  tr->go(Transition::DESK);
  double closed_ms = -1, shown_ms = -1;
  while (tr->busy()) {
    frame();
    if (closed_ms < 0 && tr->curtain_alpha() >= 1.0f) closed_ms = clock.ms;
    if (shown_ms < 0 && spinner()) shown_ms = clock.ms;
  }
  ASSERT_GE(shown_ms, 0);
  EXPECT_GT(shown_ms - closed_ms, 150.0);
  EXPECT_LT(shown_ms - closed_ms, 150.0 + 2 * 1000.0 / 60.0);
}

TEST_F(Change, LoadedModelsAreHeldUntilTheNewSceneHasHadTwoFrames) {
  loads.load_frames = 3;
  size_t held_at_swap = 0;
  tr->scene_changed.connect(nullptr, [&](const std::string&) { held_at_swap = tr->held_count(); });
  tr->go(Transition::GARDEN);
  while (changed.size() < 1) frame();
  EXPECT_EQ(held_at_swap, 16u);
  frame();
  EXPECT_EQ(tr->held_count(), 16u);
  frame();
  EXPECT_EQ(tr->held_count(), 0u);
  finish();
}

TEST_F(Change, AnUnknownSceneReopensTheCurtainAndLetsInputThrough) {
  eng::Node* menu = tr->current_scene();
  tr->go("scenes/attic");
  finish();
  EXPECT_FALSE(tr->busy());
  EXPECT_FLOAT_EQ(tr->curtain_alpha(), 0.0f);
  EXPECT_EQ(tr->current_scene(), menu);
  EXPECT_EQ(tr->current_path(), Transition::MENU);
  EXPECT_TRUE(changed.empty());
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("scenes/attic"), std::string::npos);
  tap();
  EXPECT_EQ(below_presses, 1);
  // A registered factory takes over a placeholder.
  tr->register_scene("scenes/attic", [] { return std::make_unique<eng::Node>("attic"); });
  tr->go("scenes/attic");
  finish();
  EXPECT_EQ(tr->current_scene()->name(), "attic");
}

TEST_F(Change, KeepsRunningWhileTheTreeIsPaused) {
  tree.set_paused(true);
  tr->go(Transition::GARDEN);
  finish();
  EXPECT_EQ(tr->current_path(), Transition::GARDEN);
}

}  // namespace
}  // namespace glim
