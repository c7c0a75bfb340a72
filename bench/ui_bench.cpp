// A screen of 300 controls, 100 of them labels, in DejaVu Sans: a card holding a grid of
// 50 rows (a row box, an icon panel, a name, a value, a button and a spacer each).
//   BM_LayoutAndRecord: everything measured and laid out from scratch, then recorded.
//   BM_FrameOneLabelChanged: the usual frame: one read-out changes, layout and record.
// Counters: controls, labels, batches (draw calls the canvas will issue for the list).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/grid_container.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"

namespace {

using namespace eng;

struct Screen {
  UiRoot root;
  std::vector<Label*> values;
  int controls = 0, labels = 0;

  Screen() {
    set_log_quiet(true);
    auto font = Font::create("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0);
    set_ui_default_font(font);
    root.set_window_size({1600, 900});
    Control* layer = root.add_layer("ui");
    auto* center = layer->add<CenterContainer>();
    center->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    StyleBox card;
    card.bg_color = {0.05f, 0.07f, 0.05f, 0.95f};
    card.radius = CornerRadii(24);
    card.content_margin = Sides(16);
    card.set_shadow({0, 0, 0, 0.5f}, 16, {0, 6});
    auto* panel = center->add<PanelContainer>(card);
    auto* grid = panel->add<GridContainer>(2, 16.0f, 4.0f);
    StyleBox icon;
    icon.bg_color = {0.62f, 0.85f, 0.47f, 1.0f};
    icon.radius = CornerRadii(6);
    for (int i = 0; i < 50; ++i) {
      auto* row = grid->add<HBoxContainer>(8.0f);
      auto* dot = row->add<PanelContainer>(icon);
      dot->set_custom_minimum_size({14, 14});
      dot->set_v_size_flags(SIZE_SHRINK_CENTER);
      auto* name = row->add<Label>("Creature number " + std::to_string(i));
      name->set_font_size(13);
      name->set_h_size_flags(SIZE_EXPAND_FILL);
      auto* value = row->add<Label>(std::to_string(i * 7 % 100) + "%");
      value->set_font_size(13);
      values.push_back(value);
      auto* btn = row->add<Button>("Feed");
      btn->set_font_size(12);
      btn->set_custom_minimum_size({0, 22});
      Sides m(8, 2, 8, 2);
      for (size_t s = 0; s < Button::STATE_COUNT; ++s) {
        StyleBox b = btn->style(Button::State(s));
        b.content_margin = m;
        btn->set_style(Button::State(s), b);
      }
      auto* spacer = row->add<Control>();
      spacer->set_custom_minimum_size({4, 0});
    }
    controls = 1 + 1 + 1 + 50 * 6;  // layer's children: centre, card, grid, rows
    labels = 100;
  }
};

void BM_LayoutAndRecord(benchmark::State& state) {
  Screen s;
  DrawList dl;
  s.root.record(dl);  // glyphs rasterised once, as after the first frame
  for (auto _ : state) {
    s.root.refresh_all();
    dl.clear();
    s.root.record(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["controls"] = s.controls;
  state.counters["labels"] = s.labels;
  state.counters["batches"] = double(dl.batch_count());
  state.counters["vertices"] = double(dl.vertices().size());
}
BENCHMARK(BM_LayoutAndRecord)->Unit(benchmark::kMicrosecond);

void BM_FrameOneLabelChanged(benchmark::State& state) {
  Screen s;
  DrawList dl;
  s.root.record(dl);
  int n = 0;
  for (auto _ : state) {
    s.values[size_t(n % 50)]->set_text(std::to_string(n % 100) + "%");
    ++n;
    dl.clear();
    s.root.record(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["batches"] = double(dl.batch_count());
}
BENCHMARK(BM_FrameOneLabelChanged)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
