// The desk's info card and the desk with its whole interface, at the game's window shape
// (1560 x 720), with the card at its busiest: a threatened ladybug selected beside a mantis, a
// sick snail, a dry tank, a wanted board to match against, and a second terrarium to move to.
// Needs a GL context for the drawing (hidden window; SDL_VIDEODRIVER=offscreen works headless).
//   BM_CardRefresh: the per-frame refresh of the card, top-bar line, gauges, tiles and tip.
//   BM_FrameStep, BM_FrameStepForced: a frame step, and one after a forced refresh (a tap or
//     a life event rebuilds the header and the action row).
//   BM_DeskWithInterface: step, 3D drawing and the interface drawn over it; counters:
//     draw_calls_3d, draw_calls_ui and draw_calls (their sum).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_gl_app.h"
#include "desk/desk_scene.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_target.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "state/game_state.h"

namespace {

using namespace glim;

constexpr int W = 1560, H = 720;

struct BusyDesk {
  GameState gs;
  eng::SceneTree tree;
  eng::UiRoot* ui = nullptr;
  eng::SubView* view = nullptr;
  DeskScene* scene = nullptr;

  BusyDesk() {
    gs.data = gs.default_data();
    gs.save_enabled = false;
    gs.data.setup.desk = gs.data.setup.tank = true;
    gs.data.tutorial_done = true;
    Terrarium& t = gs.data.terrariums.front();
    t.humid = 30;
    t.clean = 55;
    const int64_t first = t.id;
    const char* kinds[] = {"ladybug", "mantis", "snail", "ant", "butterfly"};
    for (const char* type : kinds) {
      Bug b;
      b.id = gs.data.next_id++;
      b.type = type;
      b.terrarium = first;
      b.stage = std::string(type) == "butterfly" ? Stage::larva : Stage::adult;
      if (std::string(type) == "snail") b.ail = Ailment::mites;
      gs.data.bugs.push_back(b);
    }
    gs.data.terrariums.push_back(gs.new_terrarium(gs.data.next_tid++, "insect"));
    (void)gs.board();
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size({W, H});
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(W, H));
    view->mipmaps = false;
    auto s = std::make_unique<DeskScene>(&gs);
    scene = s.get();
    view->add_child(std::move(s));
    scene->cam->view_size = {float(W), float(H)};
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
    ui->layout();
  }
};

void BM_CardRefresh(benchmark::State& state) {
  BusyDesk d;
  if (!d.scene->t_label) {
    state.SkipWithError("the desk built no interface");
    return;
  }
  for (auto _ : state) d.scene->_refresh_info();
}
BENCHMARK(BM_CardRefresh)->Unit(benchmark::kMicrosecond);

// A whole frame step (its own refresh included), and the same with a forced refresh before
// it: the difference is what rebuilding the header and the action row costs, the old widgets
// being freed at the frame's end as in the game.
void BM_FrameStep(benchmark::State& state) {
  BusyDesk d;
  for (auto _ : state) d.tree.step(1.0 / 60.0);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

void BM_FrameStepForced(benchmark::State& state) {
  BusyDesk d;
  for (auto _ : state) {
    d.scene->_refresh_info(true);
    d.tree.step(1.0 / 60.0);
  }
}
BENCHMARK(BM_FrameStepForced)->Unit(benchmark::kMicrosecond);

void BM_DeskWithInterface(benchmark::State& state) {
  if (!glim_bench::gl_app().is_open()) {
    state.SkipWithError("no GL context");
    return;
  }
  BusyDesk d;
  eng::CanvasRenderer renderer;
  if (!renderer.init()) {
    state.SkipWithError("no canvas renderer");
    return;
  }
  eng::RenderTarget rt;
  if (!rt.create(W, H, 0, false)) {
    state.SkipWithError("no render target");
    return;
  }
  double time = 0.0;
  eng::DrawList dl;
  d.view->draw(time);  // programs compiled, meshes, glyphs and pictures uploaded
  d.ui->record(dl);
  rt.bind();
  renderer.render(dl, eng::canvas_target(rt), d.ui->pixel_scale());
  for (auto _ : state) {
    d.tree.step(1.0 / 60.0);
    eng::frame_stats() = eng::FrameStats{};
    d.view->draw(time += 1.0 / 60.0);
    dl.clear();
    d.ui->record(dl);
    rt.bind();
    renderer.reset_stats();
    renderer.render(dl, eng::canvas_target(rt), d.ui->pixel_scale());
  }
  const int d3 = eng::frame_stats().total().draw_calls;
  const int d2 = renderer.stats().draw_calls;
  state.counters["draw_calls_3d"] = d3;
  state.counters["draw_calls_ui"] = d2;
  state.counters["draw_calls"] = d3 + d2;
  state.counters["ui_batches"] = double(dl.batch_count());
}
BENCHMARK(BM_DeskWithInterface)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
