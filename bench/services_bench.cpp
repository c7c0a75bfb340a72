// Usage events are tracked from rule operations in the middle of play, and the reminder plan
// is rebuilt after every save: both must stay far below a frame's budget.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/fakes.h"
#include "engine/core/ini.h"
#include "engine/net/http.h"
#include "engine/scene/scene_tree.h"
#include "services/analytics.h"
#include "services/loc.h"
#include "services/notify.h"
#include "state/game_state.h"

using namespace glim;

namespace {

// A folder of its own, removed at the end.
struct TempDir {
  std::string path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "glim_bench_XXXXXX").string();
    path = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
};

// One event with the properties of a catch, the gate open (a fresh cached answer) and the
// queue full, so each call also drops the oldest event.
void BM_TrackOneEvent(benchmark::State& state) {
  TempDir dir;
  glim::fakes::FakeClock clock{1'800'000'000.0};
  eng::IniFile cache;
  cache.set_bool("allow", "allow", true);
  cache.set_number("allow", "at", clock.t - 60);
  (void)cache.save(dir.path + "/allow.cfg");
  eng::HttpClient http;
  eng::SceneTree tree;
  AnalyticsEnv env;
  env.data_dir = dir.path;
  env.locale = "en_US.UTF-8";
  env.zone = "Europe/Istanbul";
  env.os = "Linux";
  env.gpu = "llvmpipe";
  env.app_version = "1.0";
  env.clock = &clock;
  env.language = [] { return std::string("en"); };
  auto* a = tree.root()->make_child<Analytics>(http, env);
  tree.step(0.0);  // the allow check, from the cache
  if (!a->is_allowed()) state.SkipWithError("the gate did not open");
  const Json props = Json::object({{"type", "ladybug"},
                                   {"rarity", "common"},
                                   {"new_species", false},
                                   {"total", 42},
                                   {"kept", true}});
  for (size_t i = 0; i < Analytics::MAX_QUEUE; ++i) a->track("bug_caught", props);
  for (auto _ : state) a->track("bug_caught", props);
  state.counters["queued"] = double(a->queued());
}
BENCHMARK(BM_TrackOneEvent);

// A full desk: 6 terrariums with 36 creatures in every stage, two traps.
void BM_PlanSixTerrariums(benchmark::State& state) {
  TempDir dir;
  glim::fakes::FakeClock clock{1'800'000'000.0};
  Loc loc;
  LocTextSource text(loc);
  Seams seams;
  seams.clock = &clock;
  seams.paths.data_dir = dir.path + "/data";
  seams.paths.mobile = true;
  seams.text = &text;
  GameState gs(seams);
  gs.start();
  gs.data.setup.desk = true;
  gs.data.setup.tank = true;
  gs.data.terrariums.clear();
  gs.data.bugs.clear();
  const char* types[] = {"ladybug", "ant", "butterfly", "bee"};
  const Stage stages[] = {Stage::adult, Stage::egg,   Stage::larva,
                          Stage::pupa,  Stage::adult, Stage::larva};
  for (int64_t t = 1; t <= 6; ++t) {
    Terrarium ter;
    ter.id = t;
    ter.clean = 30.0 + 10.0 * double(t);
    ter.water = 15.0 * double(t);
    ter.heat = t % 3;
    gs.data.terrariums.push_back(ter);
    for (int i = 0; i < 6; ++i) {
      Bug b;
      b.id = t * 10 + i;
      b.type = types[(t + i) % 4];
      b.stage = stages[i];
      b.terrarium = t;
      b.hunger = 40.0 + 9.0 * double(i);
      b.happy = 50.0 + 5.0 * double(i);
      b.growth = 10.0 * double(i);
      gs.data.bugs.push_back(b);
    }
  }
  gs.data.traps = Json::array({Json::object({{"id", 1}, {"ready", clock.t + 900.0}}),
                               Json::object({{"id", 2}, {"ready", clock.t + 1800.0}})});
  Notify notify(gs, dir.path + "/data", false);
  for (auto _ : state) benchmark::DoNotOptimize(notify.plan());
  state.counters["items"] = double(notify.plan().size());
}
BENCHMARK(BM_PlanSixTerrariums);

}  // namespace

BENCHMARK_MAIN();
