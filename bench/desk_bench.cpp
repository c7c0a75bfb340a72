// One frame of the desk with six creatures, decor and a dish, at the game's window shape
// (1560 x 720): the scene's frame step (camera, life in the tank, separation, live food) and
// the 3D drawing into an offscreen view. Needs a GL context (hidden window;
// SDL_VIDEODRIVER=offscreen works headless).
//   BM_DeskStep: the frame step alone (CPU).
//   BM_DeskFrame: step and draw; counters: draw_calls (all passes), shadow_calls, triangles.
//   BM_DeskOverlay: the marks drawn over the view on a busy frame (CPU).
#include <benchmark/benchmark.h>

#include <memory>

#include "desk/desk_scene.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "state/game_state.h"

namespace {

using namespace glim;

bool gl() {
  static bool ok = [] {
    eng::set_log_quiet(true);
    auto* app = new eng::App();
    eng::AppConfig cfg;
    cfg.width = 64;
    cfg.height = 64;
    cfg.hidden = true;
    cfg.vsync = false;
    if (!app->open(cfg)) return false;
    eng::gl_context_created(eng::App::gl_loader());
    return true;
  }();
  return ok;
}

struct Desk {
  GameState gs;
  eng::SceneTree tree;
  eng::SubView* view = nullptr;
  DeskScene* scene = nullptr;

  Desk() {
    gs.data = gs.default_data();
    gs.save_enabled = false;
    gs.data.setup.desk = gs.data.setup.tank = true;
    gs.data.tutorial_done = true;
    Terrarium& t = gs.data.terrariums.front();
    t.decor.clear();
    auto put = [&](const char* item, double x, double z) {
      DecorEntry e;
      e.uid = gs.data.next_uid++;
      e.item = item;
      e.x = x;
      e.z = z;
      t.decor.push_back(e);
    };
    put("water_dish", 0.14, 0.07);
    put("glow_mushrooms", -0.15, -0.07);
    put("crystal", 0.05, -0.08);
    for (const char* type :
         {"ladybug", "ant", "snail", "grasshopper", "woodlouse", "stag_beetle"}) {
      Bug b;
      b.id = gs.data.next_id++;
      b.type = type;
      b.terrarium = t.id;
      b.happy = 90;
      gs.data.bugs.push_back(b);
    }
    view = tree.root()->make_child<eng::SubView>(glm::ivec2(1560, 720));
    view->mipmaps = false;
    auto s = std::make_unique<DeskScene>(&gs);
    scene = s.get();
    view->add_child(std::move(s));
    scene->cam->view_size = {1560.0f, 720.0f};
    for (int i = 0; i < 30; ++i) tree.step(1.0 / 60.0);
  }
};

void BM_DeskStep(benchmark::State& state) {
  Desk d;
  for (auto _ : state) d.tree.step(1.0 / 60.0);
}
BENCHMARK(BM_DeskStep)->Unit(benchmark::kMicrosecond);

void BM_DeskFrame(benchmark::State& state) {
  if (!gl()) {
    state.SkipWithError("no GL context");
    return;
  }
  Desk d;
  double time = 0.0;
  d.view->draw(time);  // the first frame compiles the programs and uploads the meshes
  for (auto _ : state) {
    d.tree.step(1.0 / 60.0);
    eng::frame_stats() = eng::FrameStats{};
    d.view->draw(time += 1.0 / 60.0);
  }
  const eng::FrameStats& f = eng::frame_stats();
  state.counters["draw_calls"] = double(f.total().draw_calls);
  state.counters["shadow_calls"] = double(f.pass[int(eng::Pass::Shadow)].draw_calls);
  state.counters["triangles"] = double(f.total().triangles);
}
BENCHMARK(BM_DeskFrame)->Unit(benchmark::kMillisecond);

// The drawing over the view on a busy frame: brackets round the selected creature, hunger
// markers over three hungry ones, 24 hearts, 60 spray drops and 12 sparkles recorded into a
// canvas list (CPU); counters: vertices and batches of the list.
void BM_DeskOverlay(benchmark::State& state) {
  Desk d;
  DeskScene& s = *d.scene;
  for (size_t i = 0; i < 3; ++i) d.gs.data.bugs[i].hunger = 20;
  s._selected = d.gs.data.bugs.back().id;
  const glm::vec3 at = s.terr_root->global_position() + glm::vec3(0.0f, 0.1f, 0.0f);
  for (int i = 0; i < 24; ++i)
    s._hearts.push_back({at + glm::vec3(0.01f * float(i % 8), 0.0f, 0.0f), 0.05f * float(i)});
  for (int i = 0; i < 60; ++i)
    s._drops.push_back({{800.0f + 7.0f * float(i), 300.0f + 2.0f * float(i % 9)},
                        0.03f * float(i),
                        4.0f + float(i % 5)});
  for (int i = 0; i < 12; ++i)
    s._sparkles.push_back(
        {at + glm::vec3(0.02f * float(i % 6), 0.01f * float(i), 0.0f), 0.07f * float(i)});
  eng::DrawList dl;
  for (auto _ : state) {
    dl.clear();
    s._draw_overlay(dl);
    benchmark::DoNotOptimize(dl.vertices().data());
  }
  state.counters["vertices"] = double(dl.vertices().size());
  state.counters["batches"] = double(dl.batch_count());
}
BENCHMARK(BM_DeskOverlay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
