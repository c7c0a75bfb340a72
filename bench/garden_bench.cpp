// The garden's scenery on the CPU: building the whole back garden (trees cached and cold),
// loading one world cell of each biome (its creatures built too, inside a scene tree), and a
// walk from the gate to the far edge of the world and back with streaming every frame, its
// slowest frame reported as a counter. Each runs without asset models (models:0, as the
// repository stands) and with a small stand-in under every model id (models:1).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "art/models.h"
#include "engine/scene/scene_tree.h"
#include "garden/backyard.h"
#include "garden/garden_hooks.h"
#include "garden/scenery_fixture.h"
#include "garden/trees.h"
#include "garden/walker.h"
#include "garden/world.h"

namespace {

using namespace glim;

// With models: a temporary resource root holding a stand-in under every model id (the shader
// programs are not under it, so patches and water skip their programs there). Without: the
// repository's own resources.
std::unique_ptr<garden_test::SceneryRoot> scenery(bool models) {
  if (!models) return nullptr;
  return std::make_unique<garden_test::SceneryRoot>(garden_test::all_scenery_models());
}

void BM_BuildYard(benchmark::State& st) {
  const bool cold = st.range(0) != 0;
  auto res = scenery(st.range(1) != 0);
  for (auto _ : st) {
    if (cold) {
      st.PauseTiming();
      Trees::reset_cache();
      st.ResumeTiming();
    }
    eng::Node parent;
    Backyard yard;
    yard.build(&parent);
    benchmark::DoNotOptimize(yard.circles->size());
  }
}
BENCHMARK(BM_BuildYard)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"cold_trees", "models"})
    ->Unit(benchmark::kMillisecond);

// A seed whose far corner cell (2, 2) is of the biome: from the grid's far corner only that
// cell is within loading reach.
int64_t seed_with_corner(std::string_view biome) {
  for (int64_t s = 1; s < 100000; ++s) {
    World w;
    w.setup(nullptr, s);
    if (w.biome({2, 2}) == biome) return s;
  }
  return 1;
}

void BM_LoadCell(benchmark::State& st) {
  const std::string_view biome = World::BIOMES[size_t(st.range(0))];
  const int64_t seed = seed_with_corner(biome);
  st.SetLabel(std::string(biome));
  auto res = scenery(st.range(1) != 0);
  eng::SceneTree tree;
  benchmark::DoNotOptimize(Trees::mesh(0));  // warm the tree cache
  benchmark::DoNotOptimize(Trees::mesh(1));
  for (auto _ : st) {
    st.PauseTiming();
    auto* garden = tree.root()->make_child<eng::Node3D>("Garden");
    auto* bugs = garden->make_child<eng::Node3D>("Bugs");
    GardenHooks hooks(bugs);
    auto* world = garden->make_child<World>();
    world->setup(&hooks, seed);
    st.ResumeTiming();
    world->update({50.0f, 0.0f, 69.0f}, World::CHECK_EVERY);
    st.PauseTiming();
    if (world->loaded().size() != 1) st.SkipWithError("more than one cell loaded");
    tree.root()->remove_child(garden);
    st.ResumeTiming();
  }
}
BENCHMARK(BM_LoadCell)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"biome", "models"})
    ->Unit(benchmark::kMillisecond);

void BM_WalkThroughWorld(benchmark::State& st) {
  auto res = scenery(st.range(0) != 0);
  double worst_ms = 0.0;
  for (auto _ : st) {
    eng::SceneTree tree;
    auto* garden = tree.root()->make_child<eng::Node3D>("Garden");
    auto* bugs = garden->make_child<eng::Node3D>("Bugs");
    GardenHooks hooks(bugs);
    auto* world = garden->make_child<World>();
    world->setup(&hooks, 4711);
    Walker w(GARDEN_WALK);
    w.set_pose({0.0f, 8.0f}, eng::PI, -20.0f);  // at the gate, facing out
    const double dt = 1.0 / 60.0;
    bool out = true;
    for (int f = 0; f < 60 * 100; ++f) {
      auto t0 = std::chrono::steady_clock::now();
      w.step(dt, {.stick = {0.0f, -1.0f}});
      world->update({w.pos.x, 0.0f, w.pos.y}, dt);
      tree.step(dt);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      worst_ms = std::max(worst_ms, ms);
      if (out && w.pos.y > 68.0f) {
        out = false;
        w.yaw = 0.0f;  // turn back toward the gate
      }
    }
    benchmark::DoNotOptimize(world->loaded().size());
  }
  st.counters["worst_frame_ms"] = worst_ms;
}
BENCHMARK(BM_WalkThroughWorld)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("models")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
