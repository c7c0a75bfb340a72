// Creature building costs: primitives of mixed kinds under one parent.
#include <benchmark/benchmark.h>

#include <cmath>

#include "art/creature_shapes.h"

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
BENCHMARK(BM_FiveHundredPrimitives)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
