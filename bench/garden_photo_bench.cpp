// What the garden's hidden rares and photo mode cost on the CPU in a busy garden (the nine yard
// creatures plus `hidden` more of the rare kinds, each with its trail): one reveal check, one
// frame's glint drawing, and the shutter's choice of a subject.
#include <benchmark/benchmark.h>

#include "art/creature.h"
#include "engine/canvas/draw_list.h"
#include "engine/scene/scene_tree.h"
#include "garden/garden_scene.h"
#include "state/game_state.h"

namespace {

using namespace glim;

struct BusyGarden {
  GameState gs;
  eng::SceneTree tree;
  GardenScene* g = nullptr;

  explicit BusyGarden(int hidden) {
    gs.data = gs.default_data();
    gs.data.tutorial_done = true;
    gs.save_enabled = false;
    auto s = std::make_unique<GardenScene>(&gs);
    g = s.get();
    tree.root()->add_child(std::move(s));
    g->walker.set_pose({1.6f, 7.6f}, 0.12f, -12.0f);
    const char* kinds[] = {"stag_beetle", "butterfly", "lizard", "firefly", "mantis"};
    for (int i = 0; i < hidden; ++i) g->_spawn_bug(kinds[i % 5]);
    tree.step(1.0 / 60.0);
  }
};

void BM_RevealCheck(benchmark::State& st) {
  BusyGarden b(int(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(b.g->rares->_reveal_near());
}
BENCHMARK(BM_RevealCheck)->Arg(0)->Arg(30)->ArgName("hidden")->Unit(benchmark::kMicrosecond);

void BM_DrawGlints(benchmark::State& st) {
  BusyGarden b(int(st.range(0)));
  eng::DrawList dl;
  for (auto _ : st) {
    dl.clear();
    b.g->rares->_draw_signs(dl, 1.0f);
    benchmark::DoNotOptimize(dl);
  }
}
BENCHMARK(BM_DrawGlints)->Arg(0)->Arg(30)->ArgName("hidden")->Unit(benchmark::kMicrosecond);

void BM_PhotoSubject(benchmark::State& st) {
  BusyGarden b(int(st.range(0)));
  for (auto _ : st) benchmark::DoNotOptimize(b.g->photo->_photo_subject());
}
BENCHMARK(BM_PhotoSubject)->Arg(0)->Arg(30)->ArgName("hidden")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
