// The game model the letters read and change, on a fixed clock and a scripted generator, with
// its save in a fresh folder of its own; it is GameState::instance() while it lives.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "state/state_fixture.h"

namespace glim::test {

struct GameOnDisk {
  FixedClock clock;
  ScriptedRandom rng;
  std::string dir;
  std::unique_ptr<GameState> gs;

  explicit GameOnDisk(const std::string& name) {
    dir = (std::filesystem::temp_directory_path() /
           ("glim_" + name + "_" + std::to_string(::getpid())))
              .string();
    std::filesystem::remove_all(dir);
    gs = std::make_unique<GameState>(seams());
    gs->start();
    GameState::set_instance(gs.get());
  }
  ~GameOnDisk() {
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
