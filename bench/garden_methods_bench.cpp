// The garden methods' share of a frame on the CPU: the stones' and traps' frame step with the
// hint overlay recorded (four yard stones and three trap badges in view), and one frame of the
// pond-dipping game stepped and recorded, the finger held on the shadow.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/canvas/draw_list.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_methods.h"
#include "garden/garden_methods_dip.h"
#include "garden/garden_scene.h"
#include "state/game_state.h"

namespace {

using namespace glim;

void BM_MethodsFrame(benchmark::State& st) {
  eng::SceneTree tree;
  auto owned = std::make_unique<GardenScene>();
  GardenScene* g = owned.get();
  g->gs().data.tutorial_done = true;
  g->gs().data.items["trap_cup"] = 3;
  g->gs().data.traps = Json::array();
  tree.root()->add_child(std::move(owned));
  for (float x : {-1.0f, 0.0f, 1.0f}) {
    g->walker.set_pose({x, 2.0f}, Walker::yaw_facing({0.0f, 1.0f}), -20.0f);
    g->methods->place_trap();
  }
  g->walker.set_pose({0.0f, 0.5f}, Walker::yaw_facing({0.0f, 1.0f}), -20.0f);
  tree.step(1.0 / 60.0);
  for (auto _ : st) {
    g->methods->process(1.0 / 60.0);
    eng::DrawList dl;
    g->methods->_draw_hints(dl);
    benchmark::DoNotOptimize(dl);
  }
}
BENCHMARK(BM_MethodsFrame)->Unit(benchmark::kMicrosecond);

void BM_DipGameFrame(benchmark::State& st) {
  eng::SceneTree tree;
  auto* root = tree.root()->make_child<eng::UiRoot>();
  root->set_window_size({1560, 720});
  eng::Control* layer = root->add_layer("dip");
  auto* game = layer->add<DipGame>(7);
  game->target_type = "diving_beetle";
  game->set_anchors_preset(eng::LayoutPreset::FullRect);
  game->stepping = false;
  root->layout();
  game->feel(eng::UiTouch::press(0, game->size() / 2.0f));
  for (auto _ : st) {
    game->_hold = 0.0;  // never finishes
    game->_t = 1.0;
    game->feel(eng::UiTouch::drag(0, game->_c + game->_pos, {}));
    game->step(1.0 / 60.0);
    eng::DrawList dl;
    root->record(dl);
    benchmark::DoNotOptimize(dl);
  }
}
BENCHMARK(BM_DipGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
