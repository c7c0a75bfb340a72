#pragma once
// A game model on fixed seams for the rules of coins, items, quests, events
// and the wanted board: a settable clock, a scripted random source, recorded
// usage events and review moments, and a small text table.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/fakes.h"
#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/bug_db.h"
#include "state/game_state.h"
#include "state/weather.h"

using namespace glim;

namespace econ_test {

using fakes::FakeClock;
using fakes::RecordingReminders;
using fakes::RecordingReview;
using fakes::RecordingUsage;
using fakes::ScriptedRandom;

class FixtureText : public TextSource {
 public:
  std::map<std::string, std::string> table = {
      {"pay_loan", "The neighbour paid back: +%d coins"},
      {"pay_wallet", "The owner sent a reward: +%d coins"},
      {"pay_fair", "Takings of the stall: +%d coins"},
      {"pay_generic", "+%d coins arrived"},
  };
  bool running() const override { return true; }
  std::string t(std::string_view key) const override {
    auto it = table.find(std::string(key));
    return it == table.end() ? std::string(key) : it->second;
  }
  std::string lower(std::string_view text) const override {
    std::string s(text);
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  }
};

// Counts how often a signal fired.
struct Counter {
  int n = 0;
};

// Unix time of a UTC calendar moment.
inline double civil(int y, int m, int d, int hour = 0, int minute = 0, int second = 0) {
  return static_cast<double>(eng::unix_from_civil(y, m, d)) + hour * 3600.0 + minute * 60.0 +
         second;
}

// Members are public so that table-driven cases can reach them from lambdas.
class EconTest : public ::testing::Test {
 public:
  FakeClock clock;
  ScriptedRandom rnd{{.seed = 1234}};  // the seeded generator after the script
  RecordingUsage usage;
  RecordingReview review;
  FixtureText text;
  RecordingReminders saved;
  std::filesystem::path dir;
  std::unique_ptr<GameState> gs;

  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("econ_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    clock.t = civil(2027, 6, 14, 12);
    Weather::forced = "clear";
    Weather::forced_season = "spring";
    BugDB::forced_daypart.reset();
    gs = make_game();
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    Weather::forced.clear();
    Weather::forced_season.clear();
    BugDB::forced_daypart.reset();
  }

  std::unique_ptr<GameState> make_game() {
    Seams s;
    s.clock = &clock;
    s.rng = &rnd;
    s.usage = &usage;
    s.review = &review;
    s.text = &text;
    s.reminders = &saved;
    s.paths.data_dir = dir.string();
    s.paths.os_data_dir = (dir / "os").string();
    auto g = std::make_unique<GameState>(s);
    g->data = g->default_data();
    return g;
  }

  // Connects a counter to a signal without arguments.
  template <class Sig>
  std::shared_ptr<Counter> count(Sig& sig) {
    auto c = std::make_shared<Counter>();
    sig.connect(nullptr, [c]() { c->n++; });
    return c;
  }

  // A creature put straight into the save data (no catch bookkeeping); its id.
  int64_t put_bug(const std::string& type, Stage stage = Stage::adult, double happy = 60.0,
                  bool bred = false, int64_t tid = 1) {
    const int64_t id = gs->data.next_id++;
    gs->data.bugs.push_back(Bug{.id = id,
                                .type = type,
                                .terrarium = tid,
                                .happy = happy,
                                .caught_at = clock.t,
                                .stage = stage,
                                .bred = bred});
    return id;
  }

  void advance(double seconds) { clock.t += seconds; }
};

}  // namespace econ_test
