// The performance overlay (services/perf_hud.*): the triple tap in the corner, the smoothed
// frame time, the sample and the panel's text and place among the interface's layers.
#include "services/perf_hud.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/scene/scene_tree.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"

namespace glim_test {
namespace {

using glim::PerfHud;

class FakePerf : public glim::PerfSource {
 public:
  double cpu = 3.25, now = 0.0;
  int64_t calls = 41, objs = 17, tris = 12999, vram = 3 * 1048576 + 5, ram = 250 * 1048576;
  double cpu_ms() const override { return cpu; }
  int64_t draw_calls() const override { return calls; }
  int64_t objects() const override { return objs; }
  int64_t primitives() const override { return tris; }
  int64_t vram_bytes() const override { return vram; }
  int64_t ram_bytes() const override { return ram; }
  double now_ms() const override { return now; }
};

TEST(PerfHudTaps, ThreeQuickTapsInTheCornerToggle) {
  const struct {
    std::vector<double> times;
    glm::vec2 at;
    int toggles;
  } cases[] = {
      {{0, 300, 650}, {10, 10}, 1},
      {{0, 400, 800}, {10, 10}, 0},       // the first is 800 ms old at the third
      {{0, 350, 700}, {10, 10}, 0},       // 700 ms old counts as too old
      {{0, 100, 200, 300}, {10, 10}, 1},  // the list is empty after a toggle
      {{0, 100, 200, 300, 400, 500}, {10, 10}, 2},
      {{0, 300, 650}, {119, 119}, 1},
      {{0, 300, 650}, {120, 50}, 0},
      {{0, 300, 650}, {50, 120}, 0},
  };
  for (const auto& c : cases) {
    FakePerf src;
    PerfHud hud(nullptr, &src);
    int toggles = 0;
    for (double t : c.times) toggles += hud.tap(c.at, t) ? 1 : 0;
    EXPECT_EQ(toggles, c.toggles) << c.at.x << "," << c.at.y << " after " << c.times.size();
    EXPECT_EQ(hud.shown(), c.toggles % 2 == 1);
  }
}

TEST(PerfHudFrames, SmoothedFrameTimeMovesFivePercentOfTheGap) {
  FakePerf src;
  PerfHud hud(nullptr, &src);
  EXPECT_DOUBLE_EQ(hud.frame_ms(), 16.0);
  double want = 16.0;
  for (int i = 0; i < 3; ++i) {
    hud.step(0.0333);
    want += 0.05 * (33.3 - want);
    EXPECT_NEAR(hud.frame_ms(), want, 1e-9);
  }
  EXPECT_NEAR(hud.frame_ms(), 16.0 + (33.3 - 16.0) * (1.0 - std::pow(0.95, 3)), 1e-9);
  for (int i = 0; i < 400; ++i) hud.step(0.0333);
  EXPECT_NEAR(hud.frame_ms(), 33.3, 0.01);
}

TEST(PerfHudFrames, SampleAndPanelText) {
  FakePerf src;
  PerfHud hud(nullptr, &src);
  // 61 frames over one second count as the platform's frames per second.
  for (int i = 0; i <= 60; ++i) {
    src.now = i * 1000.0 / 60.0;
    hud.step(1.0 / 60.0);
  }
  PerfHud::Sample s = hud.sample();
  EXPECT_EQ(s.size(), 8u);
  EXPECT_DOUBLE_EQ(s["fps"], 61.0);
  EXPECT_DOUBLE_EQ(s["cpu_ms"], 3.25);
  EXPECT_DOUBLE_EQ(s["draw_calls"], 41.0);
  EXPECT_DOUBLE_EQ(s["objects"], 17.0);
  EXPECT_DOUBLE_EQ(s["primitives"], 12999.0);
  EXPECT_NEAR(s["vram_mb"], 3.0, 1e-5);
  EXPECT_DOUBLE_EQ(s["ram_mb"], 250.0);
  s["frame_ms"] = 16.66;
  s["vram_mb"] = 3.99;
  EXPECT_EQ(PerfHud::text_for(s),
            "FPS 61  \u00b7  Frame 16.7 ms  \u00b7  CPU 3.2 ms\n"
            "Draw calls 41  \u00b7  Objects 17\n"
            "Triangles 12k  \u00b7  VRAM 3 MB  \u00b7  RAM 250 MB");
  // The peak follows the highest sample.
  src.ram = 300 * 1048576;
  (void)hud.sample();
  src.ram = 100 * 1048576;
  (void)hud.sample();
  EXPECT_EQ(hud.ram_peak_bytes(), int64_t(300) * 1048576);
}

TEST(PerfHudPanel, HiddenUnlessAskedAndDrawnAboveTheOtherLayersOfItsOrder) {
  eng::SceneTree tree;
  auto* ui = tree.root()->make_child<eng::UiRoot>();
  ui->set_window_size({1560, 720});
  ui->add_layer("review", PerfHud::LAYER);
  FakePerf src;
  auto* hud = tree.root()->make_child<PerfHud>(ui, &src);
  hud->start({"--shot=menu"});
  ui->add_layer("later_dialog", 50);
  eng::Control* layer = ui->layer("perf_hud");
  ASSERT_NE(layer, nullptr);
  EXPECT_FALSE(layer->is_visible());
  tree.step(1.0 / 60.0);
  EXPECT_EQ(hud->label()->text(), "");  // no samples while hidden

  hud->start({"--perf"});
  EXPECT_TRUE(layer->is_visible());
  tree.step(1.0 / 60.0);
  EXPECT_NE(hud->label()->text().find("Draw calls 41"), std::string::npos);
  EXPECT_EQ(ui->layer_at(ui->layer_count() - 1), layer);
  // A dialog's layer of the same order made later goes under the panel again.
  eng::Control* review2 = ui->add_layer("review_later", PerfHud::LAYER);
  tree.step(1.0 / 60.0);
  layer = ui->layer("perf_hud");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(ui->layer_at(ui->layer_count() - 1), layer);
  EXPECT_NE(ui->layer_at(ui->layer_count() - 2), nullptr);
  EXPECT_EQ(ui->layer_at(ui->layer_count() - 2), review2);
  EXPECT_TRUE(layer->is_visible());
  // Touches pass through the panel to what lies beneath.
  EXPECT_EQ(ui->control_at({40.0f, 290.0f}), nullptr);

  // Toggling also runs while the tree is paused.
  tree.set_paused(true);
  for (double t : {0.0, 100.0, 200.0}) (void)hud->tap({5, 5}, t);
  EXPECT_FALSE(layer->is_visible());
  const double before = hud->frame_ms();
  tree.step(0.1);
  EXPECT_GT(hud->frame_ms(), before);
}

}  // namespace
}  // namespace glim_test
