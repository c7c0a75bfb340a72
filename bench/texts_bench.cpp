// Text lookups happen by the hundred whenever a scene builds its interface.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "services/loc.h"

using namespace glim;

namespace {

// Copies the keys out of the built-in table, so the loops below ask only for texts that exist
// there.
std::vector<std::string> all_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, row] : Loc::STRINGS()) keys.push_back(key);
  return keys;
}

void BM_LookupBuiltIn(benchmark::State& state) {
  Loc loc;
  loc.lang = "tr";
  const auto keys = all_keys();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc.t(keys[i]));
    // Steps through the whole table and wraps, which spreads the cost over all keys instead of
    // repeating one. The table must not be empty, or the remainder would divide by zero.
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_LookupBuiltIn);

void BM_LookupTranslated(benchmark::State& state) {
  Loc loc;
  loc.lang = "de";
  // Loaded once before the loop, so reading the translation is not part of the lookup time.
  loc._load_extra();
  const auto keys = all_keys();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(loc.t(keys[i]));
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_LookupTranslated);

void BM_FormatIdeal(benchmark::State& state) {
  Loc loc;
  // Looked up beforehand: the loop times the formatting alone.
  const std::string text = loc.t("cl_ideal");
  for (auto _ : state) benchmark::DoNotOptimize(Loc::format(text, {45, 70, 18, 26}));
}
BENCHMARK(BM_FormatIdeal);

void BM_LoadTranslation(benchmark::State& state) {
  Loc loc;
  loc.lang = "de";
  for (auto _ : state) {
    loc._load_extra();
    benchmark::DoNotOptimize(loc.extra().size());
  }
}
BENCHMARK(BM_LoadTranslation);

}  // namespace

BENCHMARK_MAIN();
