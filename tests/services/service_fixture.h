// Does: shared pieces of the service tests: the clock the test sets (the rules' fake), a
//       fresh data folder per test and a game model on it that writes its save there.
// Does not: start any service; each test builds the ones it needs.
// Needs: GoogleTest; the current test's name for the folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/fakes.h"
#include "state/game_state.h"
#include "state/seams.h"

namespace glim_test {

using glim::GameState;
using glim::Seams;

// The fixed start of every service test: 2027-01-15 08:00:00 UTC.
constexpr double TEST_START = 1'800'000'000.0;

// A folder of its own for the running test, removed again afterwards.
inline std::string fresh_test_dir(const std::string& prefix) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir =
      std::filesystem::temp_directory_path() / (prefix + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

class ServiceTest : public ::testing::Test {
 protected:
  std::string dir;
  glim::fakes::FakeClock clock{TEST_START};
  std::unique_ptr<GameState> gs;

  void SetUp() override {
    dir = fresh_test_dir("glim_services_");
    Seams seams;
    seams.clock = &clock;
    seams.paths.data_dir = dir + "/data";
    seams.paths.mobile = true;  // no old desktop save to look for
    make_state(seams);
  }
  void TearDown() override {
    gs.reset();
    std::filesystem::remove_all(dir);
  }
  // A new game model on these seams, loaded from the folder's save (if any).
  virtual void make_state(Seams seams) {
    gs = std::make_unique<GameState>(seams);
    gs->start();
  }
  std::string save_path() const { return dir + "/data/save.json"; }
};

}  // namespace glim_test
