// The life simulation at full load: six full terrariums (36 creatures of mixed species and
// stages, predators among them) and every food culture.
//   BM_CatchUp8h   one catch-up over the longest absence (480 sub-steps)
//   BM_LiveFrame   one frame at 60 frames a second

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/bug_db.h"
#include "state/game_state.h"

using namespace glim;

namespace {

// Time stands still at noon, so results don't depend on when the benchmark is run.
struct NoonClock : eng::Clock {
  double unix_time() const override { return 1780315200.0; }  // 2026-06-01 12:00 UTC
  int64_t tz_offset_seconds(double) const override { return 0; }
};

// `clock` and `rng` are handed to the GameState by address. They are declared before `gs` because
// members are destroyed in reverse order, so they outlive it.
struct Fixture {
  NoonClock clock;
  // The fixed seed gives every Fixture the same sequence. reset() doesn't rewind it, so successive
  // iterations draw different numbers.
  eng::Rng rng{12345};
  std::unique_ptr<GameState> gs;
  SaveData start;

  Fixture() {
    Seams seams;
    seams.clock = &clock;
    seams.rng = &rng;
    gs = std::make_unique<GameState>(seams);
    gs->save_enabled = false;  // measure the simulation, not the disk
    SaveData& d = gs->data;
    d = gs->default_data();
    d.setup.desk = true;
    d.setup.tank = true;
    for (const LiveFoodRow& row : BugDB::LIVE)
      d.cultures[std::string(row.id)] = Culture{row.start, 100.0, Json()};

    const char* kinds[] = {"insect", "insect", "insect", "insect", "insect", "paludarium"};
    const char* species[6][6] = {
        {"ladybug", "ant", "bee", "grasshopper", "snail", "mantis"},
        {"butterfly", "firefly", "stag_beetle", "woodlouse", "diving_beetle", "mantis"},
        {"ladybug", "ladybug", "ant", "ant", "bee", "bee"},
        {"snail", "woodlouse", "grasshopper", "firefly", "butterfly", "stag_beetle"},
        {"ant", "ladybug", "diving_beetle", "snail", "grasshopper", "woodlouse"},
        {"dragonfly", "dragonfly", "dragonfly", "dragonfly", "dragonfly", "dragonfly"},
    };
    for (int k = 0; k < 6; ++k) {
      // The first group goes into terrarium 1, which the default data is expected to hold already.
      // The other five get fresh ids and are added here.
      const int64_t tid = k == 0 ? 1 : d.next_tid++;
      if (k > 0) d.terrariums.push_back(gs->new_terrarium(tid, kinds[k]));
      for (int i = 0; i < 6; ++i) {
        Bug b;
        b.id = d.next_id++;
        b.type = species[k][i];
        b.terrarium = tid;
        const auto stages = BugDB::stages(b.type);
        // The modulo wraps when a species has fewer than six stages: with four, the creatures get
        // stages 0, 1, 2, 3, 0, 1.
        b.stage = stages[static_cast<size_t>(i) % stages.size()];
        // Hunger runs from 40 to 90 and growth from 0 to 75 across a terrarium, so its creatures
        // don't start out alike.
        b.hunger = 40.0 + 10.0 * i;
        b.happy = 70.0;
        b.growth = 15.0 * i;
        d.bugs.push_back(b);
      }
    }
    // This copy must come last, since it is the state that reset() restores.
    start = d;
  }

  // The smudge maps and pending life events sit outside the saved data, so they are cleared
  // separately or they would carry over into the next run.
  void reset() {
    gs->data = start;
    gs->_smudge_maps.clear();
    gs->pending_life.clear();
  }
};

void BM_CatchUp8h(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    // Copying the start state back is preparation, so the timer is stopped for it.
    state.PauseTiming();
    f.reset();
    state.ResumeTiming();
    f.gs->catch_up(GameState::OFFLINE_CAP);
    benchmark::DoNotOptimize(f.gs->data.bugs.data());
  }
}
BENCHMARK(BM_CatchUp8h)->Unit(benchmark::kMillisecond);

// Unlike the catch-up, each frame continues from the state the last one left.
void BM_LiveFrame(benchmark::State& state) {
  Fixture f;
  f.reset();
  int frames = 0;
  for (auto _ : state) {
    // At this step 36000 frames make 600 simulated seconds.
    f.gs->simulate(1.0 / 60.0);
    // Keep the scene populated: start over every simulated ten minutes.
    if (++frames == 36000) {
      state.PauseTiming();
      f.reset();
      frames = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_LiveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
