// Puts arbitrary JSON into the loosely shaped parts of the save data, then runs the
// pacing and economy rules over it: none may crash, and afterwards the balance, bag,
// quests, stats and board must be in their valid ranges.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/hash.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/rng.h"
#include "state/bug_db.h"
#include "state/events.h"
#include "state/game_state.h"
#include "state/items_db.h"
#include "state/story.h"

using namespace glim;

namespace {

// Unlike a fixed clock, this one is moved forward by the play loop through t. The offset of 5,400
// s puts local time an hour and a half ahead of UTC.
class FuzzClock : public eng::Clock {
 public:
  double t = 1'800'000'000.0;
  double unix_time() const override { return t; }
  int64_t monotonic_ms() const override { return 0; }
  int64_t tz_offset_seconds(double) const override { return 5400; }
};

// Aborts in builds with NDEBUG too, where assert would vanish; the fuzzer reports the abort as a
// crash.
void check(bool ok) {
  if (!ok) std::abort();
}

void check_ranges(GameState& gs) {
  const SaveData& d = gs.data;
  check(d.coins >= 0);
  for (const auto& [id, n] : d.items) check(n >= 0);
  for (const auto& [id, n] : d.decor_stock) check(n >= 0);
  check(d.stats.is_object());
  for (const auto& [key, v] : d.stats.items())
    if (key != "play_s" && v.is_number()) check(std::isfinite(v.get<double>()));
  for (const Json& q : gs.daily()["quests"]) {
    // The fallbacks make a missing count fail: without "n" the value is -1 and is rejected.
    // Without "goal" the limit is 0, so only n = 0 passes.
    const int64_t n = eng::json_get_int(q, "n", -1);
    check(n >= 0 && n <= eng::json_get_int(q, "goal", 0));
  }
  check(gs.board()["req"].size() == 3);
  const auto st = gs.login_state();
  check(st.streak >= 1 && st.reward >= 20 && st.reward <= 80);
  // The index may equal COUNT, one past the last valid chapter index.
  check(gs.chapter_index() >= 0 && gs.chapter_index() <= Story::COUNT);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Drops what the game prints; libFuzzer reports on standard error. If the redirect fails, the
  // run goes on regardless.
  if (!std::freopen("/dev/null", "w", stdout)) return 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  eng::set_log_quiet(true);
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  bool ok = false;
  const Json in = eng::json_parse(text, &ok);
  if (!ok || !in.is_object()) return 0;

  FuzzClock clock;
  // Seeding from the input makes the whole run a function of its bytes, so a crashing input
  // replays the same steps.
  eng::Rng rng(eng::fnv1a64(text));
  Seams seams;
  seams.clock = &clock;
  seams.rng = &rng;
  GameState gs(seams);
  gs.save_enabled = false;
  gs.data.tutorial_done = true;

  // Straight into the save data, past the loader's repairs.
  for (const char* key : {"daily", "login", "stats", "story", "events", "board", "lures", "traps",
                          "photos", "moments"}) {
    // A key the input leaves out keeps the value a new GameState gave it.
    if (!in.contains(key)) continue;
    // The last branch catches any name not compared above it, so a key added to the list needs its
    // own comparison or it would overwrite moments.
    Json& slot = key == std::string_view("daily")    ? gs.data.daily
                 : key == std::string_view("login")  ? gs.data.login
                 : key == std::string_view("stats")  ? gs.data.stats
                 : key == std::string_view("story")  ? gs.data.story
                 : key == std::string_view("events") ? gs.data.events
                 : key == std::string_view("board")  ? gs.data.board
                 : key == std::string_view("lures")  ? gs.data.lures
                 : key == std::string_view("traps")  ? gs.data.traps
                 : key == std::string_view("photos") ? gs.data.photos
                                                     : gs.data.moments;
    slot = in[key];
  }
  // The rules must start from a valid balance for the final check to mean anything: -50 becomes 0,
  // and a missing value becomes 300.
  gs.data.coins = std::max<int64_t>(0, eng::json_get_int(in, "coins", 300));
  // Counts are held to 0 to 5 for the same reason: 9 becomes 5, and a missing item starts at 1.
  for (const char* item :
       {"lure_fruit", "lure_light", "lure_log", "incubator", "mite_drops", "trap_cup"})
    gs.data.items[item] = std::clamp<int64_t>(eng::json_get_int(in, item, 1), 0, 5);

  // A day of play with the input's own choices.
  for (int step = 0; step < 40; ++step) {
    // One draw decides the time step, the species, the action and its variant. With r = 65 the
    // clock moves 65 s, 65 % 13 = 0 picks the catch, and bit 64 is set, so the new creature is
    // sold again.
    const uint32_t r = rng.next_u32();
    // Adds up to 7,199 s a step, so 40 steps can cover a little over three days and cross several
    // midnights.
    clock.t += static_cast<double>(r % 7200);
    // data() promises no terminator, so this relies on the entries of TYPES being null-terminated
    // text.
    const char* species = BugDB::TYPES[r % BugDB::TYPES.size()].data();
    switch (r % 13) {
      case 0: {
        const Bug b = gs.add_bug(species);
        gs.earn(gs.catch_reward(species));
        if (!b.empty() && (r & 64)) gs.sell_bug(b.id);
        break;
      }
      case 1:
        gs.claim_login();
        break;
      case 2:
        gs.quest_progress(r & 1 ? "catch" : "feed", static_cast<int64_t>(r % 5));
        break;
      case 3:
        gs.claim_quest(r & 1 ? "catch" : "clean");
        break;
      case 4:
        gs.check_events();
        break;
      case 5:
        gs.choose_event(r & 1 ? "yes" : "no");
        break;
      case 6:
        gs.use_lure(ItemsDB::lures()[r % 3], 0.5, -1.0);
        break;
      case 7:
        gs.spawn_mult(species, 1.0, 1.0);
        break;
      case 8:
        gs.set_trap(2.0, 2.0);
        break;
      case 9: {
        // Walks a copy, because remove_trap changes the list that is being gone through.
        Json traps = gs.traps();
        for (const Json& t : traps) gs.remove_trap(eng::json_get_int(t, "id", 0));
        break;
      }
      case 10: {
        // Copied too, so deliveries cannot disturb the loop; a negative index from wanted_for
        // means there is nothing to deliver.
        for (const Bug& b : std::vector<Bug>(gs.data.bugs)) {
          const int64_t i = gs.wanted_for(b);
          if (i >= 0) gs.deliver_wanted(i, b.id);
        }
        break;
      }
      case 11:
        // Runs from -2 to 4 to try values at both ends. The cast comes before the subtraction, as
        // unsigned arithmetic would wrap instead of going below zero.
        gs.record_photo(species, static_cast<int64_t>(r % 7) - 2, "p.png");
        break;
      case 12: {
        gs.add_moment(species, "hunt");
        gs.moments_of(species);
        if (gs.take_chapter_announcement()) gs.claim_chapter();
        gs.quest_claimable();
        break;
      }
    }
    // Called after each step, so these queries meet every state in between, not just the last.
    gs.perk_bonus("jar");
    gs.pending_event();
    gs.active_lures();
  }
  check_ranges(gs);
  return 0;
}
