// Speed of the rules the garden asks on every spawn and every catch, and of
// the weekly board generation.

#include <benchmark/benchmark.h>

#include "state/wanted.h"
#include "state/weather.h"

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

}  // namespace

BENCHMARK_MAIN();
