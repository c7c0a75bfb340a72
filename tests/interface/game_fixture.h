// A game model of its own for an interface test: fixed clock, scripted generator, a fresh data
// folder named after the running test, installed as GameState::instance() while it lives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "state/state_fixture.h"

namespace glim::test {

struct TestGame {
  FakeClock clock{STATE_TEST_NOW};
  ScriptedRandom rng{HALF_AFTER_SCRIPT};
  std::string dir;
  std::unique_ptr<GameState> gs;

  explicit TestGame(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = (std::filesystem::temp_directory_path() /
           (prefix + (info ? std::string(info->name()) : std::string()) + "_" +
            std::to_string(::getpid())))
              .string();
    std::filesystem::remove_all(dir);
    Seams seams;
    seams.clock = &clock;
    seams.rng = &rng;
    seams.paths.data_dir = dir;
    seams.paths.mobile = true;
    gs = std::make_unique<GameState>(seams);
    gs->start();
    GameState::set_instance(gs.get());
  }
  ~TestGame() {
    GameState::set_instance(nullptr);
    gs.reset();
    std::filesystem::remove_all(dir);
  }
};

}  // namespace glim::test
