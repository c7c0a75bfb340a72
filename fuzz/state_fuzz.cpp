// Feeds arbitrary bytes to the save loader as the content of save.json, then checks that
// the loaded game is whole and that saving and loading it again gives the same data.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "state/game_state.h"
#include "state/save_files.h"

using namespace glim;

namespace {

class FixedClock : public eng::Clock {
 public:
  double unix_time() const override { return 1'800'000'000.0; }
  int64_t monotonic_ms() const override { return 0; }
  int64_t tz_offset_seconds(double) const override { return 3600; }
};

// The save folder lives in memory: no disk writes and no syncs, so the fuzzer spends its
// time in the loader instead of waiting on fsync.
constexpr const char* DATA_DIR = "/fuzz/data";

void check(bool ok) {
  if (!ok) std::abort();
}

void check_whole(const GameState& gs) {
  const SaveData& d = gs.data;
  check(!d.terrariums.empty());
  bool active = false;
  for (const Terrarium& t : d.terrariums) {
    active = active || t.id == d.active;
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
  static MemorySaveFiles files;
  files.clear();
  files.make_dirs(DATA_DIR);
  files.write_whole(std::string(DATA_DIR) + "/save.json",
                    std::string_view(reinterpret_cast<const char*>(bytes), size));

  eng::Rng rng(7);
  Seams seams;
  seams.clock = &clock;
  seams.rng = &rng;
  seams.paths.data_dir = DATA_DIR;
  seams.files = &files;
  GameState first(seams);
  first.load_game();
  check_whole(first);
  first.tick(0.5);
  check(first.save());
  const std::string saved = eng::json_dump(to_json(first.data));

  eng::Rng rng2(7);
  seams.rng = &rng2;
  GameState second(seams);
  second.load_game();
  check_whole(second);
  check(eng::json_dump(to_json(second.data)) == saved);
  return 0;
}
