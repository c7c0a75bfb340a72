// Feeds arbitrary bytes to the save loader as the content of save.json, then checks that
// the loaded game is whole and that saving and loading it again gives the same data.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "state/game_state.h"

namespace {

// Both loads and the save see the same instant, so no time passes between them that could change
// the data and upset the final comparison.
class FixedClock : public eng::Clock {
 public:
  double unix_time() const override { return 1'800'000'000.0; }
  int64_t monotonic_ms() const override { return 0; }
  int64_t tz_offset_seconds(double) const override { return 3600; }
};

// The process id in the name keeps fuzzers running side by side out of each other's files. The
// folder is made once, on the first call.
const std::string& data_dir() {
  static const std::string dir = [] {
    std::string d = (std::filesystem::path(std::filesystem::is_directory("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path().string()) /
                     ("glim_state_fuzz_" + std::to_string(getpid())))
                        .string();
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

void check(bool ok) {
  if (!ok) std::abort();
}

// Checks the links between records: the active id names an existing terrarium, and each creature
// lives in one.
void check_whole(const GameState& gs) {
  const SaveData& d = gs.data;
  check(!d.terrariums.empty());
  bool active = false;
  for (const Terrarium& t : d.terrariums) {
    active = active || t.id == d.active;
    // Ids stay below the next one to be given out: with next_tid = 3, ids 1 and 2 pass and 3
    // fails.
    check(t.id > 0 && t.id < d.next_tid);
  }
  check(active);
  for (const Bug& b : d.bugs) {
    check(b.id > 0 && b.id < d.next_id);
    check(!b.type.empty());
    bool home = false;
    for (const Terrarium& t : d.terrariums) home = home || t.id == b.terrarium;
    check(home);
  }
  check(d.stats.is_object() && d.story.is_object() && d.events.is_object());
  check(d.lures.is_array() && d.traps.is_array());
}

}  // namespace

// The loader reports every unreadable file on standard output; the fuzzer's own report
// goes to standard error, so the loader's lines are dropped.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  eng::set_log_quiet(true);
  static FixedClock clock;
  const std::string dir = data_dir();
  // The folder is emptied before each input. A file left by the previous one could otherwise reach
  // the loader and make the result depend on the order of inputs.
  for (const char* name : {"save.json", "save.json.bak", "save.json.new"})
    eng::remove_file(dir + "/" + name);
  for (const std::string& name : eng::list_dir(dir)) eng::remove_file(dir + "/" + name);
  eng::write_file_atomic(dir + "/save.json",
                         std::string_view(reinterpret_cast<const char*>(bytes), size));

  eng::Rng rng(7);
  Seams seams;
  seams.clock = &clock;
  seams.rng = &rng;
  seams.paths.data_dir = dir;
  GameState first(seams);
  first.load_game();
  check_whole(first);
  // Moves the game on a little, so the save holds a played state and not just what was loaded.
  first.tick(0.5);
  check(first.save());
  // Taken from memory after the save, so the comparison below covers both the writing and the
  // reading.
  const std::string saved = eng::json_dump(to_json(first.data));

  // The first generator may have advanced; a new one with the same seed gives the second load the
  // same starting point.
  eng::Rng rng2(7);
  seams.rng = &rng2;
  GameState second(seams);
  second.load_game();
  check_whole(second);
  // Compared before any tick, which could change the second game.
  check(eng::json_dump(to_json(second.data)) == saved);
  return 0;
}
