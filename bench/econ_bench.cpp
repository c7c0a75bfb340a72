// Speed of the rules the garden asks on every spawn and every catch, and of
// the weekly board generation.

#include <benchmark/benchmark.h>

#include "state/game_state.h"
#include "state/wanted.h"
#include "state/weather.h"

using namespace glim;

namespace {

constexpr double JULY_2027 = 1814400000.0;

void BM_WeatherNow(benchmark::State& state) {
  double u = JULY_2027;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Weather::now(u));
    u += 3600.0;
  }
}
BENCHMARK(BM_WeatherNow);

void BM_WeatherSpawnMult(benchmark::State& state) {
  double u = JULY_2027;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Weather::spawn_mult("firefly", true, u));
    u += 61.0;
  }
}
BENCHMARK(BM_WeatherSpawnMult);

void BM_WantedGenerate(benchmark::State& state) {
  int64_t w = 2900;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Wanted::generate("w" + std::to_string(w++)));
  }
}
BENCHMARK(BM_WantedGenerate);

class FixedClock : public eng::Clock {
 public:
  double t = JULY_2027;
  double unix_time() const override { return t; }
  int64_t tz_offset_seconds(double) const override { return 0; }
};

// A game with three lures laid near the spawn point.
struct Game {
  FixedClock clock;
  eng::Rng rng{7};
  std::unique_ptr<GameState> gs;
  Game() {
    Seams s;
    s.clock = &clock;
    s.rng = &rng;
    gs = std::make_unique<GameState>(s);
    gs->save_enabled = false;  // measure the rules, not the disk
    gs->data.coins = 1000000;
    for (const char* id : {"lure_fruit", "lure_light", "lure_log"})
      gs->data.lures.push_back(
          Json{{"id", id}, {"x", 1.0}, {"z", 2.0}, {"until", clock.t + 1.0e6}});
  }
};

// The garden weights every species of a zone on every spawn.
void BM_GameSpawnMultWithLures(benchmark::State& state) {
  Game g;
  for (auto _ : state) benchmark::DoNotOptimize(g.gs->spawn_mult("firefly", 3.0, 4.0));
}
BENCHMARK(BM_GameSpawnMultWithLures);

void BM_GameSellPrice(benchmark::State& state) {
  Game g;
  Bug b;
  b.id = 1;
  b.type = "mantis";
  b.bred = true;
  b.happy = 77.0;
  for (auto _ : state) benchmark::DoNotOptimize(g.gs->sell_price(b));
}
BENCHMARK(BM_GameSellPrice);

// A catch with its reward and the sale of the creature.
void BM_GameCatchAndSell(benchmark::State& state) {
  Game g;
  for (auto _ : state) {
    const Bug b = g.gs->add_bug("ant");
    g.gs->earn(g.gs->catch_reward("ant"));
    benchmark::DoNotOptimize(g.gs->sell_bug(b.id));
  }
}
BENCHMARK(BM_GameCatchAndSell);

// The tick's check every 5 s while a letter waits for an answer.
void BM_GameCheckEvents(benchmark::State& state) {
  Game g;
  g.gs->data.tutorial_done = true;
  g.gs->data.events["pending"] = "wallet";
  for (auto _ : state) g.gs->check_events();
}
BENCHMARK(BM_GameCheckEvents);

}  // namespace

BENCHMARK_MAIN();
