// The garden scene opened headless on a fixed noon clock with English texts and the tutorial
// done, for the tests of hidden rare creatures and photo mode: stepping frames, placing the
// player, and a creature of a chosen species put at a chosen spot.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/scene/scene_tree.h"
#include "garden/garden_scene.h"
#include "services/loc.h"
#include "state/life_fixture.h"

namespace garden_test {

class GardenOpen : public life_test::LifeTest {
 protected:
  GardenOpen() : texts(loc) {
    Seams with_texts = gs->seams();
    with_texts.text = &texts;
    auto english = std::make_unique<GameState>(with_texts);
    english->data = gs->data;
    gs = std::move(english);
    gs->data.tutorial_done = true;
  }

  glim::GardenScene& open(bool backdrop = false) {
    auto s = std::make_unique<glim::GardenScene>(gs.get());
    s->menu_bg = backdrop;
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
  // The player at a ground point looking along yaw with a pitch; the camera follows at once.
  void stand(glm::vec2 at, float yaw = 0.0f, float pitch = -12.0f) {
    scene->walker.set_pose(at, yaw, pitch);
  }
  // A yard creature of the species moved to a ground point (and hidden again there, as a
  // caller that moves a fresh spawn does).
  glim::Bug3D* creature(const std::string& type, glm::vec3 at, bool rehide = true) {
    glim::Bug3D* b = scene->_spawn_bug(type);
    b->set_position(at);
    if (rehide && glim::GardenRares::is_hidden(*b)) scene->rares->_maybe_hide(b);
    return b;
  }
  // Frees every yard creature so a test sees only its own.
  void clear_yard() {
    for (glim::Bug3D* b : scene->bugs()) b->queue_free();
    frames(1);
  }

  Loc loc;
  LocTextSource texts;
  eng::SceneTree tree;
  glim::GardenScene* scene = nullptr;
};

}  // namespace garden_test
