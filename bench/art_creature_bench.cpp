// Creature building costs: primitives of mixed kinds under one parent.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include "art/creature.h"
#include "art/creature_shapes.h"
#include "bench_gl_app.h"
#include "engine/platform/app.h"
#include "engine/render/gl.h"
#include "engine/render/render_stats.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "state/bug_db.h"

using glim::BugDB;
using glim::CreatureShapes;

namespace {

// 500 primitives: ellipsoids, domes, rods, smoothed tubes, legs (counted per rod), wings, antennae.
void BM_FiveHundredPrimitives(benchmark::State& state) {
  std::vector<glm::vec3> pts;
  std::vector<float> radii;
  for (int i = 0; i < 14; ++i) {
    float t = float(i) / 13.0f;
    pts.push_back({0.0f, 0.01f, -0.1f + 0.3f * t});
    radii.push_back(0.005f + 0.01f * std::sin(3.0f * t));
  }
  for (auto _ : state) {
    eng::Node3D model;
    CreatureShapes::Handles legs, wings;
    int made = 0;
    while (made < 500) {
      CreatureShapes::ellipsoid(&model, {0.01f, 0.02f, 0.03f}, {0, 0.01f, 0}, "green", false, 16);
      CreatureShapes::ellipsoid(&model, {0.02f, 0.01f, 0.03f}, {0, 0.01f, 0}, "elytra", true, 40);
      CreatureShapes::rod(&model, {0, 0, 0}, {0.01f, 0.02f, -0.03f}, 0.001f, "stag");
      CreatureShapes::tube(&model, CreatureShapes::smooth(pts, 4), CreatureShapes::smooth(radii, 4),
                           "reptile_lizard", 14, 0.7f);
      CreatureShapes::add_legs(&model, legs, 0.03f, 0.001f, "chitin_black", 0.005f,
                               {-0.01f, 0.0f, 0.01f});  // 18 rods
      auto* h = CreatureShapes::hinge(&model, wings, 1.0f, {0.01f, 0.01f, 0.0f});
      CreatureShapes::wing(h, 1.0f, "wing_fore", {0.1f, 0.1f}, {0, 0, 0}, 0.1f);
      CreatureShapes::clear_wing(h, 1.0f, 0.05f, 0.02f, {0, 0, 0}, 0.3f);
      CreatureShapes::antennae(&model, {0.01f, 0.01f, -0.02f}, 0.03f, "chitin_black");  // 2 rods
      made += 4 + 18 + 2 + 2;
    }
    benchmark::DoNotOptimize(model.child_count());
  }
}

// The fourteen species built and merged once each, as the first creatures of a run (the caches
// start empty, so this runs a single iteration and must come first).
void BM_FirstBuildOfAllSpecies(benchmark::State& state) {
  eng::SceneTree tree;
  for (auto _ : state)
    for (std::string_view t : BugDB::TYPES) {
      auto b = std::make_unique<glim::Bug3D>();
      b->type = std::string(t);
      tree.root()->add_child(std::move(b));
    }
}
BENCHMARK(BM_FirstBuildOfAllSpecies)->Iterations(1)->Unit(benchmark::kMillisecond);

// Another creature of a species whose merged mesh is cached.
void BM_SecondNodeOfCachedSpecies(benchmark::State& state) {
  eng::SceneTree tree;
  const std::string type = BugDB::TYPES[size_t(state.range(0))].data();
  auto warm = std::make_unique<glim::Bug3D>();
  warm->type = type;
  tree.root()->add_child(std::move(warm));
  for (auto _ : state) {
    auto b = std::make_unique<glim::Bug3D>();
    b->type = type;
    auto* n = tree.root()->add_child(std::move(b));
    state.PauseTiming();
    tree.root()->remove_child(n);
    state.ResumeTiming();
  }
  state.SetLabel(type);
}
BENCHMARK(BM_SecondNodeOfCachedSpecies)->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiveHundredPrimitives)->Unit(benchmark::kMillisecond);

