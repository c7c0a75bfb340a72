// A garden opened with an interface to draw in, English texts and a fixed noon clock: its own
// roaming creatures are cleared away, the player stands at the origin facing -z, and creatures
// are put exactly where a test wants them. Touches go through the interface's own routing.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_catch.h"
#include "garden/garden_scene.h"
#include "services/loc.h"
#include "state/life_fixture.h"

namespace garden_test {

using namespace glim;

class GardenUiTest : public life_test::LifeTest {
 protected:
  static constexpr int W = 1280, H = 720;  // interface units are pixels at this size

  GardenUiTest() {
    seams.text = &texts;
    auto english = std::make_unique<GameState>(seams);
    english->data = gs->data;
    gs = std::move(english);
    gs->data.tutorial_done = true;
    ui = tree.root()->make_child<eng::UiRoot>();
    ui->set_window_size(size);
  }

  // Under parent (a view to draw it in) or the tree's root.
  GardenScene& open(eng::Node* parent = nullptr) {
    auto s = std::make_unique<GardenScene>(gs.get());
    scene = s.get();
    (parent ? parent : tree.root())->add_child(std::move(s));
    scene->cam()->view_size = glm::vec2(size);
    for (Bug3D* b : scene->bugs()) b->queue_free();
    frames(1);
    scene->walker.set_pose({0.0f, 0.0f}, 0.0f, -20.0f);
    ui->layout();
    return *scene;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.t += dt;
      tree.step(dt);
    }
    ui->layout();
  }
  void seconds(double s) { frames(int(s * 60.0 + 0.5)); }

  Bug3D* put(float x, float z, const std::string& type = "ladybug") {
    Bug3D* b = scene->_spawn_bug(type);
    b->set_position({x, GardenScene::_ground_y(type), z});
    return b;
  }
  glm::vec2 screen(Bug3D* b) const {
    return scene->cam()->unproject_position(GardenScene::_bug_point(*b));
  }
  bool touch(eng::UiTouch ev) {
    const bool took = ui->touch(ev);
    ui->layout();
    return took;
  }
  void tap(glm::vec2 p) {
    touch(eng::UiTouch::press(0, p));
    touch(eng::UiTouch::release(0, p));
  }
  static glm::vec2 centre(const eng::Control* c) {
    const eng::Rect2 r = c->global_rect();
    return r.pos + r.size * 0.5f;
  }
  // The text of the first label under c with that name ("" when there is none).
  static std::string text_of(const eng::Node* c, const char* name) {
    const auto* l = c ? c->find_child_as<eng::Label>(name) : nullptr;
    return l ? l->text() : "";
  }
  // Fills every insect terrarium to the brim with ants.
  void fill_insect_homes() {
    for (int i = 0; i < 500 && gs->keep_problem("ant").empty(); ++i) (void)gs->add_bug("ant");
    ASSERT_EQ(gs->keep_problem("ant"), "full");
  }
  int yard_creatures() const {
    int n = 0;
    for (Bug3D* b : scene->bugs())
      n += !b->has_meta(GardenHooks::CELL_META) && b->state != Bug3D::State::CAUGHT;
    return n;
  }
  std::string t(const char* key) const { return loc.t(key); }

  glm::ivec2 size{W, H};
  Loc loc;
  LocTextSource texts{loc};
  eng::SceneTree tree;
  eng::UiRoot* ui = nullptr;
  GardenScene* scene = nullptr;
};

}  // namespace garden_test
