// Loading and saving a large game: 6 terrariums with their smudge maps, 36 creatures,
// every sub-document filled. Saves go to a folder on tmpfs when there is one (the cost of
// the game's own work) and to the build machine's disk (what a player's device adds).

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/base64.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "state/bug_db.h"
#include "state/game_state.h"

using namespace glim;

namespace {

// Time stands still here, so work that depends on the clock is the same in each iteration. The
// fixed moment is 2027-01-15 08:00 UTC, and with a zero offset the local date is that day too.
class BenchClock : public eng::Clock {
 public:
  double unix_time() const override { return 1'800'000'000.0; }
  int64_t monotonic_ms() const override { return 0; }
  int64_t tz_offset_seconds(double) const override { return 0; }
};

// Seams keeps only a pointer to the clock, so it has static storage and outlives each GameState
// built below.
BenchClock g_clock;

// Without /dev/shm the tmpfs variant also lands in the system's temporary folder. The two folder
// names differ in either case, so the variants never overwrite each other's save.
std::string bench_dir(bool tmpfs) {
  std::filesystem::path base = tmpfs && std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::filesystem::path dir = base / (tmpfs ? "glim_state_bench_shm" : "glim_state_bench_disk");
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Stores the address of rng, not a copy: the caller's generator has to live as long as the
// GameState made from these seams.
Seams bench_seams(const std::string& dir, eng::Random& rng) {
  Seams s;
  s.clock = &g_clock;
  s.rng = &rng;
  s.paths.data_dir = dir;
  return s;
}

// Fills a model with the large game.
void build_large_game(GameState& gs) {
  // One kind for each pass of the loop below; the list and the count of 6 have to change together.
  const char* kinds[] = {"insect", "insect", "vivarium", "paludarium", "insect", "vivarium"};
  gs.data.terrariums.clear();
  for (int i = 0; i < 6; ++i) {
    Terrarium t = gs.new_terrarium(i + 1, kinds[i]);
    GameState::SmudgeMap map;
    map.bytes.resize(GameState::SMUDGE_SIZE);
    // A repeatable pattern instead of a blank map. Since 31 is odd, 256 bytes in a row take all
    // 256 values, and i shifts the pattern for each terrarium: k = 10 with i = 2 gives (310 + 14)
    // % 256 = 68.
    for (size_t k = 0; k < map.bytes.size(); ++k)
      map.bytes[k] = uint8_t((k * 31 + size_t(i) * 7) % 256);
    // The order matters: the text is encoded while map still owns its bytes, and t.id is read
    // before t itself is moved into the list.
    t.smudge = eng::base64_encode(std::span<const uint8_t>(map.bytes));
    gs._smudge_maps[t.id] = std::move(map);
    gs.data.terrariums.push_back(std::move(t));
  }
  // One past the highest terrarium id given out above, so that a new one cannot collide.
  gs.data.next_tid = 7;
  for (int i = 0; i < 36; ++i) {
    Bug b;
    b.id = i + 1;
    b.type = std::string(BugDB::TYPES[size_t(i) % BugDB::TYPES.size()]);
    // Deals the creatures out in turn, six to each terrarium: i = 13 goes to terrarium 2. The
    // result has to stay within the ids 1 to 6 made above.
    b.terrarium = i % 6 + 1;
    // The index wraps at the length of this species' own stage list, so it is valid however many
    // stages the species has.
    b.stage = BugDB::stages(b.type)[size_t(i) % BugDB::stages(b.type).size()];
    b.hunger = 40.0 + i;
    b.happy = 55.5 + i * 0.5;
    b.growth = i * 2.25;
    b.caught_at = 1'799'000'000.0 + i * 613.0;
    b.bred = i % 3 == 0;
    // Ids are i + 1, so the parent is the creature added just before: i = 3 makes id 4 with parent
    // 3. The first creature is bred as well and gets parent 0, which is no creature's id.
    if (b.bred) b.parent = i;
    gs.data.bugs.push_back(b);
  }
  // Again one past the last id, which is 36.
  gs.data.next_id = 37;
  for (std::string_view type : BugDB::TYPES) {
    FoundEntry& f = gs.data.found[std::string(type)];
    f.n = 3;
    f.first = 1'799'000'000.0;
    for (Stage s : BugDB::stages(type)) f.stages.emplace_back(s);
    f.bred = 1;
    gs.data.stats[std::string("fed_") + std::string(type)] = 12;
    gs.data.photos[std::string(type)] =
        Json::object({{"stars", 2}, {"file", "photos/" + std::string(type) + ".png"}});
    gs.data.moments[std::string(type)] = Json::object({{"hunt", 2}, {"hatched", 1}});
  }
  for (std::string_view food : BugDB::LIVE_ORDER)
    gs.data.cultures[std::string(food)] = Culture{80.5, 60.0, Json()};
  gs.data.items = {
      {"lure_fruit", 2}, {"lure_light", 1}, {"incubator", 3}, {"trap_cup", 2}, {"dip_net", 1}};
  // Both times lie ahead of the frozen clock: "until" by 600 s and "ready" by 1,800 s.
  for (int i = 0; i < 3; ++i) {
    gs.data.lures.push_back(Json::object(
        {{"id", "lure_fruit"}, {"x", 1.0 * i}, {"z", -2.0}, {"until", 1'800'000'600.0}}));
    gs.data.traps.push_back(Json::object({{"id", i + 1},
                                          {"x", 3.0},
                                          {"z", 1.0 * i},
                                          {"ready", 1'800'001'800.0},
                                          {"type", "woodlouse"}}));
  }
  // The day equals the clock's date. The three quests cover different states: part way (1 of 3),
  // finished (3 of 3) and untouched (0 of 1).
  gs.data.daily = Json::object(
      {{"day", "2027-01-15"},
       {"quests",
        Json::array(
            {Json::object(
                 {{"id", "catch"}, {"goal", 3}, {"n", 1}, {"reward", 40}, {"done", false}}),
             Json::object({{"id", "feed"}, {"goal", 3}, {"n", 3}, {"reward", 30}, {"done", true}}),
             Json::object(
                 {{"id", "clean"}, {"goal", 1}, {"n", 0}, {"reward", 30}, {"done", false}})})},
       {"caught", 4}});
  gs.data.login = Json::object({{"day", "2027-01-15"}, {"streak", 5}, {"claimed", true}});
  gs.data.board = Json::object({{"week", "w2923"}, {"req", Json::array()}});
  gs.data.setup.desk = gs.data.setup.tank = true;
  gs.data.tutorial_done = true;
}

// The save is written once, before the timed loop, by a model that is destroyed at the end of its
// block. Each iteration then starts from a new GameState, so the figure includes building and
// destroying it as well as the load.
void BM_LoadLargeSave(benchmark::State& state) {
  eng::set_log_quiet(true);
  const std::string dir = bench_dir(true);
  eng::Rng rng(1);
  {
    GameState gs(bench_seams(dir, rng));
    build_large_game(gs);
    benchmark::DoNotOptimize(gs.save());
    state.counters["file_kb"] = double(eng::read_file(gs.save_path())->size()) / 1024.0;
  }
  for (auto _ : state) {
    GameState gs(bench_seams(dir, rng));
    gs.load_game();
    benchmark::DoNotOptimize(gs.data.bugs.size());
  }
}
BENCHMARK(BM_LoadLargeSave)->Unit(benchmark::kMicrosecond);

// The model is built once, outside the timing. Each iteration saves the same data to the same
// folder, so from the second on there is already a save in place.
void save_bench(benchmark::State& state, bool tmpfs) {
  eng::set_log_quiet(true);
  eng::Rng rng(1);
  GameState gs(bench_seams(bench_dir(tmpfs), rng));
  build_large_game(gs);
  for (auto _ : state) benchmark::DoNotOptimize(gs.save());
}

void BM_SaveLargeSave(benchmark::State& state) {
  save_bench(state, true);
}
BENCHMARK(BM_SaveLargeSave)->Unit(benchmark::kMicrosecond);

void BM_SaveLargeSaveToDisk(benchmark::State& state) {
  save_bench(state, false);
}
BENCHMARK(BM_SaveLargeSaveToDisk)->Unit(benchmark::kMicrosecond);

// The part of a save that is ours: records to JSON text, maps to Base64.
void BM_SerializeLargeSave(benchmark::State& state) {
  eng::Rng rng(1);
  GameState gs(bench_seams("", rng));
  build_large_game(gs);
  // Only the conversion and the dump are timed; this benchmark calls neither save() nor
  // load_game().
  for (auto _ : state) benchmark::DoNotOptimize(eng::json_dump(to_json(gs.data)).size());
}
BENCHMARK(BM_SerializeLargeSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
