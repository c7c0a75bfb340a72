// The garden scene opened on a fixed noon clock with the tutorial done: headless under the tree's
// root or drawn into an offscreen view, stepped frame by frame. GardenOpen adds English texts,
// placing the player and a creature of a chosen species put at a chosen spot, for the tests of
// hidden rare creatures and photo mode.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/view.h"
#include "engine/scene/scene_tree.h"
#include "garden/garden_scene.h"
#include "services/loc.h"
#include "state/life_fixture.h"

namespace garden_test {

class GardenTree : public life_test::LifeTest {
 protected:
  GardenTree() { gs->data.tutorial_done = true; }

  glim::GardenScene& open(bool backdrop = false) {
    auto s = std::make_unique<glim::GardenScene>(gs.get());
    s->menu_bg = backdrop;
    scene = s.get();
    tree.root()->add_child(std::move(s));
    return *scene;
  }
  // The garden inside an offscreen view of that size (antialiased, no mipmaps).
  glim::GardenScene& open_in_view(glm::ivec2 size) {
    view = tree.root()->make_child<eng::SubView>(size);
    view->mipmaps = false;
    view->settings.msaa = 4;
    auto s = std::make_unique<glim::GardenScene>(gs.get());
    scene = s.get();
    view->add_child(std::move(s));
    scene->cam()->view_size = glm::vec2(size);
    return *scene;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.t += dt;
      tree.step(dt);
    }
  }

  eng::SceneTree tree;
  eng::SubView* view = nullptr;
  glim::GardenScene* scene = nullptr;
};

class GardenOpen : public GardenTree {
 protected:
  GardenOpen() : texts(loc) {
    Seams with_texts = gs->seams();
    with_texts.text = &texts;
    auto english = std::make_unique<GameState>(with_texts);
    english->data = gs->data;
    gs = std::move(english);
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
};

}  // namespace garden_test
