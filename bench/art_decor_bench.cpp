// A terrarium's contents built as the desk builds them once the caches are warm: the
// paludarium's fittings, the backdrop, and 12 decor entries (the dish, procedural items and asset
// models; small stand-in models are written for the asset ids, as the scenery is not here).
#include <benchmark/benchmark.h>

#include "../tests/art/model_fixture.h"
#include "art/decor_nodes.h"
#include "art/food_models.h"
#include "art/models.h"
#include "engine/scene/node3d.h"
#include "state/decor_db.h"

using namespace glim;

namespace {

constexpr float TOP = 0.062f;
const glm::vec3 TANK{0.44f, 0.3f, 0.3f};

std::vector<DecorEntry> twelve() {
  const char* items[12] = {"water_dish", "glow_mushrooms", "crystal",   "fern",
                           "fern_small", "moss_rock",      "pebble",    "branch",
                           "stump",      "gazania",        "celandine", "sorrel"};
  std::vector<DecorEntry> out;
  for (int i = 0; i < 12; ++i) {
    DecorEntry e;
    e.uid = i + 1;
    e.item = items[i];
    e.x = -0.18 + 0.03 * i;
    e.z = (i % 3 - 1) * 0.07;
    e.rot = 0.5 * i;
    out.push_back(e);
  }
  return out;
}

void build(const std::vector<DecorEntry>& entries) {
  eng::Node3D contents;
  eng::Node3D* kind = glim::DecorNodes::build_kind(&contents, "paludarium", TOP, TANK);
  glim::DecorNodes::build_backdrop(kind, TOP, TANK);
  for (const DecorEntry& e : entries)
    if (eng::Node3D* n = glim::DecorNodes::spawn(&contents, e, TOP))
      if (n->has_meta("dish")) glim::DecorNodes::set_dish_level(n, 100.0);
  auto obstacles = glim::DecorNodes::kind_obstacles("paludarium");
  benchmark::DoNotOptimize(obstacles);
  benchmark::DoNotOptimize(contents.child_count());
}

void BM_TerrariumDecorAndFittings(benchmark::State& st) {
  art_test::ModelRoot root;
  for (const DecorItemRow& row : DecorDB::ITEMS)
    if (!row.model.empty()) root.write_model(std::string(row.model), art_test::three_mesh_gltf());
  glim::Models::reset_caches();
  const std::vector<DecorEntry> entries = twelve();
  build(entries);  // warms the model and material caches
  for (auto _ : st) build(entries);
  glim::Models::reset_caches();
}
BENCHMARK(BM_TerrariumDecorAndFittings)->Unit(benchmark::kMicrosecond);

void BM_FoodPieceEveryKind(benchmark::State& st) {
  const char* kinds[8] = {"fruit",       "leaf",        "nectar",   "aphids",
                          "fruit_flies", "springtails", "crickets", "mealworms"};
  eng::Rng rng(1);
  for (const char* k : kinds) (void)glim::FoodModels::build(k, rng);
  for (auto _ : st)
    for (const char* k : kinds) benchmark::DoNotOptimize(glim::FoodModels::build(k, rng));
}
BENCHMARK(BM_FoodPieceEveryKind)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
