#pragma once

#include <unistd.h>
// Shared helpers for the game-model tests: a fixed clock, a scripted generator, recording
// sinks and a fresh data folder per test.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/json.h"
#include "state/game_state.h"
#include "state/seams.h"

using namespace glim;

class FixedClock : public eng::Clock {
 public:
  double unix = 1'800'000'000.0;  // 2027-01-15 08:00:00 UTC
  int64_t offset = 0;
  double unix_time() const override { return unix; }
  int64_t monotonic_ms() const override { return 0; }
  int64_t tz_offset_seconds(double) const override { return offset; }
};

// Hands out scripted values of randf(); after the script, 0.5.
class ScriptedRandom : public eng::Random {
 public:
  std::deque<double> script;
  uint32_t next_u32() override { return uint32_t(randf() * 4294967296.0); }
  double randf() override {
    if (script.empty()) return 0.5;
    double v = script.front();
    script.pop_front();
    return v;
  }
  int64_t randi_range(int64_t a, int64_t b) override { return a + int64_t(randf() * double(b - a + 1)); }
  double randf_range(double a, double b) override { return a + (b - a) * randf(); }
};

class RecordingUsage : public UsageSink {
 public:
  std::vector<std::pair<std::string, Json>> events;
  void track(const std::string& event, const Json& props) override { events.emplace_back(event, props); }
};

class RecordingReminders : public ReminderPlanner {
 public:
  int writes = 0;
  void write_schedule() override { ++writes; }
};

class RecordingSound : public SoundSettings {
 public:
  std::vector<std::pair<bool, bool>> applied;
  void apply_settings(bool sound, bool music) override { applied.emplace_back(sound, music); }
};

// A fresh data folder (and an OS data folder beside it) for each test.
class StateTest : public ::testing::Test {
 protected:
  std::string root;
  FixedClock clock;
  ScriptedRandom rng;
  RecordingUsage usage;
  RecordingReminders reminders;
  RecordingSound sound;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    // The process id keeps two runs of the suite at once (two checkouts, a rerun) apart.
    root = (std::filesystem::temp_directory_path() /
            ("glim_state_" + name + "_" + std::to_string(::getpid())))
               .string();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/data");
    std::filesystem::create_directories(root + "/os");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  std::string data_dir() const { return root + "/data"; }
  std::string save_file() const { return data_dir() + "/save.json"; }

  Seams seams(bool mobile = false) {
    Seams s;
    s.clock = &clock;
    s.rng = &rng;
    s.paths.data_dir = data_dir();
    s.paths.os_data_dir = root + "/os";
    s.paths.mobile = mobile;
    s.usage = &usage;
    s.reminders = &reminders;
    s.sound = &sound;
    return s;
  }

  void write_save(const Json& j) { ASSERT_TRUE(eng::write_file_atomic(save_file(), eng::json_dump(j))); }
  void write_save_text(const std::string& text) { ASSERT_TRUE(eng::write_file_atomic(save_file(), text)); }

  Json read_save() const {
    auto text = eng::read_file(save_file());
    if (!text) return Json();
    return eng::json_parse(*text);
  }
};