// One frame of n creatures of mixed species wandering a 4 x 4 m yard among a few stones: their
// motion, obstacle avoidance and animation (the tree's step) and `calls` separation passes.
void BM_CreatureFrame(benchmark::State& st) {
  const int n = int(st.range(0)), calls = int(st.range(1));
  eng::SceneTree tree;
  auto stones = std::make_shared<std::vector<glim::ObstacleCircle>>();
  for (int i = 0; i < 8; ++i)
    stones->push_back({{-1.5f + 0.4f * float(i), 0.3f * float(i % 3) - 0.3f}, 0.12f, i % 2 == 0});
  std::vector<eng::Weak<glim::Bug3D>> bugs;
  for (int i = 0; i < n; ++i) {
    auto b = std::make_unique<glim::Bug3D>();
    b->type = std::string(BugDB::TYPES[size_t(i) % BugDB::TYPES.size()]);
    b->rng.seed(uint64_t(i + 1));
    b->area_radius = 0.0f;
    b->area_size = {4.0f, 4.0f};
    b->obstacles = stones;
    b->set_scale(float(BugDB::garden_scale(b->type)));
    b->set_position(b->random_point());
    bugs.emplace_back(tree.root()->add_child(std::move(b)));
  }
  for (int i = 0; i < 120; ++i) {  // settle the crowd first
    tree.step(1.0 / 60.0);
    glim::Bug3D::separate(bugs);
  }
  for (auto _ : st) {
    tree.step(1.0 / 60.0);
    for (int k = 0; k < calls; ++k) glim::Bug3D::separate(bugs);
  }
}
BENCHMARK(BM_CreatureFrame)
    ->Args({50, 1})
    ->Args({50, 3})
    ->Args({200, 1})
    ->Unit(benchmark::kMicrosecond);

eng::App& app() {
  return glim_bench::gl_app();
}

// A frame with n creatures of one species on a small lawn: the draws each creature costs
// (surfaces of the shared mesh plus its separate parts) stay the same whatever n is.
void BM_CreaturesOfOneSpeciesDraw(benchmark::State& st) {
  if (!app().is_open()) {
    st.SkipWithError("no GL context");
    return;
  }
  const std::string type = BugDB::TYPES[size_t(st.range(0))].data();
  const int n = int(st.range(1));
  eng::SceneTree tree;
  auto* view = tree.root()->make_child<eng::SubView>(glm::ivec2(256, 256));
  view->mipmaps = false;
  auto* cam = view->make_child<eng::Camera3D>();
  cam->set_position({0.0f, 1.2f, 1.6f});
  cam->look_at({0.0f, 0.0f, 0.0f});
  view->make_child<eng::DirectionalLight3D>()->set_rotation(
      eng::euler_facing({0.2f, -1.0f, -0.3f}));
  view->draw(0.0);
  eng::frame_stats().clear();
  view->draw(0.0);
  const int64_t empty = eng::frame_stats().main().draw_calls;
  glim::Bug3D* first = nullptr;
  for (int i = 0; i < n; ++i) {
    auto b = std::make_unique<glim::Bug3D>();
    b->type = type;
    b->fly_min = b->fly_max = 0.0f;
    b->rng.seed(uint64_t(i + 1));
    b->set_position({0.12f * float(i % 10) - 0.54f, 0.0f, 0.12f * float(i / 10) - 0.3f});
    glim::Bug3D* added = view->add_child(std::move(b));
    if (!first) first = added;
  }
  view->draw(0.0);
  eng::FrameStats last;
  for (auto _ : st) {
    eng::frame_stats().clear();
    view->draw(0.0);
    last = eng::frame_stats();
  }
  int separate = 0;
  for (auto& w : first->_wings)
    if (w) separate += int(w->child_count());  // one wing mesh per holder
  if (type == "ladybug") separate += 1;        // the wing cases
  if (first->_tongue) separate += int(first->_tongue->child_count());
  if (first->_shadow->visible()) separate += 1;  // the blob shadow
  st.counters["draws_per_creature"] = double(last.main().draw_calls - empty) / double(n);
  st.counters["surfaces"] = double(first->_baked_mi->mesh->surface_count());
  st.counters["separate_parts"] = double(separate);
  st.SetLabel(type);
}
BENCHMARK(BM_CreaturesOfOneSpeciesDraw)
    ->Args({0, 1})
    ->Args({0, 50})
    ->Args({2, 1})
    ->Args({2, 50})
    ->Args({9, 1})
    ->Args({9, 50})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
