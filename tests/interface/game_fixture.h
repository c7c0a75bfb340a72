// A game model of its own for an interface test: fixed clock, scripted generator, a fresh data
// folder named after the running test, installed as GameState::instance() while it lives; the
// letters read and change it, and a second model can read its save through seams().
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
    gs = std::make_unique<GameState>(seams());
    gs->start();
    GameState::set_instance(gs.get());
  }
  ~TestGame() {
    GameState::set_instance(nullptr);
    gs.reset();
    std::filesystem::remove_all(dir);
  }
  // Seams of a model on this folder and clock (a second model reads the same save).
  Seams seams() {
    Seams s;
    s.clock = &clock;
    s.rng = &rng;
    s.paths.data_dir = dir;
    s.paths.mobile = true;
    return s;
  }
};

}  // namespace glim::test
