// A desk scene on the life tests' game model (a fixed clock at midday, the set-up bought), one
// insect terrarium with only the decor each test asks for, and a scene tree stepped by hand.
// The scene is opened by open(); until then tests shape the save data.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "desk/desk_scene.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "state/game_state.h"
#include "state/life_fixture.h"

namespace desk_test {

using namespace glim;

class DeskTest : public life_test::LifeTest {
 protected:
  DeskTest() {
    gs->data.tutorial_done = true;
    tank().decor.clear();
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

  // Opens the scene inside an offscreen view of the given size, drawn with 4x multisampling;
  // the camera takes the view's size.
  eng::SubView* open_in_view(glm::ivec2 size) {
    auto* view = tree.root()->make_child<eng::SubView>(size);
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto s = std::make_unique<DeskScene>(gs.get());
    scene = s.get();
    view->add_child(std::move(s));
    if (scene->cam) scene->cam->view_size = glm::vec2(size);
    return view;
  }

  // Steps n frames of the scene (the game model's own tick does not run).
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

  eng::SceneTree tree;
  DeskScene* scene = nullptr;
};

}  // namespace desk_test
