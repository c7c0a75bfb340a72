// A desk scene on its own game model: a fixed clock at midday, the set-up bought, one insect
// terrarium with the decor each test asks for, and a scene tree stepped by hand. The scene is
// opened by open(); until then tests shape the save data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/fakes.h"
#include "desk/desk_scene.h"
#include "engine/scene/scene_tree.h"
#include "state/game_state.h"

namespace desk_test {

using namespace glim;

class DeskTest : public ::testing::Test {
 protected:
  DeskTest() {
    dir = std::filesystem::temp_directory_path() /
          ("desk_test_" + std::to_string(::getpid()) + "_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(dir);
    seams.clock = &clock;
    seams.paths.data_dir = dir.string();
    seams.paths.os_data_dir = (dir / "os").string();
    gs = std::make_unique<GameState>(seams);
    gs->data = gs->default_data();
    gs->data.setup.desk = true;
    gs->data.setup.tank = true;
    gs->data.tutorial_done = true;
    tank().decor.clear();
  }
  ~DeskTest() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  Terrarium& tank(int64_t tid = 1) { return *gs->_find_terrarium(tid); }

  int64_t add(const std::string& type, const std::string& stage = "adult", double hunger = 70.0,
              double happy = 60.0, int64_t tid = 1) {
    Bug b;
    b.id = gs->data.next_id++;
    b.type = type;
    b.stage = stage;
    b.terrarium = tid;
    b.hunger = hunger;
    b.happy = happy;
    gs->data.bugs.push_back(b);
    return b.id;
  }

  int64_t decor(const std::string& item, double x, double z, int64_t tid = 1) {
    DecorEntry e;
    e.uid = gs->data.next_uid++;
    e.item = item;
    e.x = x;
    e.z = z;
    tank(tid).decor.push_back(e);
    return e.uid;
  }

  DeskScene& open() {
    auto s = std::make_unique<DeskScene>(gs.get());
    scene = s.get();
    tree.root()->add_child(std::move(s));
    return *scene;
  }

  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.t += dt;
      tree.step(dt);
    }
  }

  // Puts a creature at a tank point at once.
  void place(int64_t id, float x, float z) {
    Bug3D* b = scene->bug(id);
    ASSERT_NE(b, nullptr);
    b->set_position({x, b->position().y, z});
  }

  bool saved() const { return std::filesystem::exists(dir / GameState::SAVE_FILE); }

  std::filesystem::path dir;
  fakes::FakeClock clock{1'767'182'400.0};  // 2025-12-31 12:00 UTC
  Seams seams;
  std::unique_ptr<GameState> gs;
  eng::SceneTree tree;
  DeskScene* scene = nullptr;
};

}  // namespace desk_test
