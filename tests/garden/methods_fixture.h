// The garden scene opened headless on a fixed noon clock with English-like texts for the lines
// the stones, traps, dip net and lures fill in, and a scripted generator in place of the
// garden's own for the stone and dip draws. Covers garden_methods*, garden_weather*.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/scene/scene_tree.h"
#include "engine/ui/ui_root.h"
#include "garden/garden_methods.h"
#include "garden/garden_methods_dip.h"
#include "garden/garden_scene.h"
#include "state/bug_db.h"
#include "state/life_fixture.h"
#include "state/weather.h"

namespace glim::methods_test {

// Keys come back as they are, except a few lines with their placeholders.
class Texts : public TextSource {
 public:
  std::map<std::string, std::string, std::less<>> lines{
      {"trap_wait", "wait %d"},    {"trap_max", "max %d"},
      {"stone_found", "found %s"}, {"dip_released", "released %s needs %s"},
      {"lure_set", "laid %s"},     {"use_n", "use %d"},
      {"trap_use", "set %d"},      {"home_full", "full %s"},
      {"need_home", "need %s %s"}};
  bool running() const override { return true; }
  std::string t(std::string_view key) const override {
    auto it = lines.find(key);
    return it == lines.end() ? std::string(key) : it->second;
  }
};

class MethodsTest : public life_test::LifeTest {
 protected:
  MethodsTest() {
    seams.text = &texts;
    gs = std::make_unique<GameState>(seams);
    gs->data = gs->default_data();
    gs->data.setup.desk = true;
    gs->data.setup.tank = true;
    gs->data.coins = 0;
    gs->data.tutorial_done = true;
    Weather::forced = "clear";
  }
  ~MethodsTest() override {
    Weather::forced.clear();
    BugDB::forced_daypart.reset();
  }

  // With ui, a UiRoot stands beside the garden so its overlay, buttons and panels exist.
  GardenScene& open(bool ui = false) {
    if (ui && !root) {
      root = tree.root()->make_child<eng::UiRoot>();
      root->set_window_size({1280, 720});
    }
    auto s = std::make_unique<GardenScene>(gs.get());
    scene = s.get();
    tree.root()->add_child(std::move(s));
    scene->cam()->view_size = {1280.0f, 720.0f};
    draws.fallback = 0.5;
    scene->methods->_rng = &draws;
    return *scene;
  }
  void close() {
    scene->queue_free();
    frames(1);
    scene = nullptr;
  }
  void frames(int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i) {
      clock.t += dt;
      tree.step(dt);
      if (root) root->layout();
    }
  }
  void seconds(double s) { frames(int(s * 60.0 + 0.5)); }
  Methods& m() { return *scene->methods; }
  // Stand at a ground point facing a ground direction.
  void stand(glm::vec2 at, glm::vec2 facing, float pitch = -20.0f) {
    scene->walker.set_pose(at, Walker::yaw_facing(facing), pitch);
  }
  const std::string& toast() const { return scene->_toast_text; }

  Texts texts;
  fakes::ScriptedRandom draws{{.fallback = 0.5, .seed = 3}};
  eng::SceneTree tree;
  eng::UiRoot* root = nullptr;
  GardenScene* scene = nullptr;
};

}  // namespace glim::methods_test
