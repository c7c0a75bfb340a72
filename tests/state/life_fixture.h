#pragma once
// A GameState on a fixed clock (local noon, so the room is at its day temperature), a
// scripted random generator and recording sinks, with the set-up already bought.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/fakes.h"
#include "engine/core/clock.h"
#include "engine/core/rng.h"
#include "state/game_state.h"
#include "state/seams.h"

using namespace glim;

namespace life_test {

using fakes::FakeClock;
using fakes::RecordingReminders;
using fakes::RecordingReview;
using fakes::RecordingUsage;
using fakes::ScriptedRandom;

class LifeTest : public ::testing::Test {
 protected:
  LifeTest() {
    dir = std::filesystem::temp_directory_path() /
          ("life_test_" + std::to_string(::getpid()) + "_" +
           std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    seams.clock = &clock;
    seams.rng = &rng;
    seams.paths.data_dir = dir.string();
    seams.paths.os_data_dir = (dir / "os").string();
    seams.usage = &usage;
    seams.review = &moments;
    seams.reminders = &saves;
    gs = std::make_unique<GameState>(seams);
    gs->data = gs->default_data();
    gs->data.setup.desk = true;
    gs->data.setup.tank = true;
    gs->data.coins = 0;
    gs->life_event.connect(nullptr, [this](std::string kind, Bug bug, Json info) {
      events.push_back(LifeEvent{kind, bug, info});
    });
  }
  ~LifeTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  Terrarium& tank(int64_t tid = 1) { return *gs->_find_terrarium(tid); }

  // Appends a creature and returns its id.
  int64_t add(const std::string& type, Stage stage, int64_t tid = 1, double hunger = 100.0,
              double happy = 100.0, double growth = 0.0) {
    const int64_t id = gs->data.next_id++;
    gs->data.bugs.push_back(Bug{.id = id,
                                .type = type,
                                .terrarium = tid,
                                .hunger = hunger,
                                .happy = happy,
                                .growth = growth,
                                .stage = stage});
    return id;
  }

  // Adds a terrarium of a kind without paying for it.
  int64_t add_tank(const std::string& kind) {
    const int64_t tid = gs->data.next_tid++;
    gs->data.terrariums.push_back(gs->new_terrarium(tid, kind));
    return tid;
  }

  Bug* bug(int64_t id) { return gs->_find_bug(id); }

  // Runs `seconds` of one-second live frames.
  void frames(int seconds) {
    for (int i = 0; i < seconds; ++i) gs->simulate(1.0);
  }

  int count(const std::string& kind) const {
    int n = 0;
    for (const LifeEvent& e : events) n += e.kind == kind ? 1 : 0;
    return n;
  }

  const LifeEvent& last(const std::string& kind) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
      if (it->kind == kind) return *it;
    }
    static const LifeEvent none;
    return none;
  }

  std::filesystem::path dir;
  // local noon, so the room is at its day temperature
  FakeClock clock{static_cast<double>(eng::unix_from_civil(2026, 6, 1)) + 12 * 3600.0};
  // after the script every chance just fails; whole numbers from a seeded generator
  ScriptedRandom rng{{.fallback = 0.999999, .seed = 7}};
  RecordingUsage usage;
  RecordingReview moments;
  RecordingReminders saves;
  Seams seams;
  std::unique_ptr<GameState> gs;
  std::vector<LifeEvent> events;
};

}  // namespace life_test
