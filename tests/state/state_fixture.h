#pragma once
// Shared helpers for the game-model tests: a fixed clock, a scripted generator, recording
// sinks and a fresh data folder per test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/fakes.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "state/game_state.h"
#include "state/seams.h"

using namespace glim;

using fakes::FakeClock;
using fakes::RecordingReminders;
using fakes::RecordingSound;
using fakes::RecordingUsage;
using fakes::ScriptedRandom;

// 2027-01-15 08:00:00 UTC
constexpr double STATE_TEST_NOW = 1'800'000'000.0;

// The scripted fractions, then 0.5 for ever; whole numbers are made from them too.
constexpr ScriptedRandom::After HALF_AFTER_SCRIPT{.fallback = 0.5, .whole_from_fractions = true};

// A fresh data folder (and an OS data folder beside it) for each test.
class StateTest : public ::testing::Test {
 protected:
  std::string root;
  FakeClock clock{STATE_TEST_NOW};
  ScriptedRandom rng{HALF_AFTER_SCRIPT};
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

  // Names in the data folder, sorted.
  std::vector<std::string> data_files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_dir()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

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

  void write_save(const Json& j) {
    ASSERT_TRUE(eng::write_file_atomic(save_file(), eng::json_dump(j)));
  }
  void write_save_text(const std::string& text) {
    ASSERT_TRUE(eng::write_file_atomic(save_file(), text));
  }

  Json read_save() const {
    auto text = eng::read_file(save_file());
    if (!text) return Json();
    return eng::json_parse(*text);
  }
};
