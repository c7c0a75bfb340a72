// The main menu's costs at 1920 x 1080 (1.5 pixels per interface unit), on the GL canvas of a
// hidden window (SDL_VIDEODRIVER=offscreen works headless):
//   BM_MenuOpen: the scene opened (backdrop with its pre-simulated motes, the whole screen
//     built) and closed again.
//   BM_MenuFrame: one menu frame on the CPU: the tree's step (backdrop zoom, sway, motes),
//     layout, recording and the canvas's GL calls; counter draw_calls per frame. Argument 1:
//     with the settings card open over its frosted dim.
// The start-up time from process start is the game's own line: run the game with
// `-- --bench` and read MENU_READY.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "art/art.h"
#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/canvas_textures.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_target.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "interface/menu.h"
#include "services/loc.h"
#include "state/game_state.h"

namespace {

using namespace glim;

struct Gl {
  eng::App app;
  eng::CanvasRenderer renderer;
  eng::RenderTarget rt;
  bool ok = false;
  Gl() {
    eng::AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!app.open(cfg)) return;
    eng::gl_context_created(eng::App::gl_loader());
    ok = renderer.init() && rt.create(1920, 1080, 0, false);
  }
};

struct World {
  Gl gl;
  Loc loc;
  Art art;
  std::string dir = (std::filesystem::temp_directory_path() / "glim_menu_bench").string();
  std::unique_ptr<GameState> gs;
  World() {
    eng::set_log_quiet(true);
    (void)art.start(&loc);
    Loc::set_global(&loc);
    Seams seams;
    seams.paths.data_dir = dir;
    seams.paths.mobile = true;
    gs = std::make_unique<GameState>(seams);
    gs->start();
    gs->save_enabled = false;
    GameState::set_instance(gs.get());
  }
};

World& world() {
  static World* w = new World();
  return *w;
}

void BM_MenuOpen(benchmark::State& state) {
  world();
  eng::SceneTree tree;
  auto* root = tree.root()->make_child<eng::UiRoot>();
  root->set_window_size({1920, 1080});
  for (auto _ : state) {
    Menu* menu = tree.root()->add_child(std::make_unique<Menu>(root));
    root->layout();
    benchmark::DoNotOptimize(menu->ui);
    menu->queue_free();
    tree.step(0.0);
  }
}
BENCHMARK(BM_MenuOpen)->Unit(benchmark::kMillisecond);

void BM_MenuFrame(benchmark::State& state) {
  World& w = world();
  if (!w.gl.ok) {
    state.SkipWithError("no GL ES 3 context");
    return;
  }
  eng::SceneTree tree;
  auto* root = tree.root()->make_child<eng::UiRoot>();
  root->set_window_size({1920, 1080});
  Menu* menu = tree.root()->add_child(std::make_unique<Menu>(root));
  if (state.range(0) == 1) menu->_open_settings();
  eng::DrawList dl;
  auto frame = [&] {
    tree.step(1.0 / 60.0);
    dl.clear();
    root->record(dl);
    w.gl.rt.bind();
    w.gl.renderer.reset_stats();
    w.gl.renderer.render(dl, eng::canvas_target(w.gl.rt), root->pixel_scale());
  };
  for (int i = 0; i < 10; ++i) frame();  // glyphs and pictures uploaded
  for (auto _ : state) frame();
  state.counters["draw_calls"] = w.gl.renderer.stats().draw_calls;
  state.counters["batches"] = double(dl.batch_count());
}
BENCHMARK(BM_MenuFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
